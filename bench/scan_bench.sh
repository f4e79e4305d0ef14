#!/usr/bin/env bash
# The folder scan of both programs beside find, on the same trees in the same run:
#  1. jovaro-cli rename -r (a dry run printing every OLD -> NEW) of a tree of 20
#     files a folder against find -type f, with the peak memory a file;
#  2. a tree DEPTH (2,000) folders deep (one file in each) scanned by jovaro-cli and by the
#     driver's Add folder against find.
# Interleaved rounds, medians (the best beside them). Usage:
#   bench/scan_bench.sh [BUILD-DIR] [ROUNDS] [FILES...]
# FILES default to 100000 1000000 (none: give 0); DEPTH=2000 (0: no deep tree); BASELINE=an earlier build dir is timed in the same
# turns; WORK=a scratch folder (the 1M tree takes about 4 GB of inodes, not bytes).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
rounds=${2:-5}
if [ "$#" -ge 2 ]; then shift 2; else shift "$#"; fi
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(100000 1000000)
depth=${DEPTH:-2000}
base=${BASELINE:+$(cd "$BASELINE" && pwd)}
W=$(mktemp -d "${WORK:-/var/tmp}/jov-scan.XXXXXX")
trap 'rm -rf "$W"' EXIT
mkdir -p "$W/bin" "$W/prog" "$W/sd"
cc -O2 -o "$W/bin/timeit" "$here/peers/timeit.c"
T=$W/bin/timeit

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
best() { sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2fx", a / b}'; }
warm() { find "$1" -printf '%s\n' >/dev/null; }
peak_kb() { /usr/bin/time -f '%M' -o "$W/rss" "$@" >/dev/null 2>&1 || true; cat "$W/rss"; }

# One row: LABEL, then the commands to time as "name:command" words run through eval.
row() {
  local label=$1 tree=$2
  shift 2
  local names=() spec n
  for spec in "$@"; do names+=("${spec%%:*}"); done
  declare -A times=()
  for _ in $(seq "$rounds"); do
    for spec in "$@"; do
      warm "$tree"
      times[${spec%%:*}]+="$(eval "$T ${spec#*:}") "
    done
  done
  local peer=${names[-1]} pm
  pm=$(tr ' ' '\n' <<<"${times[$peer]}" | grep . | median)
  echo "$label"
  for n in "${names[@]}"; do
    local m b
    m=$(tr ' ' '\n' <<<"${times[$n]}" | grep . | median)
    b=$(tr ' ' '\n' <<<"${times[$n]}" | grep . | best)
    printf '  %-26s median %8.3f s  best %8.3f s  %s of %s\n' "$n" "$m" "$b" "$(ratio "$m" "$pm")" "$peer"
  done
}

cli=$build/src/cli/jovaro-cli
drive=$build/src/drive/jovaro-drive
bcli=${base:+$base/src/cli/jovaro-cli}
bdrive=${base:+$base/src/drive/jovaro-drive}

for n in "${sizes[@]}"; do
  [ "$n" -gt 0 ] || continue
  tree=$W/t$n
  echo "scan_bench: making $n files" >&2
  python3 "$here/gen_data.py" tree "$tree" $((n / 20)) 20
  sync
  specs=("now:$cli --mount $tree=3 rename --quiet -r --prefix x_ $tree")
  [ -n "$base" ] && specs+=("before:$bcli --mount $tree=3 rename --quiet -r --prefix x_ $tree")
  specs+=("find:find $tree -type f")
  row "== dry run of $n files (jovaro-cli rename -r) vs find -type f" "$tree" "${specs[@]}"
  kb=$(peak_kb "$cli" --mount "$tree=3" rename --quiet -r --prefix x_ "$tree")
  line="  peak memory: now $((kb / 1024)) MB, $((kb * 1024 / n)) bytes a file"
  if [ -n "$base" ]; then
    kb=$(peak_kb "$bcli" --mount "$tree=3" rename --quiet -r --prefix x_ "$tree")
    line+="; before $((kb / 1024)) MB, $((kb * 1024 / n)) bytes a file"
  fi
  echo "$line"
  rm -rf "$tree"
done

[ "$depth" -gt 0 ] || exit 0
echo "scan_bench: making a tree $depth folders deep" >&2
deep=$W/deep
python3 - "$deep" "$depth" <<'PY'
import os, sys
os.makedirs(sys.argv[1])
fd = os.open(sys.argv[1], os.O_RDONLY)
for i in range(int(sys.argv[2])):
    open("f.txt", "w", opener=lambda p, f: os.open(p, f, dir_fd=fd)).close()
    os.mkdir("d", dir_fd=fd)
    nfd = os.open("d", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = nfd
PY
printf 'show AddFolderForm\nset AddFolderForm.dirbox1 %s\nclick AddFolderForm.AddButton\n' "$deep" >"$W/deep_script"
specs=("cli:$cli --mount $deep=3 rename --quiet -r --prefix x_ $deep")
[ -n "$base" ] && specs+=("cli-before:$bcli --mount $deep=3 rename --quiet -r --prefix x_ $deep")
specs+=("drive:$drive --startup-dir $W/sd --mount $deep=3 $W/deep_script")
[ -n "$base" ] && specs+=("drive-before:$bdrive --startup-dir $W/sd --mount $deep=3 $W/deep_script")
specs+=("find:find $deep -type f")
row "== a tree $depth folders deep vs find -type f" "$deep" "${specs[@]}"
