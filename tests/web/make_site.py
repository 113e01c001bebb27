#!/usr/bin/env python3
"""The small web folder the respond test embeds with --web --compress gzip: an index.html at
the top (text that gzip shrinks far below the 10 % threshold) and a short one in sub/ (too
short to gain from gzip's header), a script of repeated text, a logo of random bytes from a
fixed seed (gzip only makes it larger), a name that needs percent-encoding and an empty file.
Writes them under ROOT, removing what an earlier run left there."""
import os
import random
import shutil
import sys

root = sys.argv[1]
shutil.rmtree(root, ignore_errors=True)
os.makedirs(os.path.join(root, "sub"))

paragraph = "<p>Every file of this folder is answered from memory, by path.</p>\n"
files = {
    "index.html": "<!doctype html>\n<title>Site</title>\n" + paragraph * 100,
    "sub/index.html": "<!doctype html><title>Sub</title>\n",
    "app.js": "".join(f"console.log('line {i % 50}');\n" for i in range(3000)),
    "logo.png": random.Random(19941106).randbytes(16 * 1024),
    "a b.txt": "a name with a space\n",
    "empty.txt": "",
}
for path, content in files.items():
    with open(os.path.join(root, path), "wb") as out:
        out.write(content.encode() if isinstance(content, str) else content)
