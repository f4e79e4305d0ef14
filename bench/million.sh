#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every step of both programs at 10,000, 100,000 and 1,000,000 files (20 files a
# folder) beside the tool a user would pick instead, in one run: the programs take
# turns in each round, every timing follows a warm-up of the page cache, and the
# tables show medians, their ratios and how each row grows from one size to the next.
# The three filters of every row are the same: prefix "New ", "Track" replaced by
# "Song", suffix " x" before the extension; the peers rename to the same names.
#
# Usage: bench/million.sh [BUILD-DIR]
#   SIZES="10000 100000 1000000"  the trees (SIZES="10000 100000" for a quick run)
#   ROUNDS=3                      interleaved rounds at each size
#   DUPES=20000                   files of the dupe check (real contents, ~700 MB; 0: none)
#   ROWS="scan preview cli run window dupes small"   the groups of rows to take (run:
#                                 the command line's apply and undo; window: the
#                                 desktop's steps; small: the 100-file runs' memory)
#   XVFB=:74                      the desktop rows under an Xvfb of that display, which
#                                 the script starts; else $DISPLAY, else offscreen
#   BASELINE=an earlier build dir whose driver and command line take their turns in the
#                                 same rounds ("before" in the notes; the window rows
#                                 need this build's benchmarks)
#   WORK=/var/tmp                 where the scratch folder goes (at most about 7 GB:
#                                 the 1M tree and the window's undo records)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
# The sizes in growing order: one tree grows from each to the next.
mapfile -t sizes < <(tr ' ' '\n' <<<"${SIZES:-10000 100000 1000000}" | grep . | sort -n)
rounds=${ROUNDS:-3}
dupes_n=${DUPES:-20000}
read -r -a groups_wanted <<<"${ROWS:-scan preview cli run window dupes small}"
drive=$build/src/drive/jovaro-drive
steps=$build/bench/qt_steps_bench
dupes_bench=$build/bench/qt_dupes_bench
for p in "$drive" "$steps" "$dupes_bench" "$build/src/cli/jovaro-cli"; do
  [ -x "$p" ] || { echo "million: $p is missing (build the default preset)" >&2; exit 1; }
