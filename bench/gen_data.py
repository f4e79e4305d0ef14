#!/usr/bin/env python3
"""Makes the data of bench/compare.sh.

  gen_data.py tree DIR FOLDERS FILES_EACH   a music-like tree: artists with albums (a
                                            smaller tree made before is grown)
  gen_data.py flat DIR FILES                one folder of files
  gen_data.py dupes DIR FILES GROUPS MB     files of random bytes, GROUPS pairs alike
"""
import os
import random
import sys


def tree(root, folders, each):
    os.makedirs(root, exist_ok=True)
    top = max(1, folders // 50)
    made = 0
    a = 0
    while made < folders:
        artist = os.path.join(root, "Artist %03d" % a)
        paths = [artist] + [os.path.join(artist, "Album %02d" % b) for b in range(49)]
        for p in paths:
            if made == folders:
                break
            os.makedirs(p, exist_ok=True)
            for t in range(1, each + 1):
                path = os.path.join(p, "%02d - Track title.mp3" % t)
                if os.path.exists(path):  # a tree grown from a smaller one
                    continue
                with open(path, "w") as f:
                    f.write("ID3 data %d" % t)
            made += 1
        a += 1


def flat(root, files):
    os.makedirs(root, exist_ok=True)
    for i in range(files):
        with open(os.path.join(root, "%05d - Track title.mp3" % i), "w") as f:
            f.write("x")


def dupes(root, files, groups, mb):
    rng = random.Random(1)
    per = mb * 1000000 // files
    sizes = [4096 * k for k in range(1, 2 * per // 4096)]
    unique = files - 2 * groups
    n = 0
    for i in range(unique + groups):
        folder = os.path.join(root, "d%03d" % (n // 200))
        os.makedirs(folder, exist_ok=True)
        data = os.urandom(rng.choice(sizes))
        copies = 2 if i >= unique else 1
        for _ in range(copies):
            folder = os.path.join(root, "d%03d" % (n // 200))
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "f%05d.bin" % n), "wb") as f:
                f.write(data)
            n += 1


if __name__ == "__main__":
    kind = sys.argv[1]
    args = [int(x) for x in sys.argv[3:]]
    {"tree": tree, "flat": flat, "dupes": dupes}[kind](sys.argv[2], *args)
