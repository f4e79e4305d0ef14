#!/usr/bin/env bash
# Times a rename run of N files with a 3-filter queue beside a bare C loop of
# renameat2(RENAME_NOREPLACE) on the same names, in interleaved rounds, and prints the
# medians and ratios:
#   c_abs, c_rel   the loop with full paths (the reference) and relative to the open
#                  folder of each file (as Jovaro renames)
#   c_back         the loop renaming every file back (the reference of the undos);
#                  c_rel_back the same relative to the open folders
#   drive          the window's whole "&Process" click (plan, check, renames), no record
#   drive_undo     the same with the undo record
#   win_undo       the window's "&Undo run" click on that record (plan, record, renames)
#   cli            jovaro-cli rename --apply with its record, the whole process
#   cli_undo       jovaro-cli undo --apply of that record, the whole process
# Every step leaves the files as it found them for the next. PER=20 lays the files out
# 20 to a folder (a tree of N/PER folders); PER=0 (the default) puts them in one folder.
# BASELINE=path/to/another/build adds that build's drive_undo, win_undo, cli and
# cli_undo figures, timed in the same turns.
# Usage: bash bench/rename_run.sh [BUILD_DIR]   (N=65000 ROUNDS=5 PER=0 WORK=/var/tmp)
set -euo pipefail
cd "$(dirname "$0")/.."
N=${N:-65000}
ROUNDS=${ROUNDS:-5}
PER=${PER:-0}
B=$(cd "${1:-build/default}" && pwd)
BASE=${BASELINE:+$(cd "$BASELINE" && pwd)}
W=$(mktemp -d "${WORK:-/var/tmp}/jovbench.XXXXXX")
trap 'rm -rf "$W"' EXIT
cc -O2 -o "$W/rename_loop" bench/rename_loop.c
# The command line keeps its undo folder beside its program: a copy of its own.
mkdir -p "$W/prog" "$W/bprog"
cp "$B/src/cli/jovaro-cli" "$W/prog/"
[ -n "$BASE" ] && cp "$BASE/src/cli/jovaro-cli" "$W/bprog/"

