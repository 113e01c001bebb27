#!/usr/bin/env python3
"""What the README, docs/, --help, the manual page and the completion show, run against quorvel.

    examples_test.py SOURCE_DIR QUORVEL

- Every ```console block of README.md and docs/*.md runs in a scratch folder holding the
  fixtures below: each `$ command` must succeed and print exactly the lines shown after it (the
  output's CR LF line ends are not shown). `$ cat FILE` of a file the folder lacks shows a file
  the example provides: it is written, not run.
- Each example in the manual page's EXAMPLES runs and makes the files it names.
- The snippets the option tables and --help show for logo.png (1234 bytes) are in the output.
- The index's declarations in docs/folders.md and docs/web.md are the header's own lines.
- --help, the manual page and the completion know the same options; every target the
  completion offers is taken, and the message for an unknown one names it.
- Every link between the README and docs/ leads to a file, and to a heading where it names one.
"""
import glob
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

source, quorvel = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def scratch():
    """A folder with the files the examples name, and quorvel first on the PATH."""
    folder = tempfile.mkdtemp()
    rng = random.Random(1234)
    files = {
        "ab.bin": b"AB\n",
        "data/ab.bin": b"AB\n",
        "logo.png": bytes(rng.randrange(256) for _ in range(1234)),
        "font.ttf": b"font\0\x80\xff",
        "shader.glsl": b"void main() {}\n",
        "a.png": b"\x89PNG a",
        "b.png": b"\x89PNG b",
        "site/index.html": b"<p>hi</p>\n",
        "site/css/main.css": b"p{}\n",
    }
    for name, data in files.items():
        os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
    bin_dir = os.path.join(folder, ".bin")
    os.mkdir(bin_dir)
    os.symlink(quorvel, os.path.join(bin_dir, "quorvel"))
    return folder