done
for t in rename jdupes find /usr/bin/time python3 cc; do
  command -v "$t" >/dev/null || { echo "million: $t is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done

W=$(mktemp -d "${WORK:-/var/tmp}/jov-million.XXXXXX")
xvfb_pid=
# A million unlinks go faster side by side, a few folders of the tree each.
remove_tree() {
  [ ! -d "$W/tree" ] || find "$W/tree" -mindepth 1 -maxdepth 1 -print0 | xargs -0 -r -n 20 -P 5 rm -rf
  rm -rf "$W/tree"
}
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  remove_tree
  rm -rf "$W"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -p "$W/bin" "$W/cwd" "$W/sd" "$W/prog" "$W/tmp"
cc -O2 -o "$W/bin/timeit" "$here/peers/timeit.c"
cc -O2 -o "$W/bin/rename_loop" "$here/peers/rename_loop.c"
B=$W/bin
# A copy of the command line keeps its undo records beside itself, in $W/prog/JOV-Undo.
cp "$build/src/cli/jovaro-cli" "$W/prog/"
cli=$W/prog/jovaro-cli
# The builds the rows of the driver and the command line time in turns.
builds=(jov)
declare -A DRIVE=([jov]=$drive) CLI=([jov]=$cli)
if [ -n "${BASELINE:-}" ]; then
  base=$(cd "$BASELINE" && pwd)
  mkdir -p "$W/bprog"
  cp "$base/src/cli/jovaro-cli" "$W/bprog/"
  builds+=(base)
  DRIVE[base]=$base/src/drive/jovaro-drive
  CLI[base]=$W/bprog/jovaro-cli
fi
export LC_ALL=C.UTF-8 TMPDIR=$W/tmp

if [ -n "${XVFB:-}" ]; then
  Xvfb "$XVFB" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$XVFB
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${XVFB#:}" ] && break; sleep 0.1; done
elif [ -z "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

median() { sort -g | awk '{v[NR]=$1} END {if (NR) print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "" || b == 0) print "-"; else printf "%.2fx", a / b}'; }
warm() { find "$1" -printf '%s\n' >/dev/null; }
fail() { echo "million: $*" >&2; exit 1; }
now() { echo "$EPOCHREALTIME"; }
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.6f\n", b - a}'; }
# tm COMMAND...: its wall time (output thrown away) in $TM; a failure ends the run.
tm() { TM=$("$B/timeit" "$@") || fail "failed: $*"; }
want() {
  local g
  [ "$1" = loop ] && { want run || want window; return; }
  for g in "${groups_wanted[@]}"; do [ "$g" = "$1" ] && return 0; done
  return 1
}
started=$EPOCHSECONDS
stamp() { printf 'million: [%s s] %s\n' $((EPOCHSECONDS - started)) "$*" >&2; }

filters=(--prefix "New " --replace Track Song --suffix " x")
perl_expr='s/^/New /; s/Track/Song/; s/(\.[^.]*)$/ x$1/'
driver_filters() {
  printf 'set ConvType 0\nset ConvText1 "New "\nclick AddQueueButton\n'
  printf 'set ConvType 2\nset ConvText1 Track\nset ConvText2 Song\nclick AddQueueButton\n'
  printf 'set ConvType 1\nset ConvText1 " x"\nset ConvText2 ""\nclick AddQueueButton\n'
}
add_folder() { printf 'show AddFolderForm\nset AddFolderForm.dirbox1 %s\nset AddFolderForm.wildcard *\nclick AddFolderForm.AddButton\n' "$1"; }

# Samples: S[ROW,SIZE,jov|peer|...] holds the figures of the rounds, blank-separated.
declare -A S=()
add() { S[$1]+="$2 "; }
samples() { tr ' ' '\n' <<<"${S[$1]:-}" | { grep . || true; }; }
med() { samples "$1" | median; }
worst() { samples "$1" | sort -g | tail -1; }

# ---- what each row measures
platform=offscreen
[ -z "${DISPLAY:-}" ] || platform="Xvfb $DISPLAY"
cat <<EOF
million: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start; ROUNDS=$rounds; SIZES=${sizes[*]}
Rows: seconds, medians of the rounds; ratio = jovaro / peer; every row renames with the
three filters (prefix "New ", Track -> Song, suffix " x").
  scan         jovaro-drive's Add folder, whole process
               peer: find DIR -type f -printf '%s\n'
  preview      jovaro-drive opening the Preview page (chain, plan checked, grid), timed
               inside; beside it the whole process (start, scan, preview, exit)
               peer: Perl rename -n -d with the same three substitutions, the paths on its input
  cli dry run  jovaro-cli rename -r (no --apply), whole process, and its peak RSS a file
               peer: find DIR -type f
  cli apply    jovaro-cli rename -r --apply with its undo record, whole process
               peer: a C loop of renameat2(RENAME_NOREPLACE) on the same names, whole process
  cli undo     jovaro-cli undo --apply of that record; peer: the loop renaming back
  win ...      the desktop window (qt_steps_bench: the main window shown, $platform):
               Add folder, Preview page, Process (a real run with its record), Undo of
               it, a test run; each click timed inside, with the longest pause of the
               event loop and how often it ran a second (a 5 ms timer; 0/s: frozen)
               peers: find and rename -n as above; the loop (its own clock, without
               reading its list) for Process and Undo
  mem window   peak RSS of that window process, and its peak after each step (after
               "process": the files, the preview and a finished run)
  mem driver   peak RSS of jovaro-drive with the preview filled
  dupes        the desktop Dupe check (qt_dupes_bench: the window shown) beside the same
               check by a form without a window, as the driver runs it, in one process,
               on DUPES=$dupes_n files of random contents, a tenth of them copies
  small        the peak RSS of a run of 100 files by each program
Growth: (time at the larger size / time at the smaller) / (size ratio); 1.00 is linear.
EOF

# ---- the same names from all three programs and the peer, on a small tree
check_names() {
  local t=$W/check
  python3 "$here/gen_data.py" tree "$t" 5 20
  "$cli" --mount "$t=3" rename --quiet -r "${filters[@]}" "$t" | sed 's|.* -> ||' | sort >"$W/names.cli"
  (cd "$t" && find . -type f | rename -n -d "$perl_expr" 2>&1) | sed -E 's|^rename\(.*, \./(.*)\)$|\1|' |
    sed "s|^|$t/|" | sort >"$W/names.perl"
  { add_folder "$t"; driver_filters; printf 'page TabSheet3\nprint FilesPreview\n'; } >"$W/check_script"
  (cd "$W/cwd" && "$drive" --startup-dir "$W/sd" --mount "$t=3" "$W/check_script") |
    awk -F'|' '{sub(/^\* /, "", $3); print $3}' | sort >"$W/names.drive.base"
  sed 's|.*/||' "$W/names.cli" | sort >"$W/names.cli.base"
  cmp -s "$W/names.cli" "$W/names.perl" || fail "jovaro-cli and rename -n give different names"
  cmp -s "$W/names.cli.base" "$W/names.drive.base" || fail "jovaro-cli and the window give different names"
  [ "$(wc -l <"$W/names.cli")" = 100 ] || fail "the small tree did not give 100 new names"
  rm -rf "$t"
}
check_names

# ---- the rounds at one size: each group times jovaro and its peer in turn
# (n, t, first_old and first_new come from run_size)
round_scan() {
  local k
  for k in "${builds[@]}"; do
    warm "$t"
    (cd "$W/cwd" && tm "${DRIVE[$k]}" --startup-dir "$W/sd" --mount "$t=3" "$W/scan_script" && echo "$TM") >"$W/v"
    add "scan,$n,$k" "$(cat "$W/v")"
  done
  warm "$t"
  tm find "$t" -type f -printf '%s\n'
  add "scan,$n,peer" "$TM"
}
round_preview() {
  local a k
  for k in "${builds[@]}"; do
    warm "$t"
    a=$(now)
    (cd "$W/cwd" && /usr/bin/time -f %M -o "$W/rss" "${DRIVE[$k]}" --startup-dir "$W/sd" --mount "$t=3" "$W/preview_script") >"$W/out"
    add "preview-whole,$n,$k" "$(since "$a")"
    [ "$(sed -n 3p "$W/out")" = "$n" ] || fail "the preview did not hold $n files"
    add "preview,$n,$k" "$(awk 'NR == 1 {a = $1} NR == 2 {printf "%.6f\n", ($1 - a) / 1e6}' "$W/out")"
    add "mem-preview,$n,$k" "$(cat "$W/rss")"
  done
  warm "$t"
  a=$(now)
  (cd "$t" && rename -n -d "$perl_expr" <"$W/paths" >/dev/null 2>&1)
  add "preview,$n,peer" "$(since "$a")"
}
# The command line's dry run, with its peak memory.
round_cli() {
  local k
  for k in "${builds[@]}"; do
    warm "$t"
    tm /usr/bin/time -f %M -o "$W/rss" "${CLI[$k]}" --mount "$t=3" rename --quiet -r "${filters[@]}" "$t"
    add "cli-dry,$n,$k" "$TM"
    add "cli-dry-mem,$n,$k" "$(cat "$W/rss")"
  done
  warm "$t"
  tm /usr/bin/time -f %M -o "$W/rss" find "$t" -type f
  add "cli-dry,$n,peer" "$TM"
  add "cli-dry-mem,$n,peer" "$(cat "$W/rss")"
}
# The loop forward and back: its whole process for the command line's rows, its own
# clock for the window's clicks.
round_loop() {
  local a v
  warm "$t"
  a=$(now)
  v=$("$B/rename_loop" "$t" "$W/map")
  add "cli-apply,$n,peer" "$(since "$a")"
  add "win-process,$n,peer" "$v"
  warm "$t"
  a=$(now)
  v=$("$B/rename_loop" "$t" "$W/map" reverse)
  add "cli-undo,$n,peer" "$(since "$a")"
  add "win-undo,$n,peer" "$v"
  [ -e "$t/$first_old" ] || fail "the loop did not rename back"
}
round_run() {
  local k undo left
  for k in "${builds[@]}"; do
    # An older build keeps a record only where the undo folder is.
    undo=$(dirname "${CLI[$k]}")/JOV-Undo
    rm -rf "$undo"
    mkdir "$undo"
    warm "$t"
    tm "${CLI[$k]}" --mount "$t=3" rename --quiet -r --apply "${filters[@]}" "$t"
    add "cli-apply,$n,$k" "$TM"
    [ -e "$t/$first_new" ] || fail "jovaro-cli did not rename"
    ls "$undo/"*.JVU >/dev/null 2>&1 || fail "jovaro-cli wrote no undo record"
    warm "$t"
    tm "${CLI[$k]}" --mount "$t=3" undo --quiet --apply
    add "cli-undo,$n,$k" "$TM"
    if [ "$k" = base ]; then
      # An older build may undo only part of a long run (a record of at most 65,535
      # entries): the rest goes back by the loop, and the row says so.
      left=$(find "$t" -type f -name 'New *' | wc -l)
      if [ "$left" -gt 0 ]; then
        S["cli-undo-left,$n,base"]=$left
        "$B/rename_loop" "$t" "$W/map" reverse >/dev/null 2>&1 || true
      fi
    fi
    [ -e "$t/$first_old" ] || fail "jovaro-cli undo ($k) did not rename back"
    [ -z "$(find "$t" -type f -name 'New *' -print -quit)" ] || fail "files are left under new names after the undo ($k)"
    rm -rf "$undo"
  done
}
# The window's long steps; qt_steps_bench's lines: STEP MS LOOP-RUNS-A-SECOND LONGEST-PAUSE-MS
round_window() {
  local step ms rate pause peak
  warm "$t"
  /usr/bin/time -f %M -o "$W/rss" "$steps" "$t" >"$W/out" 2>"$W/err" || { cat "$W/err" >&2; fail "qt_steps_bench failed"; }
  grep -q 'Everything OK' "$W/err" || { cat "$W/err" >&2; fail "the window's run failed"; }
  grep -q "Undo: $n renamed back" "$W/err" || { cat "$W/err" >&2; fail "the window's undo did not rename $n files back"; }
  [ -e "$t/$first_old" ] || fail "the window's undo did not rename back"
  add "mem-window,$n,jov" "$(cat "$W/rss")"
  while read -r step ms rate pause peak; do
    add "win-$step,$n,jov" "$(awk -v m="$ms" 'BEGIN {printf "%.3f", m / 1000}')"
    add "win-$step,$n,pause" "$pause"
    add "win-$step,$n,rate" "$rate"
    add "win-$step,$n,peak" "$peak"
  done <"$W/out"
  rm -rf "${TMPDIR:?}/"*
}
run_size() {
  local n=$1 t=$W/tree r g
  stamp "making $n files (growing the tree)"
  python3 "$here/gen_data.py" tree "$t" $((n / 20)) 20
  (cd "$t" && find . -type f -printf '%P\n') >"$W/paths"
  [ "$(wc -l <"$W/paths")" = "$n" ] || fail "the tree holds $(wc -l <"$W/paths") files, not $n"
  "$cli" --mount "$t=3" rename --quiet -r "${filters[@]}" "$t" | sed "s|$t/||g; s| -> |\t|" >"$W/map"
  [ "$(wc -l <"$W/map")" = "$n" ] || fail "the dry run named $(wc -l <"$W/map") files, not $n"
  local first_old first_new
  IFS=$'\t' read -r first_old first_new <"$W/map"
  add_folder "$t" >"$W/scan_script"
  { add_folder "$t"; driver_filters; printf 'print clock\npage TabSheet3\nprint clock\nprint statsProcessed\n'; } >"$W/preview_script"
  sync
  local groups=()
  for g in scan preview cli loop run window; do want "$g" && groups+=("$g"); done
  for r in $(seq "$rounds"); do
    stamp "$n files, round $r of $rounds"
    for g in "${groups[@]}"; do "round_$g"; done
  done
  # The window's Add folder and Preview have the peers of the scan and preview rows.
  S["win-add-folder,$n,peer"]=${S["scan,$n,peer"]:-}
  S["win-preview,$n,peer"]=${S["preview,$n,peer"]:-}
}

for n in "${sizes[@]}"; do run_size "$n"; done
stamp "removing the tree"
remove_tree

# ---- the dupe check: the window beside the same check without one, in one process
dupes_line=
if want dupes && [ "$dupes_n" -gt 0 ]; then
  stamp "making $dupes_n files for the dupe check"
  python3 "$here/gen_data.py" dupes "$W/dupes" "$dupes_n" $((dupes_n / 10)) $((dupes_n * 35 / 1000))
  sync
  find "$W/dupes" -type f -exec cat {} + >/dev/null
  "$dupes_bench" "$W/dupes" "$rounds" >"$W/out" 2>/dev/null || fail "qt_dupes_bench failed"
  dupes_line=$(awk -v n="$dupes_n" -v mb="$(du -sm "$W/dupes" | cut -f1)" '
    $1 == "window" {w = $2} $1 == "headless" {h = $2}
    END {printf "%-34s %9.3f %9.3f %7.2fx  %s files, %s MB, warm cache\n", "Dupe check: window | no window", w / 1000, h / 1000, w / h, n, mb}' "$W/out")
  rm -rf "$W/dupes"
fi

# ---- a small run (100 files) of each program: its peak memory
small_cli='' small_drive='' small_window=''
if want small; then
  stamp "small runs"
  small() {
    rm -rf "$W/small" "$W/sd/JOV-Undo" "$W/prog/JOV-Undo" "$W/tmp/"*
    python3 "$here/gen_data.py" tree "$W/small" 5 20
  }
  small
  /usr/bin/time -f %M -o "$W/rss" "$cli" --mount "$W/small=3" rename --quiet -r --apply "${filters[@]}" "$W/small" >/dev/null
  small_cli=$(cat "$W/rss")
  small
  mkdir -p "$W/sd/JOV-Undo"
  { add_folder "$W/small"; driver_filters; printf 'page TabSheet3\npage TabSheet1\nset renchk 1\nclick gobutton\nprint status\n'; } >"$W/small_script"
  (cd "$W/cwd" && /usr/bin/time -f %M -o "$W/rss" "$drive" --startup-dir "$W/sd" --mount "$W/small=3" "$W/small_script") >"$W/out"
  grep -q 'Everything OK' "$W/out" || fail "the driver's small run failed"
  small_drive=$(cat "$W/rss")
  small
  /usr/bin/time -f %M -o "$W/rss" "$steps" "$W/small" >/dev/null 2>&1 || fail "qt_steps_bench failed on 100 files"
  small_window=$(cat "$W/rss")
  rm -rf "$W/small"
fi

# ---- the tables
label() {
  case $1 in
    scan) echo "Add folder, driver | find" ;;
    preview) echo "Preview, driver | rename -n" ;;
    cli-dry) echo "cli dry run | find" ;;
    cli-apply) echo "cli apply+record | loop" ;;
    cli-undo) echo "cli undo | loop back" ;;
    win-add-folder) echo "win add folder | find" ;;
    win-preview) echo "win preview | rename -n" ;;
    win-process) echo "win process+record | loop" ;;
    win-undo) echo "win undo | loop back" ;;
    win-test-run) echo "win test run" ;;
    mem-window) echo "mem window: peak of the five steps" ;;
    mem-preview) echo "mem driver: files+preview" ;;
    cli-dry-mem) echo "mem cli dry run | find" ;;
  esac
}
time_rows=(scan preview cli-dry cli-apply cli-undo win-add-folder win-preview win-process win-undo win-test-run)
secs() { awk -v s="$1" 'BEGIN {if (s == "") print "-"; else printf "%.3f", s}'; }
mb() { awk -v k="$1" 'BEGIN {if (k == "") print "-"; else printf "%.0f MB", k / 1024}'; }
per_file() { awk -v k="$1" -v n="$2" 'BEGIN {if (k == "") print "-"; else printf "%.0f", k * 1024 / n}'; }
for n in "${sizes[@]}"; do
  printf '\n== %s files, 20 a folder, %s rounds, medians (s)\n' "$n" "$rounds"
  printf '%-38s %9s %9s %8s  %s\n' row jovaro peer ratio note
  for row in "${time_rows[@]}"; do
    j=$(med "$row,$n,jov")
    p=$(med "$row,$n,peer")
    note=
    case $row in
      win-*) note="longest pause $(worst "$row,$n,pause") ms (worst of rounds), loop $(med "$row,$n,rate")/s" ;;
      preview) note="whole process $(secs "$(med "preview-whole,$n,jov")") s, the scan with it" ;;
      cli-dry) note="peak $(per_file "$(med "cli-dry-mem,$n,jov")" "$n") bytes a file; find $(mb "$(med "cli-dry-mem,$n,peer")") in all" ;;
    esac
    [ -n "$j" ] || continue
    o=$(med "$row,$n,base")
    if [ -n "$o" ]; then
      note+="${note:+; }before $(secs "$o") s, $(ratio "$o" "$p")"
      [ "$row" != cli-dry ] || note+=", $(per_file "$(med "cli-dry-mem,$n,base")" "$n") bytes a file"
      [ "$row" != cli-undo ] || [ -z "${S["cli-undo-left,$n,base"]:-}" ] ||
        note+=" (it left $(samples "cli-undo-left,$n,base" | median) of the files under their new names)"
    fi
    printf '%-38s %9s %9s %8s  %s\n' "$(label "$row")" "$(secs "$j")" "$(secs "$p")" "$(ratio "$j" "$p")" "$note"
  done
  for row in mem-window mem-preview; do
    k=$(med "$row,$n,jov")
    [ -n "$k" ] || continue
    o=$(med "$row,$n,base")
    printf '%-38s %9s %9s %8s  %s\n' "$(label "$row")" "$(mb "$k")" "" "" \
      "$(per_file "$k" "$n") bytes a file${o:+; before $(mb "$o")}"
  done
  if [ -n "$(med "win-process,$n,peak")" ]; then
    line=
    for step in add-folder preview process undo test-run; do line+="${line:+, }$step $(med "win-$step,$n,peak")"; done
    printf '%-38s %s\n' "  window peak after each step" "$line (MB)"
  fi
