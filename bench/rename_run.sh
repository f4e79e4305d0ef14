#!/usr/bin/env bash
# Times a rename run of N files with a 3-filter queue (the whole "&Process" click:
# plan, check, undo record, renames), without and with the undo record, beside a bare C
# loop of renameat2(RENAME_NOREPLACE) on the same names, interleaved, and prints the
# medians and ratios. BASELINE=path/to/another/jovaro-drive adds that build's figures.
# Usage: bash bench/rename_run.sh [BUILD_DIR]   (N=65000 ROUNDS=5)
set -euo pipefail
cd "$(dirname "$0")/.."
N=${N:-65000}
ROUNDS=${ROUNDS:-5}
B=${1:-build/default}
DRIVE=$B/src/drive/jovaro-drive
W=$(mktemp -d /var/tmp/jovbench.XXXXXX)
trap 'rm -rf "$W"' EXIT
cc -O2 -o "$W/rename_loop" bench/rename_loop.c

make_files() {
  rm -rf "$W/m"
  mkdir "$W/m"
  (cd "$W/m" && seq -f 'song_%05g.mp3' 0 $((N - 1)) | xargs touch)
}
make_files
ls "$W/m" | sort >"$W/names"
# What the three filters make of each name: prefix, replace, upper case.
sed -e 's/^song_\(.*\)\.mp3$/&\tX_TRACK_\1.MP3/' "$W/names" >"$W/list"
{
  printf 'answer OpenDialog1'
  sed "s|^| $W/m/|" "$W/names" | tr -d '\n'
  printf '\nclick AddFilesButton\n'
  printf 'set ConvType 0\nset ConvText1 x_\nclick AddQueueButton\n'
  printf 'set ConvType 2\nset ConvText1 song\nset ConvText2 track\nclick AddQueueButton\n'
  printf 'set ConvType 5\nset ConvText1 2\nclick AddQueueButton\n'
  printf 'set renchk 1\nprint clock\nclick gobutton\nprint clock\nprint status\n'
} >"$W/script"

# drive DRIVER undo|none -> microseconds of the click
drive() {
  rm -rf "$W/sd"
  mkdir -p "$W/sd"
  [ "$2" = undo ] && mkdir "$W/sd/JOV-Undo"
  "$1" --startup-dir "$W/sd" "$W/script" >"$W/out"
  grep -q 'Everything OK' "$W/out" || { echo "run failed:" >&2; cat "$W/out" >&2; exit 1; }
  [ -e "$W/m/X_TRACK_00000.MP3" ] || { echo "names differ from the list" >&2; exit 1; }
  local a b
  a=$(sed -n 1p "$W/out")
  b=$(sed -n 2p "$W/out")
  echo $((b - a))
}
loop() { "$W/rename_loop" "$W/m" "$W/list" "$1"; }

declare -A t
kinds=(c_abs c_rel drive drive_undo)
[ -n "${BASELINE:-}" ] && kinds+=(base base_undo)
for r in $(seq "$ROUNDS"); do
  for k in "${kinds[@]}"; do
    make_files
    case $k in
      c_abs) v=$(loop abs) ;;
      c_rel) v=$(loop rel) ;;
      drive) v=$(drive "$DRIVE" none) ;;
      drive_undo) v=$(drive "$DRIVE" undo) ;;
      base) v=$(drive "$BASELINE" none) ;;
      base_undo) v=$(drive "$BASELINE" undo) ;;
    esac
    t[$k]+="$v "
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ref=$(echo "${t[c_abs]}" | median)
printf '%-12s %10s %8s   (%s files, %s rounds, medians)\n' what us ratio "$N" "$ROUNDS"
for k in "${kinds[@]}"; do
  m=$(echo "${t[$k]}" | median)
  printf '%-12s %10d %8s\n' "$k" "$m" "$(awk -v a="$m" -v b="$ref" 'BEGIN {printf "%.3f", a / b}')"
done