def run(folder, command):
    env = dict(os.environ, PATH=os.path.join(folder, ".bin") + os.pathsep + os.environ["PATH"])
    done = subprocess.run(["bash", "-c", command], cwd=folder, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def console_blocks(path):
    """The ```console blocks of a Markdown file: lists of (command, shown output)."""
    blocks, steps, inside = [], None, False
    for line in read(path).split("\n"):
        if not inside and line.strip() == "```console":
            inside, steps, indent = True, [], line.index("`")
        elif inside and line.strip() == "```":
            blocks.append(steps)
            inside = False
        elif inside:
            line = line[indent:]
            if line.startswith("$ "):
                steps.append([line[2:], []])
            else:
                steps[-1][1].append(line)
    return blocks


def check_console_blocks():
    pages = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    count = 0
    for page in pages:
        name = os.path.relpath(page, source)
        for steps in console_blocks(page):
            folder = scratch()
            for command, shown in steps:
                count += 1
                expected = "".join(line + "\n" for line in shown)
                provided = re.fullmatch(r"cat (\S+)", command)
                if provided and not os.path.exists(os.path.join(folder, provided.group(1))):
                    with open(os.path.join(folder, provided.group(1)), "w") as file:
                        file.write(expected)
                    continue
                status, output = run(folder, command)
                if status != 0:
                    fail(f"{name}: '{command}' failed ({status}):\n{output}")
                elif output != expected:
                    fail(f"{name}: '{command}' printed\n{output!r}\nwhere the page shows\n{expected!r}")
            shutil.rmtree(folder)
    if count == 0:
        fail("no console examples found")
    print(f"console examples: {count} commands")


def check_manual_examples():
    page = read(os.path.join(source, "cli", "quorvel.1"))
    blocks = re.findall(r"^\.EX\n(.*?)^\.EE$", page, re.S | re.M)
    readme = read(os.path.join(source, "README.md"))
    # What each example says it makes.
    makes = {"logo.c": ["logo.c", "logo.h"], "shader.c": ["shader.c"],
             "data.obj": ["data.obj", "data.h"]}
    ran = 0
    for block in blocks:
        command = block.replace("\\-", "-").replace("\\(aq", "'").strip()
        if command.startswith("quorvel_embed("):
            if command not in readme:
                fail(f"the manual page's CMake example is not the README's: {command}")
            continue
        folder = scratch()
        status, output = run(folder, command)
        output_name = re.search(r"-o (\S+)", command).group(1)
        if status != 0:
            fail(f"quorvel.1: '{command}' failed ({status}):\n{output}")
        for made in makes.get(output_name, [output_name]):
            if not os.path.isfile(os.path.join(folder, made)):
                fail(f"quorvel.1: '{command}' made no {made}")
        ran += 1
        shutil.rmtree(folder)
    if ran < 3:
        fail(f"only {ran} manual page examples ran")
    print(f"manual page examples: {ran}")


# What the option table of docs/command-line.md and --help show for logo.png, with the options
# that give it: each snippet must be in the page (or the help) and in what quorvel writes.
SNIPPETS = [
    (["--type", "unsigned char"], "const unsigned char logo_png[] = {", ["doc", "help"]),
    (["--size"], "const size_t logo_png_size = 1234;", ["doc", "help"]),
    (["--name", "ID"], "const char ID[] = {", ["doc", "help"]),
    (["--prefix", "res_"], "res_logo_png", ["doc"]),
    (["--prefix", "res_"], "const char res_logo_png[] = {", ["help"]),
    (["--static"], "static const char logo_png[] = {", ["doc", "help"]),
    (["--align", "16"], "QUORVEL_ALIGN(16) const char logo_png[] = {", ["doc", "help"]),
    (["--nul"], "0x00, ", ["doc"]),
    (["--nul", "--form", "string"], "logo_png[1235] = ", ["doc"]),
    (["--form", "string"], "const char logo_png[1234] =", ["doc"]),
    (["--form", "string", "--type", "unsigned char"], "const unsigned char logo_png[1234] =", []),
    (["--form", "string", "-n", "16"], '"\\211PNG\\015\\012\\032\\012\\000\\000\\000\\015IHDR"', ["doc"]),
    (["--header", "FILE.h"], "extern const char logo_png[1234];", ["doc", "help"]),
    (["--header", "FILE.h", "--size"], "extern const size_t logo_png_size;", ["doc"]),
    (["--header", "FILE.h"], '#include "FILE.h"', ["doc"]),
]


def check_snippets():
    doc = read(os.path.join(source, "docs", "command-line.md"))
    folder = scratch()
    # A PNG's own first 16 bytes, as the string form's row shows them.
    with open(os.path.join(folder, "logo.png"), "r+b") as file:
        file.write(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR")
    status, help_text = run(folder, "quorvel --help")
    for arguments, snippet, where in SNIPPETS:
        if "doc" in where and snippet not in doc:
            fail(f"docs/command-line.md does not show {snippet!r}")
        if "help" in where and snippet not in help_text:
            fail(f"--help does not show {snippet!r}")
        quoted = " ".join("'" + argument + "'" for argument in arguments)
        status, output = run(folder, f"quorvel {quoted} -o out.c logo.png && cat out.c "
                                     "&& { [ ! -f FILE.h ] || cat FILE.h; }; rm -f out.c FILE.h")
        if snippet not in output:
            fail(f"quorvel {' '.join(arguments)} does not write {snippet!r}:\n{output[:600]}")
    shutil.rmtree(folder)


def check_index_declarations():
    for page in ["folders.md", "web.md"]:
        doc = read(os.path.join(source, "docs", page))
        block = re.search(r"The\s+header\s+declares, in C and C\+\+ alike:\n\s*```c\n(.*?)\n\s*```", doc, re.S)
        if not block:
            fail(f"docs/{page}: no block of the index's declarations")
            continue
        folder = scratch()
        command = re.search(r"```sh\n(quorvel -r site [^\n]*)\n```", doc).group(1)
        status, output = run(folder, command)
        if status != 0:
            fail(f"docs/{page}: '{command}' failed:\n{output}")
        header = [line.strip() for line in read(os.path.join(folder, "site.h")).replace("\r\n", "\n").split("\n")]
        for line in block.group(1).split("\n"):
            if line.strip() not in header:
                fail(f"docs/{page} shows '{line.strip()}', which site.h does not hold")
        shutil.rmtree(folder)


def check_options_and_targets():
    folder = scratch()
    _, help_text = run(folder, "quorvel --help")
    page = read(os.path.join(source, "cli", "quorvel.1")).replace("\\-", "-")
    completion = read(os.path.join(source, "cli", "quorvel.bash-completion"))
    known = set(re.findall(r"^ +(?:-[a-z], )?(--[a-z-]+)", help_text, re.M))
    completed = set(re.search(r"_quorvel_long='([^']*)'", completion, re.S).group(1).split())
    if known != completed:
        fail(f"--help and the completion differ: {sorted(known ^ completed)}")
    for option in sorted(known):
        if option not in page:
            fail(f"the manual page leaves out {option}")
    targets = re.search(r"--target\)\n\s*COMPREPLY=\(\$\(compgen -W '([^']*)'", completion).group(1).split()
    _, message = run(folder, "quorvel --form object --target vax -o - ab.bin")
    for target in targets:
        status, output = run(folder, f"quorvel --form object --target {target} -o t.o ab.bin")
        if status != 0:
            fail(f"the completion offers --target {target}, which quorvel refuses: {output}")
        if target not in message:
            fail(f"the message for an unknown target leaves out {target}: {message}")
        if target not in page:
            fail(f"the manual page leaves out the target {target}")
    shutil.rmtree(folder)


def slug(heading):
    """The anchor GitHub gives a heading."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def check_links():
    pages = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    for page in pages:
        text = re.sub(r"```.*?```", "", read(page), flags=re.S)
        for target in re.findall(r"\]\(([^)\s]+)\)", text):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            name = os.path.relpath(page, source)
            if not os.path.exists(linked):
                fail(f"{name} links to {target}, which does not exist")
            elif anchor and anchor not in [slug(h) for h in re.findall(r"^#+ (.*)$", read(linked), re.M)]:
                fail(f"{name} links to {target}, a heading {os.path.basename(linked)} lacks")


check_links()
check_console_blocks()
check_manual_examples()
check_snippets()
check_index_declarations()
check_options_and_targets()
if failures:
    sys.exit(1)
print("examples: all agree")
