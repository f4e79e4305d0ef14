#!/usr/bin/env bash
# Benchmarks of jovaro-cli beside its peers, in the same run on the same files:
#  1. rename --apply of 65,000 files against a bare C loop of renameat2(RENAME_NOREPLACE)
#     (without and with the undo folder, whose record of 65,000 entries is ~42 MB);
#  2. dupes -r of 20,000 files (~700 MB, warm cache) against jdupes -r.
# Prints the medians of ROUNDS interleaved rounds and their ratio (the best times
# beside them). Usage:
#   bench/cli_bench.sh [PATH-TO-jovaro-cli] [ROUNDS] [rename|dupes|all]
set -euo pipefail
cli_built=${1:-build/default/src/cli/jovaro-cli}
rounds=${2:-3}
which=${3:-all}
dir=$(mktemp -d "${BENCH_DIR:-/tmp}/cli-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/prog"
cp "$cli_built" "$dir/prog/jovaro-cli"
cli="$dir/prog/jovaro-cli"

# The bare loop: renames each name of the list in the folder to PREFIX + name, or
# strips PREFIX again with -u.
cat >"$dir/loop.c" <<'C'
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
  int dir = open(argv[1], O_PATH | O_DIRECTORY);
  FILE* list = fopen(argv[2], "r");
  const char* prefix = argv[3];
  int undo = argc > 4;
  char name[4096], to[4200];
  size_t pl = strlen(prefix);
  while (fgets(name, sizeof name, list)) {
    name[strcspn(name, "\n")] = 0;
    if (undo) {
      snprintf(to, sizeof to, "%s%s", prefix, name);
      if (renameat2(dir, to, dir, name, RENAME_NOREPLACE) != 0) { perror(to); return 1; }
    } else {
      snprintf(to, sizeof to, "%s%s", prefix, name);
      if (renameat2(dir, name, dir, to, RENAME_NOREPLACE) != 0) { perror(name); return 1; }
    }
  }
  (void)pl;
  return 0;
}
C
cc -O2 -o "$dir/loop" "$dir/loop.c"

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

if [ "$which" != dupes ]; then
echo "== rename --apply of 65,000 files vs a C loop of renameat2(RENAME_NOREPLACE)"
mkdir "$dir/r"
for i in $(seq -w 1 65000); do echo "$dir/r/$i - Some Artist - Track title.mp3"; done | xargs -d '\n' touch
(cd "$dir/r" && ls) >"$dir/list"
for undo in without with; do
  [ "$undo" = with ] && mkdir -p "$dir/prog/JOV-Undo"
  cli_times=() loop_times=()
  for _ in $(seq "$rounds"); do
    t0=$(now)
    "$dir/loop" "$dir/r" "$dir/list" "c_"
    t1=$(now)
    "$dir/loop" "$dir/r" "$dir/list" "c_" -u
    t2=$(now)
    "$cli" rename --quiet --prefix x_ --apply "$dir/r" >/dev/null
    t3=$(now)
    "$dir/loop" "$dir/r" "$dir/list" "x_" -u
    rm -rf "$dir/prog/JOV-Undo"/* 2>/dev/null || true
    loop_times+=("$(echo "$t1 - $t0" | bc)")
    cli_times+=("$(echo "$t3 - $t2" | bc)")
  done
  l=$(median "${loop_times[@]}")
  c=$(median "${cli_times[@]}")
  lb=$(best "${loop_times[@]}")
  cb=$(best "${cli_times[@]}")
  printf '%s the undo folder: C loop %.3f s, jovaro-cli %.3f s, ratio %.3f (best: %.3f s, %.3f s, %.3f)\n' \
    "$undo" "$l" "$c" "$(echo "$c / $l" | bc -l)" "$lb" "$cb" "$(echo "$cb / $lb" | bc -l)"
done
rm -rf "$dir/r" "$dir/prog/JOV-Undo"
fi
[ "$which" = rename ] && exit 0

echo "== dupes -r of 20,000 files (~700 MB, warm cache) vs jdupes -r"
mkdir "$dir/d"
python3 - "$dir/d" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(7)
blocks = [rng.randbytes(70000) for _ in range(64)]
made = []
for i in range(20000):
    sub = os.path.join(root, "%02d" % (i % 50), "%03d" % (i % 7))
    os.makedirs(sub, exist_ok=True)
    if made and i % 10 == 0:
        data = open(made[rng.randrange(len(made))], "rb").read()  # a copy of another file
    else:
        b = blocks[i % 64]
        n = rng.randrange(1000, 70000)
        data = i.to_bytes(4, "little") + b[:n]
    path = os.path.join(sub, "file%05d.bin" % i)
    open(path, "wb").write(data)
    made.append(path)
PY
du -sh "$dir/d" | cut -f1 | sed 's/^/tree: /'
command -v jdupes >/dev/null || { echo "jdupes is not installed (scripts/setup.sh installs it)"; exit 1; }
"$cli" dupes -r --quiet "$dir/d" >/dev/null
jdupes -r -q "$dir/d" >/dev/null
cli_times=() jd_times=()
for _ in $(seq "$rounds"); do
  t0=$(now)
  "$cli" dupes -r --quiet "$dir/d" >"$dir/cli.out"
  t1=$(now)
  jdupes -r -q "$dir/d" >"$dir/jd.out"
  t2=$(now)
  cli_times+=("$(echo "$t1 - $t0" | bc)")
  jd_times+=("$(echo "$t2 - $t1" | bc)")
done
c=$(median "${cli_times[@]}")
j=$(median "${jd_times[@]}")
echo "groups: jovaro-cli $(grep -c '^$' "$dir/cli.out" || true) separators, jdupes $(grep -c '^$' "$dir/jd.out" || true) separators"
printf 'jdupes -r %.3f s, jovaro-cli dupes -r %.3f s, ratio %.3f\n' "$j" "$c" "$(echo "$c / $j" | bc -l)"
