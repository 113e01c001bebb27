#!/usr/bin/env python3
"""A folder of a few thousand files for the index test: nested folders, names with spaces and
non-ASCII letters, names that clash once made identifiers, empty files, paths sharing long prefixes, a file whose path is a prefix of
another's. Writes the tree under ROOT and every file's path beneath it to MANIFEST."""
import os
import random
import sys

root, manifest = sys.argv[1], sys.argv[2]
rng = random.Random(18)
paths = []


def add(path, size):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(rng.randbytes(size))
    paths.append(path)


long = "a_very_long_shared_prefix_" * 4
for top in range(6):
    for mid in range(5):
        folder = f"top{top}/mid {mid}"
        for i in range(90):
            add(f"{folder}/file{i}.bin", rng.choice([0, 1, 7, 64, 200]))
        for i in range(8):
            add(f"{folder}/{long}{i}", rng.randrange(50))
        add(f"{folder}/grüße-{mid}.txt", 10)
        add(f"{folder}/日本-{mid}.dat", 3)
add("top0/file", 4)      # a prefix of top0/file.more and of the folder top0/file1/
add("top0/file.more", 4)
add("top0/file1/x", 1)
add("deep/" + "/".join(f"level{i}" for i in range(20)) + "/leaf", 5)
add(".hidden/secret", 6)
# Paths whose readable names meet (bytes that become '_', non-ASCII letters), and names that would
# be reserved or a keyword: each must still be found, and its bytes come back.
for path in ["fr-FR.json", "fr_FR.json", "x.1", "x_1", "d/e", "d_e", "é.txt", "ü.txt", "ünï/a",
             "1_2", "int", "main"]:
    add(path, rng.randrange(1, 9))
with open(manifest, "w", encoding="utf-8", newline="\n") as f:
    f.write("".join(p + "\n" for p in sorted(paths, key=lambda p: p.encode())))
