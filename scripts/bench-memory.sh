#!/usr/bin/env bash
# Peak memory of the driver holding 64,000 file list entries (GNU time's maximum
# resident set size). Usage: scripts/bench-memory.sh [PATH-TO-jovaro-drive]
set -euo pipefail
drive=${1:-build/default/src/drive/jovaro-drive}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/sd"
{
  printf 'answer OpenDialog1'
  for i in $(seq 1 64000); do printf ' %s/Music/Artist%03d/%05d - Track title.mp3' "$dir" $((i % 640)) "$i"; done
  printf '\nclick AddFilesButton\nprint status\n'
} >"$dir/script"
/usr/bin/time -v "$drive" --startup-dir "$dir/sd" "$dir/script" 2>"$dir/time" | grep '^panel 1'
grep -E 'Maximum resident set size|Elapsed' "$dir/time"
