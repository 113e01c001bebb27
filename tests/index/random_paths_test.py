#!/usr/bin/env python3
"""Random sets of paths (any byte but NUL and '/' in a component, shared prefixes, components up
to the system's limit and paths near it) embedded with -r --index in a form drawn at random: the
output compiles as C and C++ under -pedantic-errors, the arrays' names are identifiers declared
once each, and t_find finds exactly the files, with their bytes.
Usage: random_paths_test.py QUORVEL CHECK_C [ROUNDS]"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

quorvel, check_c = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 6
name_max = os.pathconf("/", "PC_NAME_MAX")
# Paths are given as TREE/KEY and again beneath the checker's folder: room is left for both.
path_room = min(os.pathconf("/", "PC_PATH_MAX"), 4096) - 200
rng = random.Random(int(os.environ.get("QUORVEL_SEED", "22")))
plain = b"abAB_-. 1\xc3\xa9"


def component(length):
    while True:
        name = bytes(rng.choice(plain) if rng.random() < 0.6 else rng.randrange(1, 256)
                     for _ in range(length)).replace(b"/", b"%")
        if name not in (b".", b".."):
            return name


def make_tree(root):
    paths, folders = set(), [b""]
    for _ in range(rng.randrange(1, 40)):
        base = rng.choice(folders)
        if rng.random() < 0.2:
            # Deep: long components down to near the limit of a path.
            while len(base) + name_max + 1 < path_room - 300:
                base += component(rng.randrange(name_max // 2, name_max + 1)) + b"/"
        length = name_max if rng.random() < 0.1 else rng.randrange(1, 6)
        path = base + component(length)
        if len(path) >= path_room or any(p.startswith(path + b"/") or path.startswith(p + b"/")
                                         for p in paths):
            continue
        if rng.random() < 0.3:
            folders.append(path + b"/")
            continue
        full = os.path.join(root, path)
        try:
            os.makedirs(os.path.dirname(full), exist_ok=True)
        except (FileExistsError, NotADirectoryError):
            continue
        if os.path.isdir(full):
            continue
        with open(full, "wb") as f:
            f.write(bytes(rng.randrange(256) for _ in range(rng.randrange(0, 40))))
        paths.add(path)
    return sorted(paths)


def run(command, cwd):
    result = subprocess.run(command, cwd=cwd, capture_output=True)
    if result.returncode != 0:
        sys.stderr.write("random_paths_test: %s failed:\n%s" % (
            command[0], result.stderr.decode(errors="replace")))
    return result.returncode == 0


failures = 0
files = longest = 0
for round_number in range(rounds):
    work = tempfile.mkdtemp()
    try:
        keys = make_tree(os.path.join(work, "tree").encode())
        if not keys:
            continue
        files += len(keys)
        longest = max([longest] + [len(key) for key in keys])
        form = rng.choice(["array", "string", "object"])
        options = ["--size"] if rng.random() < 0.5 else []
        options += ["--prefix", "p_"] if rng.random() < 0.3 else []
        output = "t.o" if form == "object" else "t.c"
        source = "t.index.c" if form == "object" else "t.c"
        if not run([quorvel, "-r", "tree", "--index", "t", "--root", "tree", "--form", form,
                    "--nul", "--type", "unsigned char", "--header", "t.h", "-o", output,
                    "--no-comments"] + options, work):
            failures += 1
            continue
        with open(os.path.join(work, "manifest"), "wb") as f:
            f.write(b"".join(key + b"\0" for key in keys))
        with open(os.path.join(work, "t.h"), "rb") as f:
            names = re.findall(rb"^extern const unsigned char ([^\[]*)\[", f.read(), re.M)
        if len(names) != len(keys) or len(set(names)) != len(names) or not all(
                re.fullmatch(rb"[A-Za-z][A-Za-z0-9_]*|_([a-z0-9][A-Za-z0-9_]*)?", n) for n in names):
            sys.stderr.write("random_paths_test: names not distinct identifiers: %r\n" % names)
            failures += 1
        objects = ["t.o"] if form == "object" else []
        strict = ["-Wall", "-Wextra", "-pedantic-errors", "-Werror", "-I", "."]
        for compiler in (["gcc", "-std=c11"], ["g++", "-std=c++17", "-x", "c++"]):
            if not (run(compiler + strict + [check_c, source, "-x", "none"] + objects +
                        ["-o", "check"], work) and run(["./check", "manifest", "tree"], work)):
                sys.stderr.write("random_paths_test: round %d (%s %s) with %s\n" % (
                    round_number, form, " ".join(options), compiler[0]))
                failures += 1
    finally:
        shutil.rmtree(work)
print("random_paths_test: %d rounds, %d files, longest key %d bytes, %d failures" % (
    rounds, files, longest, failures))
sys.exit(1 if failures else 0)