done

if [ "${#sizes[@]}" -ge 2 ]; then
  a=${sizes[-2]} b=${sizes[-1]}
  printf '\n== growth from %s to %s files: (time ratio) / %s; 1.00 is linear\n' "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {print b / a}')"
  printf '%-38s %9s %9s %9s\n' row jovaro peer "${BASELINE:+before}"
  grow() {
    awk -v x="$1" -v y="$2" -v a="$a" -v b="$b" 'BEGIN {if (x == "" || y == "" || x == 0) print "-"; else printf "%.2f", (y / x) / (b / a)}'
  }
  for row in "${time_rows[@]}" mem-window cli-dry-mem; do
    g=$(grow "$(med "$row,$a,jov")" "$(med "$row,$b,jov")")
    [ "$g" != - ] || continue
    o=
    [ -z "${BASELINE:-}" ] || o=$(grow "$(med "$row,$a,base")" "$(med "$row,$b,base")")
    printf '%-38s %9s %9s %9s\n' "$(label "$row")" "$g" "$(grow "$(med "$row,$a,peer")" "$(med "$row,$b,peer")")" "$o"
  done
fi

[ -z "$dupes_line" ] || { printf '\n== the desktop Dupe check beside the same check without a window (one process, medians)\n'; echo "$dupes_line"; }
if want small; then
  printf '\n== peak memory of a small run (100 files, 3 filters, applied)\n'
  printf '%-38s %9s\n' "jovaro-cli rename --apply" "$(mb "$small_cli")" "jovaro-drive: preview, Process" "$(mb "$small_drive")" \
    "window: preview, Process, Undo, test" "$(mb "$small_window")"
fi
printf '\nmillion: %s s in all; load %s at the end\n' $((EPOCHSECONDS - started)) "$(cut -d' ' -f1-3 /proc/loadavg)"
