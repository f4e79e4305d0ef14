# forge_crc.py SOURCE OUT TEXT: writes OUT as TEXT followed by four bytes chosen so that
# OUT has the CRC-32 and the size of SOURCE (TEXT must be four bytes shorter), with
# other bytes: a pair that only a byte comparison tells apart.
import sys
import zlib

src = open(sys.argv[1], "rb").read()
prefix = sys.argv[3].encode()
assert len(prefix) + 4 == len(src), "TEXT must be four bytes shorter than SOURCE"
target = zlib.crc32(src)
base = zlib.crc32(prefix + b"\0\0\0\0")
effects = []
for bit in range(32):
    x = (1 << bit).to_bytes(4, "little")
    effects.append((zlib.crc32(prefix + x) ^ base, 1 << bit))
# Solve sum(x_i * effect_i) = target ^ base over GF(2).
want = target ^ base
rows = []
for eff, sel in effects:
    for r_eff, r_sel in rows:
        if eff ^ r_eff < eff:
            eff ^= r_eff
            sel ^= r_sel
    if eff:
        rows.append((eff, sel))
        rows.sort(reverse=True)
pick = 0
for r_eff, r_sel in rows:
    if want ^ r_eff < want:
        want ^= r_eff
        pick ^= r_sel
assert want == 0
out = prefix + pick.to_bytes(4, "little")
assert zlib.crc32(out) == target and out != src
open(sys.argv[2], "wb").write(out)
