#!/usr/bin/env bash
# jovaro-cli rename --tag-to-name over 10,000 MP3 files with ID3v2 tags and --id3v2,
# beside the same run over 10,000 files with ID3v1 tags and --no-id3v2: the cost of the
# main tag in a whole run, as a dry run (folder scan, plan, check and output) and
# applied (the renames and the undo record too; each round starts from fresh copies).
# bench/tag_bench measures the routine alone. Prints the medians of ROUNDS interleaved
# rounds and their ratios. Usage:
#   bench/tag_cli_bench.sh [PATH-TO-jovaro-cli] [ROUNDS]
set -euo pipefail
cli_built=${1:-build/default/src/cli/jovaro-cli}
rounds=${2:-5}
dir=$(mktemp -d "${BENCH_DIR:-/tmp}/tag-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/prog" "$dir/v1" "$dir/v2"
cp "$cli_built" "$dir/prog/jovaro-cli"
cli="$dir/prog/jovaro-cli"

python3 - "$dir" <<'PY'
import os, sys
root = sys.argv[1]
def ss(n): return bytes([(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f])
def frame(fid, text):
    t = text.encode()
    return fid.encode() + ss(len(t) + 1) + b"\0\0\x03" + t
frames = b"".join(b"\xff\xfb\x90\x64" + bytes(1 + (f * 31 + j * 7) % 250 for j in range(4, 417)) for f in range(4))
def pad(s, n): return s.encode()[:n].ljust(n, b"\0")
for i in range(10000):
    body = (frame("TPE1", "Μίκης Θεοδωράκης %d" % (i % 97)) + frame("TIT2", "Το τραίνο φεύγει στις οχτώ %d" % i)
            + frame("TALB", "Album %d" % (i % 13)) + frame("TDRC", "1967") + bytes(256))
    with open(os.path.join(root, "v2", "%05d.mp3" % i), "wb") as f:
        f.write(b"ID3\x04\0\0" + ss(len(body)) + body + frames)
    with open(os.path.join(root, "v1", "%05d.mp3" % i), "wb") as f:
        f.write(frames + b"TAG" + pad("Title %d" % i, 30) + pad("Artist %d" % (i % 97), 30) + pad("Album", 30)
                + b"1967" + pad("", 30) + b"\x0c")
PY

now() { date +%s.%N; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
run() { "$cli" rename --quiet --tag-to-name "$@" >"$dir/out"; }

run --no-id3v2 "$dir/v1"
[ "$(grep -c 'Artist .* - Title .*\.mp3' "$dir/out")" -eq 10000 ] || { echo "the ID3v1 run named too few files"; exit 1; }
run --id3v2 "$dir/v2"
[ "$(grep -c 'Μίκης Θεοδωράκης .* - Το τραίνο .*\.mp3' "$dir/out")" -eq 10000 ] || { echo "the ID3v2 run named too few files"; exit 1; }
measure() {  # measure LABEL [--apply]
  local v1_times=() v2_times=() t0 t1 t2
  for _ in $(seq "$rounds"); do
    if [ "${2:-}" = --apply ]; then
      rm -rf "$dir/w1" "$dir/w2" "$dir/prog/JOV-Undo"
      cp -a "$dir/v1" "$dir/w1"
      cp -a "$dir/v2" "$dir/w2"
      sync
    fi
    local d1="$dir/v1" d2="$dir/v2"
    [ "${2:-}" = --apply ] && d1="$dir/w1" d2="$dir/w2"
    t0=$(now)
    run --no-id3v2 ${2:-} "$d1"
    t1=$(now)
    run --id3v2 ${2:-} "$d2"
    t2=$(now)
    v1_times+=("$(echo "$t1 - $t0" | bc)")
    v2_times+=("$(echo "$t2 - $t1" | bc)")
  done
  local a b
  a=$(median "${v1_times[@]}")
  b=$(median "${v2_times[@]}")
  printf 'Tag -> Filename over 10,000 files, %s: ID3v1 %.3f s, ID3v2 %.3f s, ratio %.2f\n' "$1" "$a" "$b" \
    "$(echo "$b / $a" | bc -l)"
}
measure "dry run"
measure "applied" --apply
[ "$(ls "$dir/w2" | grep -c 'Μίκης Θεοδωράκης .* - Το τραίνο .*\.mp3')" -eq 10000 ] || { echo "the ID3v2 run renamed too few files"; exit 1; }
