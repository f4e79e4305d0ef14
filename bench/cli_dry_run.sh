#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line's dry run beside find on the same tree in the same run: jovaro-cli
# rename -r with three filters (printing every OLD -> NEW into /dev/null) against
# find DIR -type f, on a tree of 20 files a folder under /var/tmp, warm cache.
# Interleaved rounds, medians, the ratio to find and the peak resident set a file
# (/usr/bin/time -v, the median of the rounds). Usage:
#   bench/cli_dry_run.sh [BUILD-DIR]
# N=1000000 files (several sizes: N="100000 1000000"), ROUNDS=3; BASELINE=an earlier
# build dir is timed in the same turns; WORK=a scratch folder (default /var/tmp);
# TREE=an existing tree of bench/gen_data.py (one size, N its files) is used as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
rounds=${ROUNDS:-3}
sizes=${N:-1000000}
base=${BASELINE:+$(cd "$BASELINE" && pwd)}
cli=$build/src/cli/jovaro-cli
bcli=${base:+$base/src/cli/jovaro-cli}
W=$(mktemp -d "${WORK:-/var/tmp}/jov-dry.XXXXXX")
trap 'rm -rf "$W"' EXIT
mkdir -p "$W/bin"
cc -O2 -o "$W/bin/timeit" "$here/peers/timeit.c"
T=$W/bin/timeit

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2fx", a / b}'; }
warm() { find "$1" -printf '%s\n' >/dev/null; }
# The peak resident set of a command in KB, its output thrown away.
peak_kb() {
  /usr/bin/time -v -o "$W/rss" "$@" >/dev/null 2>/dev/null || true
  awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$W/rss"
}
dry() { echo "$1 --mount $2=3 rename --quiet -r --prefix x_ --replace Track Song --case upper $2"; }

for n in $sizes; do
  tree=${TREE:-$W/t$n}
  if [ -z "${TREE:-}" ]; then
    echo "cli_dry_run: making $n files" >&2
    python3 "$here/gen_data.py" tree "$tree" $((n / 20)) 20
    sync
  fi
  names=(now)
  cmds=("$(dry "$cli" "$tree")")
  if [ -n "$base" ]; then
    names+=(before)
    cmds+=("$(dry "$bcli" "$tree")")
  fi
  names+=(find)
  cmds+=("find $tree -type f")
  declare -A times=()
  for _ in $(seq "$rounds"); do
    for k in "${!names[@]}"; do
      warm "$tree"
      # shellcheck disable=SC2086  # the command's words
      times[${names[$k]}]+="$($T ${cmds[$k]}) "
    done
  done
  fm=$(tr ' ' '\n' <<<"${times[find]}" | grep . | median)
  echo "== dry run of $n files (three filters) vs find -type f, $rounds rounds"
  for k in "${!names[@]}"; do
    nm=${names[$k]}
    m=$(tr ' ' '\n' <<<"${times[$nm]}" | grep . | median)
    line=$(printf '  %-7s median %7.3f s  %s of find' "$nm" "$m" "$(ratio "$m" "$fm")")
    if [ "$nm" != find ]; then
      # The peak varies a little with how the threads meet: the median of the rounds.
      kbs=()
      for _ in $(seq "$rounds"); do
        warm "$tree"
        # shellcheck disable=SC2086
        kbs+=("$(peak_kb ${cmds[$k]})")
      done
      kb=$(printf '%s\n' "${kbs[@]}" | median)
      kb=${kb%.*}
      line+=$(printf ', peak %d MB, %d bytes a file (median of %d)' $((kb / 1024)) $((kb * 1024 / n)) "$rounds")
    fi
    echo "$line"
  done
  unset times
  [ -n "${TREE:-}" ] || rm -rf "$tree"
done
