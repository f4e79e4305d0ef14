#!/usr/bin/env bash
# Regex replace over 65,000 names: jovaro-cli rename --regex (a dry run: the folder
# read, the filter, the plan checked against the disk, OLD -> NEW printed) beside the
# Perl rename -n with the same substitution (the names from a list, "rename(OLD, NEW)"
# printed), on the same folder, taking turns. Prints the medians of ROUNDS rounds, their
# ratio and the best times, and checks that both give the same new names.
#   bench/regex_bench.sh [PATH-TO-jovaro-cli] [ROUNDS]
set -euo pipefail
cli_built=${1:-build/default/src/cli/jovaro-cli}
rounds=${2:-5}
command -v rename >/dev/null || { echo "rename is not installed (scripts/setup.sh installs it)"; exit 1; }
dir=$(mktemp -d "${BENCH_DIR:-/tmp}/regex-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/prog" "$dir/r"
cp "$cli_built" "$dir/prog/jovaro-cli"
cli="$dir/prog/jovaro-cli"
export LC_ALL=C.UTF-8

# "Artist_-_00042_Some title.mp3" -> "00042. Some title (Artist).mp3"
pattern='^(\w+)_-_(\d+)_([^.]*)\.mp3$'
perl_pattern='^(\w+)_-_(\d+)_([^.]*)\.mp3$'
python3 - "$dir/r" <<'PY'
import os, random, sys
rng = random.Random(5)
artists = ["Artist", "Band", "Orchestra", "Singer", "Trio"]
words = ["Some", "title", "of", "the", "song", "night", "day", "blue", "road"]
for i in range(65000):
    name = "%s_-_%05d_%s.mp3" % (rng.choice(artists), i, " ".join(rng.choice(words) for _ in range(rng.randint(1, 4))))
    open(os.path.join(sys.argv[1], name), "w").close()
PY
(cd "$dir/r" && ls -f | grep -v '^\.\.\?$') >"$dir/list"

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

run_cli() { "$cli" rename --quiet --regex "$pattern" '$2. $3 ($1).mp3' "$dir/r" >"$dir/cli.out"; }
run_perl() { (cd "$dir/r" && rename -n "s/$perl_pattern/\$2. \$3 (\$1).mp3/" <"$dir/list" >"$dir/perl.out"); }

run_cli
run_perl
# The same new names from both.
sed -E 's|^.* -> .*/||' "$dir/cli.out" | sort >"$dir/cli.names"
sed -E 's/^rename\(.*, (.*)\)$/\1/' "$dir/perl.out" | sort >"$dir/perl.names"
if ! cmp -s "$dir/cli.names" "$dir/perl.names"; then
  echo "the two give different names:"
  diff "$dir/cli.names" "$dir/perl.names" | head -5
  exit 1
fi
echo "== regex replace of $(wc -l <"$dir/list") names, both give the same $(wc -l <"$dir/cli.names") new names"

cli_times=() perl_times=()
for _ in $(seq "$rounds"); do
  t0=$(now)
  run_perl
  t1=$(now)
  run_cli
  t2=$(now)
  perl_times+=("$(echo "$t1 - $t0" | bc)")
  cli_times+=("$(echo "$t2 - $t1" | bc)")
done
p=$(median "${perl_times[@]}")
c=$(median "${cli_times[@]}")
printf 'rename -n %.3f s, jovaro-cli rename --regex %.3f s, ratio %.3f (best: %.3f s, %.3f s, %.3f)\n' \
  "$p" "$c" "$(echo "$c / $p" | bc -l)" "$(best "${perl_times[@]}")" "$(best "${cli_times[@]}")" \
  "$(echo "$(best "${cli_times[@]}") / $(best "${perl_times[@]}")" | bc -l)"
