# differential.py CLI DRIVE WORKDIR: for random names and random filter queues, the new
# names of jovaro-cli equal those of the desktop program's Preview page (through
# jovaro-drive), byte for byte. Exits 1 naming the first queue and name that differ.
import json
import os
import random
import subprocess
import sys

cli, drive, work = sys.argv[1:4]
rng = random.Random(int(os.environ.get("DIFF_SEED", "11")))
POOL = "abcdefxyzABCDEFXYZ0123456789  --__..()[]&'!éÉüÜßñαβγΓΔΘλΣωάέΰ𝄞"

def text(lo, hi):
    return "".join(rng.choice(POOL) for _ in range(rng.randint(lo, hi)))

folder = os.path.join(work, "names")
os.makedirs(folder)
names, folded = [], set()
while len(names) < 300:
    n = text(1, 14)
    if rng.random() < 0.3:
        n = rng.choice(["01 ", "02-", "(03) ", "4. ", "Track 05 - ", "a-b-"]) + n
    if rng.random() < 0.7:
        n += rng.choice([".mp3", ".txt", ".MP3", ".tar.gz", ""])
    n = n.strip(" ")
    # The desktop list takes a name once in any letter case; "." and ".." are no files.
    if not n or n in (".", "..") or n.casefold() in folded or "/" in n:
        continue
    folded.add(n.casefold())
    names.append(n)
for n in names:
    open(os.path.join(folder, n), "w").write(n)
paths = [os.path.join(folder, n) for n in sorted(names, key=lambda s: s.encode())]

TYPES = {1: ("--prefix", 1), 2: ("--suffix", 1), 3: ("--replace", 2), 4: ("--multi-replace", 2),
         5: ("--remove-track", 0), 6: ("--case", 1), 9: ("--greek", 0), 11: ("--add-spaces", 0),
         12: ("--remove", 1)}

def quoted(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'

def preview(queue, case_sensitive):
    lines = ["answer OpenDialog1 " + " ".join(quoted(p) for p in paths), "click AddFilesButton"]
    if case_sensitive:
        lines.append("set cfgCaseSens 1")
    for t, p1, p2 in queue:
        lines.append("set ConvType %d" % (t - 1))
        if p1 is not None:
            lines.append("set ConvText1 " + quoted(p1))
        if p2 is not None:
            lines.append("set ConvText2 " + quoted(p2))
        lines.append("click AddQueueButton")
    lines += ["page TabSheet3", "print FilesPreview"]
    sd = os.path.join(work, "sd")
    os.makedirs(sd, exist_ok=True)
    out = subprocess.run([drive, "--startup-dir", sd], input="\n".join(lines).encode(),
                         stdout=subprocess.PIPE, check=True).stdout.decode("utf-8", "surrogateescape")
    result = []
    for line in out.splitlines():
        if line.startswith("box "):
            raise SystemExit("the desktop program refused the queue: " + line)
        row, old, new, _ = line.split("|", 3)
        result.append(new[2:])
    return result

def cli_names(queue, case_sensitive):
    args = [cli, "rename", "--all", "--json", "--quiet"]
    if case_sensitive:
        args.append("--case-sensitive")
    for t, p1, p2 in queue:
        opt, n = TYPES[t]
        args.append(opt)
        if t == 6:
            args.append({"1": "lower", "2": "upper", "3": "mixed"}[p1])
        elif n >= 1:
            args.append(p1)
        if n == 2:
            args.append(p2)
    args += paths
    run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    objects = [json.loads(l) for l in run.stdout.decode().splitlines()]
    return [os.path.basename(o["new"]) for o in objects], run.returncode, run.stderr.decode()

compared = 0
for q in range(30):
    queue = []
    for _ in range(rng.randint(1, 5)):
        t = rng.choice(list(TYPES))
        n = TYPES[t][1]
        if t == 6:
            queue.append((t, rng.choice("123"), None))
        else:
            queue.append((t, text(1, 3) if n >= 1 else None, text(0, 3) or "x" if n == 2 else None))
    cs = rng.random() < 0.3
    desk = preview(queue, cs)
    mine, rc, err = cli_names(queue, cs)
    if len(desk) != len(paths) or len(mine) != len(paths):
        # Two files to one name refuses the run: the CLI still prints its plan of the others.
        if rc != 1 or "conflict" not in err:
            raise SystemExit("queue %r: %d desktop rows, %d CLI lines, exit %d\n%s" % (queue, len(desk), len(mine), rc, err))
        continue
    for p, a, b in zip(paths, desk, mine):
        if a != b:
            raise SystemExit("queue %r, %r: desktop %r, jovaro-cli %r" % (queue, os.path.basename(p), a, b))
        compared += 1
# Queues refused for a conflict are passed over; most must have been compared.
if compared < 20 * len(paths):
    raise SystemExit("only %d names compared over 30 queues" % compared)
print("%d names compared over 30 queues" % compared)