# The names (relative to $W/m) and what the three filters make of each: prefix x_,
# replace, upper case.
echo "rename_run: making $N files in $W/m" >&2
if [ "$PER" -gt 0 ]; then
  python3 bench/gen_data.py tree "$W/m" $(((N + PER - 1) / PER)) "$PER"
  (cd "$W/m" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$W/names"
  sed -e 's|^\(.*/\)\([^/]*\)$|\1\t\2|' "$W/names" |
    awk -F '\t' '{n = $2; sub(/title/, "name", n); printf "%s%s\t%sX_%s\n", $1, $2, $1, toupper(n)}' >"$W/list"
  first=$(sed -n 1p "$W/list" | cut -f2)
else
  mkdir "$W/m"
  (cd "$W/m" && seq -f 'song_%05g.mp3' 0 $((N - 1)) | xargs touch)
  ls "$W/m" | LC_ALL=C sort >"$W/names"
  sed -e 's/^song_\(.*\)\.mp3$/&\tX_TRACK_\1.MP3/' "$W/names" >"$W/list"
  first=X_TRACK_00000.MP3
fi
awk -F '\t' '{print $2 "\t" $1}' "$W/list" >"$W/back"
sync

{
  if [ "$PER" -gt 0 ]; then
    printf 'show AddFolderForm\nset AddFolderForm.dirbox1 %s\nset AddFolderForm.wildcard *\n' "$W/m"
    printf 'set AddFolderForm.cfgFolderRecurse 1\nclick AddFolderForm.AddButton\nclose AddFolderForm\n'
    printf 'set ConvType 0\nset ConvText1 x_\nclick AddQueueButton\n'
    printf 'set ConvType 2\nset ConvText1 title\nset ConvText2 name\nclick AddQueueButton\n'
  else
    printf 'answer OpenDialog1'
    sed "s|^| $W/m/|" "$W/names" | tr -d '\n'
    printf '\nclick AddFilesButton\n'
    printf 'set ConvType 0\nset ConvText1 x_\nclick AddQueueButton\n'
    printf 'set ConvType 2\nset ConvText1 song\nset ConvText2 track\nclick AddQueueButton\n'
  fi
  printf 'set ConvType 5\nset ConvText1 2\nclick AddQueueButton\n'
  printf 'set renchk 1\nprint clock\nclick gobutton\nprint clock\nprint status\n'
} >"$W/script"
printf 'page TabSheet4\nselect undo 1 1\nanswer Confirm yes\nprint clock\nclick UndoRunButton\nprint clock\nprint status\n' \
  >"$W/undo_script"
if [ "$PER" -gt 0 ]; then
  cli_args=(rename --quiet -r --prefix x_ --replace title name --case upper --apply "$W/m")
else
  cli_args=(rename --quiet --prefix x_ --replace song track --case upper --apply "$W/m")
fi

now() { date +%s%N; }
renamed() { [ -e "$W/m/$first" ] || { echo "$1: the names differ from the list" >&2; exit 1; }; }
restored() { [ ! -e "$W/m/$first" ] || { echo "$1: the files are not back" >&2; exit 1; }; }
# microseconds between the two clock lines of the driver's output
clocked() { grep -E '^[0-9]+$' "$1" | awk 'NR == 1 {a = $1} NR == 2 {print $1 - a}'; }
loop() { "$W/rename_loop" "$W/m" "$1" "$2"; }

# drive BUILD undo|none -> microseconds of the Process click
drive() {
  rm -rf "$W/sd"
  mkdir -p "$W/sd"
  [ "$2" = undo ] && mkdir "$W/sd/JOV-Undo"
  "$1/src/drive/jovaro-drive" --startup-dir "$W/sd" "$W/script" >"$W/out"
  grep -q 'Everything OK' "$W/out" || { echo "run failed:" >&2; cat "$W/out" >&2; exit 1; }
  renamed drive
  clocked "$W/out"
}
# win_undo BUILD -> microseconds of the Undo run click on the record drive left
win_undo() {
  "$1/src/drive/jovaro-drive" --startup-dir "$W/sd" "$W/undo_script" >"$W/out"
  grep -q "Undo: $N renamed back, 0 skipped, 0 left alone" "$W/out" || { echo "undo failed:" >&2; cat "$W/out" >&2; exit 1; }
  restored win_undo
  clocked "$W/out"
}
# cli PROG-FOLDER -> microseconds of the whole rename --apply; cli_undo the same for undo
cli() {
  rm -rf "$1/JOV-Undo"
  local a
  a=$(now)
  "$1/jovaro-cli" "${cli_args[@]}" >/dev/null
  echo $((($(now) - a) / 1000))
  renamed cli
}
cli_undo() {
  local a
  a=$(now)
  "$1/jovaro-cli" undo --quiet --apply >/dev/null
  echo $((($(now) - a) / 1000))
  restored cli_undo
  rm -rf "$1/JOV-Undo"
}

declare -A t
kinds=(c_abs c_back c_rel c_rel_back drive drive_undo win_undo cli cli_undo)
[ -n "$BASE" ] && kinds+=(base_drive_undo base_win_undo base_cli base_cli_undo)
add() { t[$1]+="$2 "; sync; }
for r in $(seq "$ROUNDS"); do
  echo "rename_run: round $r of $ROUNDS" >&2
  add c_abs "$(loop "$W/list" abs)"
  add c_back "$(loop "$W/back" abs)"
  add c_rel "$(loop "$W/list" rel)"
  add c_rel_back "$(loop "$W/back" rel)"
  add drive "$(drive "$B" none)"
  loop "$W/back" abs >/dev/null
  add drive_undo "$(drive "$B" undo)"
  add win_undo "$(win_undo "$B")"
  add cli "$(cli "$W/prog")"
  add cli_undo "$(cli_undo "$W/prog")"
  if [ -n "$BASE" ]; then
    add base_drive_undo "$(drive "$BASE" undo)"
    add base_win_undo "$(win_undo "$BASE")"
    add base_cli "$(cli "$W/bprog")"
    add base_cli_undo "$(cli_undo "$W/bprog")"
  fi
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_of() { echo "${t[$1]}" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
printf '%-16s %10s %8s %8s  (%s files, %s a folder, %s rounds, medians; ratios to c_abs or\n' \
  what us ratio rel "$N" "$PER" "$ROUNDS"
printf '%-16s %10s %8s %8s   c_back, and to c_rel or c_rel_back)\n' "" "" "" ""
for k in "${kinds[@]}"; do
  m=$(m_of "$k")
  ref=c_abs rel=c_rel
  case $k in *undo | *back) [ "${k%drive_undo}" = "$k" ] && ref=c_back rel=c_rel_back ;; esac
  printf '%-16s %10d %8s %8s\n' "$k" "$m" "$(ratio "$m" "$(m_of $ref)")" "$(ratio "$m" "$(m_of $rel)")"
done
