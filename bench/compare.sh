#!/usr/bin/env bash
# Jovaro side by side with the tools a user would pick instead, on the same data in
# the same run: every timing is taken right after warming the page cache for it, the
# programs take turns, and the table shows medians and their ratios.
# Usage: bench/compare.sh [BUILD-DIR]   (ROUNDS=5 by default; WORK=a scratch folder;
# BUILD_ONLY=1 only builds the peers; BASELINE=an earlier build, timed in the same
# turns, whose ratio the last column shows)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
rounds=${ROUNDS:-5}
drive=$build/src/drive/jovaro-drive
phase=$build/bench/phase_bench
qtbench=$build/bench/qt_grid_bench
base=${BASELINE:+$(cd "$BASELINE" && pwd)}
bdrive=${base:+$base/src/drive/jovaro-drive}
bphase=${base:+$base/bench/phase_bench}
W=$(mktemp -d "${WORK:-/var/tmp}/jov-compare.XXXXXX")
trap 'rm -rf "$W"' EXIT
mkdir -p "$W/bin" "$W/cwd" "$W/sd" "$W/sdu/JOV-Undo"

for p in rename_loop nftw_walk timeit; do cc -O2 -o "$W/bin/$p" "$here/peers/$p.c"; done
cc -O2 -o "$W/bin/crc_reader" "$here/peers/crc_reader.c" -ldeflate
B=$W/bin
[ -n "${BUILD_ONLY:-}" ] && { echo "compare: peers built"; exit 0; }

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
warm_tree() { find "$1" -printf '%s\n' >/dev/null; }
warm_bytes() { find "$1" -type f -exec cat {} + >/dev/null; }
rows=()
row() { rows+=("$(printf '%-44s %10s %10s %7s   %s' "$@")"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2fx", a / b}'; }
# ", before 1.23x": the baseline's median (array named $1) against the peer's $2.
before() {
  local -n times=$1
  [ "${#times[@]}" -gt 0 ] || return 0
  printf ', before %s' "$(ratio "$(printf '%s\n' "${times[@]}" | median)" "$2")"
}

echo "compare: making the data in $W" >&2
python3 "$here/gen_data.py" tree "$W/t60" 3000 20
python3 "$here/gen_data.py" tree "$W/t240" 12000 20
python3 "$here/gen_data.py" flat "$W/flat" 65000
python3 "$here/gen_data.py" dupes "$W/dupes" 20000 2000 700
head -c $((2 << 30)) /dev/urandom >"$W/big"
# The kernel's writing back of what was just made is no program's time.
sync

# ---- the folder scan, whole process, against find and nftw
scan_script() { printf 'show AddFolderForm\nset AddFolderForm.dirbox1 %s\nclick AddFolderForm.AddButton\n' "$1" >"$W/scan_$2"; }
scan_row() {
  local tree=$1 label=$2 j=() f=() n=() o=()
  scan_script "$tree" "$label"
  for _ in $(seq "$rounds"); do
    warm_tree "$tree"; j+=("$(cd "$W/cwd" && "$B/timeit" "$drive" --startup-dir "$W/sd" --mount "$tree=3" "$W/scan_$label")")
    if [ -n "$base" ]; then
      warm_tree "$tree"; o+=("$(cd "$W/cwd" && "$B/timeit" "$bdrive" --startup-dir "$W/sd" --mount "$tree=3" "$W/scan_$label")")
    fi
    warm_tree "$tree"; f+=("$("$B/timeit" find "$tree" -type f -printf '%s\n')")
    warm_tree "$tree"; n+=("$("$B/timeit" "$B/nftw_walk" "$tree")")
  done
  local jm fm nm
  jm=$(printf '%s\n' "${j[@]}" | median); fm=$(printf '%s\n' "${f[@]}" | median); nm=$(printf '%s\n' "${n[@]}" | median)
  row "Add folder $label vs find -printf %s" "$jm" "$fm" "$(ratio "$jm" "$fm")" "nftw $(ratio "$nm" "$fm")$(before o "$fm")"
  eval "scan_$label=$jm"
}
echo "compare: scan" >&2
scan_row "$W/t60" 60k
scan_row "$W/t240" 240k
row "  growth of the scan from 60k to 240k files" "" "" "$(ratio "$scan_240k" "$scan_60k")" "linear is 4x"

# ---- the rename run phase against the bare renameat2 loop on the same names
echo "compare: rename" >&2
"$phase" names "$W/sd/" "$W/flat" "$W/map"
rename_row() {
  local sd=$1 label=$2 j=() c=() o=()
  for _ in $(seq "$rounds"); do
    warm_tree "$W/flat"; j+=("$("$phase" run "$sd" "$W/flat")")
    "$B/rename_loop" "$W/flat" "$W/map" reverse >/dev/null
    rm -rf "$W/sdu/JOV-Undo/"*
    if [ -n "$base" ]; then
      warm_tree "$W/flat"; o+=("$("$bphase" run "$sd" "$W/flat")")
      "$B/rename_loop" "$W/flat" "$W/map" reverse >/dev/null
      rm -rf "$W/sdu/JOV-Undo/"*
    fi
    warm_tree "$W/flat"; c+=("$("$B/rename_loop" "$W/flat" "$W/map")")
    "$B/rename_loop" "$W/flat" "$W/map" reverse >/dev/null
  done
  local jm cm
  jm=$(printf '%s\n' "${j[@]}" | median); cm=$(printf '%s\n' "${c[@]}" | median)
  row "Rename run 65k, 3 filters, $label" "$jm" "$cm" "$(ratio "$jm" "$cm")" "vs renameat2 loop$(before o "$cm")"
}
rename_row "$W/sd/" "no undo record"
rename_row "$W/sdu/" "undo record"

# ---- the checksum of a 2 GiB cached file against libdeflate with 1 MiB reads
echo "compare: crc" >&2
j=(); c=(); o=()
for _ in $(seq "$rounds"); do
  cat "$W/big" >/dev/null; read -r jc jt < <("$phase" crc "$W/big"); j+=("$jt")
  if [ -n "$base" ]; then cat "$W/big" >/dev/null; read -r _ ot < <("$bphase" crc "$W/big"); o+=("$ot"); fi
  cat "$W/big" >/dev/null; read -r cc ct < <("$B/crc_reader" "$W/big"); c+=("$ct")
  [ "$jc" = "$cc" ] || { echo "compare: checksums differ: $jc $cc" >&2; exit 1; }
done
jm=$(printf '%s\n' "${j[@]}" | median); cm=$(printf '%s\n' "${c[@]}" | median)
row "FileCRC32 2 GiB cached vs libdeflate 1 MiB" "$jm" "$cm" "$(ratio "$jm" "$cm")" "$(awk -v t="$jm" 'BEGIN {printf "%.2f GB/s", 2.147483648 / t}')$(before o "$cm")"

# ---- the dupe check, whole process, against jdupes -r
echo "compare: dupes" >&2
printf 'show AddFolderForm\nset AddFolderForm.dirbox1 %s\nset AddFolderForm.wildcard *\nclick AddFolderForm.AddButton\nclick DupeCheckButton\nprint status\n' \
  "$W/dupes" >"$W/dupes_script"
j=(); d=(); o=()
for _ in $(seq "$rounds"); do
  warm_bytes "$W/dupes"; j+=("$(cd "$W/cwd" && "$B/timeit" "$drive" --startup-dir "$W/sd" --mount "$W/dupes=3" "$W/dupes_script")")
  if [ -n "$base" ]; then
    warm_bytes "$W/dupes"; o+=("$(cd "$W/cwd" && "$B/timeit" "$bdrive" --startup-dir "$W/sd" --mount "$W/dupes=3" "$W/dupes_script")")
  fi
  warm_bytes "$W/dupes"; d+=("$("$B/timeit" jdupes -r -q "$W/dupes")")
done
jm=$(printf '%s\n' "${j[@]}" | median); dm=$(printf '%s\n' "${d[@]}" | median)
row "Dupe check 20k files, 700 MB, whole process" "$jm" "$dm" "$(ratio "$jm" "$dm")" "vs jdupes -r$(before o "$dm")"

# ---- memory: the driver holding 200,000 files with the preview filled
echo "compare: memory" >&2
python3 "$here/gen_data.py" tree "$W/t200" 10000 20
sync
printf 'show AddFolderForm\nset AddFolderForm.dirbox1 %s\nclick AddFolderForm.AddButton\nset ConvType 0\nset ConvText1 x_\nclick AddQueueButton\npage TabSheet3\nprint statsProcessed\n' \
  "$W/t200" >"$W/mem_script"
peak() {
  (cd "$W/cwd" && /usr/bin/time -f '%M' -o "$W/rss" "$1" --startup-dir "$W/sd" --mount "$W/t200=3" "$W/mem_script" >"$W/mem_out")
  grep -qx 200000 "$W/mem_out" || { echo "compare: the preview did not hold 200,000 files" >&2; exit 1; }
  awk '{printf "%.1f", $1 / 1024}' "$W/rss"
}
m=(); o=()
for _ in 1 2 3; do
  m+=("$(peak "$drive")")
  if [ -n "$base" ]; then o+=("$(peak "$bdrive")"); fi
done
mm=$(printf '%s\n' "${m[@]}" | median)
row "Memory peak, driver, 200k files, preview" "${mm}MB" "80MB" "$(ratio "$mm" 80)" "of the limit$(before o 80)"
# What the window holds once the preview is filled (the allocator's free memory given
# back), beside the peak on the way there.
m=(); o=()
for _ in 1 2 3; do
  read -r held _ count < <("$phase" memory "$W/sd/" "$W/t200")
  [ "$count" = 200000 ] || { echo "compare: the window did not hold 200,000 files" >&2; exit 1; }
  m+=("$held")
  if [ -n "$base" ]; then read -r held _ _ < <("$bphase" memory "$W/sd/" "$W/t200"); o+=("$held"); fi
done
mm=$(printf '%s\n' "${m[@]}" | median)
row "Memory held, 200k files, preview filled" "${mm}MB" "80MB" "$(ratio "$mm" 80)" "of the limit$(before o 80)"

# ---- the desktop program's grids under the offscreen platform
if [ -x "$qtbench" ]; then
  echo "compare: desktop" >&2
  declare -A worst=()
  for _ in 1 2 3; do
    while read -r step ms; do
      if [ -z "${worst[$step]:-}" ] || awk -v a="$ms" -v b="${worst[$step]}" 'BEGIN {exit !(a > b)}'; then worst[$step]=$ms; fi
    done < <(QT_QPA_PLATFORM=offscreen "$qtbench" "$W/t200" 2>/dev/null)
  done
  for step in refresh scroll-to-end scroll-to-top preview-fill preview-scroll-to-end; do
    row "Desktop, 200k files, worst of 3: $step" "${worst[$step]}ms" "100ms" "$(ratio "${worst[$step]}" 100)" "of the limit"
  done
  row "  (the scan with the views, for reference)" "${worst[scan-with-views]}ms" "" "" ""
fi

printf '\n%-44s %10s %10s %7s\n' "work" "jovaro" "peer" "ratio"
printf '%s\n' "${rows[@]}"
