#!/usr/bin/env bash
# Peak memory (GNU time's maximum resident set size) of the programs:
#  - the driver holding 64,000 file list entries;
#  - the window holding a million files (20 a folder) with a three-filter preview and a
#    finished test run, and again with a real run with its undo record (on a copy of the
#    tree of hard links), then a line a file in its debug log (as an Undo logs them): the
#    desktop program's views under the offscreen platform, driven through its form by
#    bench/qt_memory_bench (the program's own code path: the same libraries, window
#    and start-up), with what each step added;
#  - a small run (100 files, three filters, renamed, with its undo record) of each
#    program: the window, jovaro-drive, jovaro-cli rename --apply; and jovaro's own
#    start-up alone under the offscreen platform; beside them the floor, a bare Qt
#    window of the same size (alone, and with one line of text); with heaptrack
#    installed, the heap each small run holds at its peak, used or reserved ahead.
# Usage: scripts/bench-memory.sh [PATH-TO-jovaro-drive]
#   FILES=1000000 the size of the large tree (0 leaves it out); WORK=/var/tmp its place;
#   TREE=DIR an existing tree of bench/gen_data.py to use instead of making one;
#   BASELINE=BUILD-DIR another build, measured in turns with this one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
drive=${1:-build/default/src/drive/jovaro-drive}
build=$(cd "$(dirname "$drive")/../.." && pwd)
files=${FILES:-1000000}
dir=$(mktemp -d "${WORK:-/var/tmp}/jovaro-bench-memory.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/sd"
{
  printf 'answer OpenDialog1'
  for i in $(seq 1 64000); do printf ' %s/Music/Artist%03d/%05d - Track title.mp3' "$dir" $((i % 640)) "$i"; done
  printf '\nclick AddFilesButton\nprint status\n'
} >"$dir/script"
/usr/bin/time -v "$drive" --startup-dir "$dir/sd" "$dir/script" 2>"$dir/time" | grep '^panel 1'
grep -E 'Maximum resident set size|Elapsed' "$dir/time"

builds=("$build")
if [ -n "${BASELINE:-}" ]; then builds+=("$(cd "$BASELINE" && pwd)"); fi
label() { if [ "$1" = "$build" ]; then echo this; else echo baseline; fi; }
mb() { tail -n 1 "$1" | awk '{printf "%.1f", $1 / 1024}'; }

# A fresh folder of 100 files for each small run.
small() {
  rm -rf "$dir/small" && mkdir -p "$dir/small/m" "$dir/small/sd" "$dir/small/prog/JOV-Undo"
  for i in $(seq -w 1 100); do echo x >"$dir/small/m/$i - Track title.mp3"; done
}
# Renamed and recorded, or the row says why not.
small_check() {
  [ -e "$dir/small/m/X_001 - SONG TITLE.MP3" ] || { echo "bench-memory: $1: the files were not renamed" >&2; exit 1; }
  ls "$1"/*.JVU >/dev/null 2>&1 || { echo "bench-memory: $1: no undo record" >&2; exit 1; }
}
cat >"$dir/small_script" <<EOS
set cfgUndo 1
show AddFolderForm
set AddFolderForm.dirbox1 $dir/small/m
set AddFolderForm.wildcard *
click AddFolderForm.AddButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
set ConvType 2
set ConvText1 Track
set ConvText2 Song
click AddQueueButton
set ConvType 5
set ConvText1 2
click AddQueueButton
page TabSheet3
page TabSheet1
set renchk 1
click gobutton
EOS

echo
echo "Small run: 100 files, Prefix + Replace + Case, renamed with the undo record (peak RSS, MB)"
for round in 1 2 3; do
  for b in "${builds[@]}"; do
    tag=$(label "$b")
    if [ -x "$b/bench/qt_memory_bench" ]; then
      small
      QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$dir/rss" "$b/bench/qt_memory_bench" "$dir/small/m" \
        "$dir/small/sd/" --apply >/dev/null 2>&1
      small_check "$dir/small/sd/JOV-Undo"
      echo "$tag window $(mb "$dir/rss")" >>"$dir/small_rows"
    fi
    small
    /usr/bin/time -f %M -o "$dir/rss" "$b/src/drive/jovaro-drive" --startup-dir "$dir/small/sd" --mount "$dir=3" "$dir/small_script" >/dev/null
    small_check "$dir/small/sd/JOV-Undo"
    echo "$tag jovaro-drive $(mb "$dir/rss")" >>"$dir/small_rows"
    small
    cp "$b/src/cli/jovaro-cli" "$dir/small/prog/"
    /usr/bin/time -f %M -o "$dir/rss" "$dir/small/prog/jovaro-cli" --mount "$dir=3" rename -q --prefix x_ \
      --replace Track Song --case upper --apply "$dir/small/m" >/dev/null
    small_check "$dir/small/prog/JOV-Undo"
    echo "$tag jovaro-cli $(mb "$dir/rss")" >>"$dir/small_rows"
    # The program itself, started and left alone for two seconds, then asked to end.
    if [ -x "$b/src/qt/jovaro" ]; then
      QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$dir/small/xdg" /usr/bin/time -f %M -o "$dir/rss" \
        "$b/src/qt/jovaro" /QUIETGO >/dev/null 2>&1 &
      timer=$!
      sleep 2
      pkill -TERM -P "$timer" || true
      wait "$timer" || true
      echo "$tag jovaro-start-up $(mb "$dir/rss")" >>"$dir/small_rows"
    fi
    # The floor: a bare Qt window of the same size, alone and with one line of text.
    if [ -x "$b/bench/qt_bare_window" ]; then
      QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$dir/rss" "$b/bench/qt_bare_window" >/dev/null 2>&1
      echo "$tag qt-bare-window $(mb "$dir/rss")" >>"$dir/small_rows"
      QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$dir/rss" "$b/bench/qt_bare_window" --text >/dev/null 2>&1
      echo "$tag qt-bare-window-text $(mb "$dir/rss")" >>"$dir/small_rows"
    fi
  done
done
# The heap each small run reserves at its peak (heaptrack's count of the blocks it
# holds, used or not): resident or not, it is memory the process has taken.
if command -v heaptrack >/dev/null && command -v heaptrack_print >/dev/null; then
  hpeak() {
    heaptrack_print -f "$dir/ht.zst" --print-peaks 0 --print-allocators 0 --print-temporary 0 --print-leaks 0 \
      2>/dev/null | sed -n 's/^peak heap memory consumption: //p'
  }
  for b in "${builds[@]}"; do
    tag=$(label "$b")
    if [ -x "$b/bench/qt_memory_bench" ]; then
      small
      QT_QPA_PLATFORM=offscreen heaptrack -o "$dir/ht" "$b/bench/qt_memory_bench" "$dir/small/m" "$dir/small/sd/" \
        --apply >/dev/null 2>&1
      echo "$tag window-heap $(hpeak)" >>"$dir/heap_rows"
    fi
    small
    heaptrack -o "$dir/ht" "$b/src/drive/jovaro-drive" --startup-dir "$dir/small/sd" --mount "$dir=3" \
      "$dir/small_script" >/dev/null 2>&1
    echo "$tag jovaro-drive-heap $(hpeak)" >>"$dir/heap_rows"
    small
    cp "$b/src/cli/jovaro-cli" "$dir/small/prog/"
    heaptrack -o "$dir/ht" "$dir/small/prog/jovaro-cli" --mount "$dir=3" rename -q --prefix x_ --replace Track Song \
      --case upper --apply "$dir/small/m" >/dev/null 2>&1
    echo "$tag jovaro-cli-heap $(hpeak)" >>"$dir/heap_rows"
  done
fi
# The median of the three rounds of each row.
sort -k1,1 -k2,2 -k3,3n "$dir/small_rows" | awk '
  {k = $1 " " $2; v[k, ++n[k]] = $3; if (!(k in seen)) {seen[k] = 1; order[++m] = k}}
  END {for (i = 1; i <= m; i++) {k = order[i]; printf "  %-26s %6.1f\n", k, v[k, int((n[k] + 1) / 2)]}}'
if [ -s "$dir/heap_rows" ]; then
  echo "Heap peak of the same runs (heaptrack)"
  sort -k1,1 -k2,2 "$dir/heap_rows" | awk '{printf "  %-26s %8s\n", $1 " " $2, $3}'
fi

[ "$files" -gt 0 ] || exit 0
if [ ! -x "$build/bench/qt_memory_bench" ]; then
  echo "bench-memory: $build/bench/qt_memory_bench is not built (a build with the desktop program has it)" >&2
  exit 0
fi
tree=${TREE:-}
if [ -z "$tree" ]; then
  tree="$dir/tree"
  echo "bench-memory: making $files files in $tree" >&2
  python3 "$here/../bench/gen_data.py" tree "$tree" $((files / 20)) 20
fi
echo
echo "The window, $files files (20 a folder), preview of three filters, a test run or a real one with its undo"
echo "record (on a copy of the tree of hard links), then a log line a file; offscreen (MB)"
echo "  step: RSS, peak so far, allocator's blocks in use; log: lines, MB given back by Clear"
for b in "${builds[@]}"; do
  [ -x "$b/bench/qt_memory_bench" ] || continue
  for mode in test real; do
    rm -rf "$dir/sd" "$dir/renamed" && mkdir -p "$dir/sd"
    folder=$tree
    args=()
    if [ "$mode" = real ]; then
      # The run renames every file: a copy of the tree's folders over the same files.
      cp -al "$tree" "$dir/renamed" 2>/dev/null || cp -a "$tree" "$dir/renamed"
      folder=$dir/renamed
      args=(--apply)
    fi
    cat "$folder"/*/*/01* >/dev/null 2>&1 || true
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$dir/rss" "$b/bench/qt_memory_bench" "$folder" "$dir/sd/" \
      "${args[@]}" >"$dir/steps" 2>"$dir/err" || { cat "$dir/err" >&2; exit 1; }
    if [ "$mode" = real ] && ! ls "$dir/sd/JOV-Undo/"*.JVU >/dev/null 2>&1; then
      echo "bench-memory: the real run of $files files left no undo record" >&2
      exit 1
    fi
    echo "  $(label "$b"), $mode run: peak $(mb "$dir/rss") MB"
    awk 'BEGIN {h = 0}
      $1 == "log" {printf "    %-11s %s lines, %.1f MB\n", "log", $2, $3; next}
      {printf "    %-11s RSS %7.1f  peak %7.1f  heap %7.1f  (+%.1f)\n", $1, $2, $3, $4, $4 - h; h = $4}' "$dir/steps"
  done
  rm -rf "$dir/renamed"
done
