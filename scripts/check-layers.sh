#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of src/ includes a header of a folder its own may not use. The
# layers, from the bottom: base; platform; the subsystems (filters, filters/tag, crc32,
# undodb, config, queue, filelist, dupes) and the window controls' state; core; the
# forms (mainwindow); the programs (drive, qt, cli). A folder uses only folders below
# it, and among the subsystems only those named here. Only qt includes Qt headers.
# A header of another folder must also be one its library exports: one of the file
# set HEADERS in that folder's CMakeLists.txt. Every file of a folder is named in its
# CMakeLists.txt, an exported header includes no private header of its folder, and
# each target links exactly the libraries of the folders its files include. The tests,
# benchmarks and fuzz targets may include private headers.
set -euo pipefail
cd "$(dirname "$0")/.."

subsystems="filters filters/tag crc32 undodb config queue filelist dupes"
declare -A may=(
  [base]=""
  [platform]="base"
  [controls]="base"
  [filters]="base platform"
  [filters/tag]="base platform filters"
  [crc32]="base platform"
  [undodb]="base platform"
  [config]="base platform"
  [queue]="base platform filters"
  [filelist]="base platform filters controls"
  [dupes]="base platform crc32"
  [core]="base platform $subsystems"
  [mainwindow]="base platform controls $subsystems core"
  [drive]="base platform controls $subsystems core mainwindow"
  [cli]="base platform $subsystems core"
  [qt]="base platform controls $subsystems core mainwindow"
)

bad=0

# The headers a folder exports: the words ending in .h of its "PUBLIC FILE_SET HEADERS"
# lists, up to the closing parenthesis.
declare -A exports=()
for folder in "${!may[@]}"; do
  cmake=src/$folder/CMakeLists.txt
  [ -f "$cmake" ] || continue
  list=$(tr '\n' ' ' <"$cmake" | grep -oE 'PUBLIC FILE_SET HEADERS[^)]*' | grep -oE '[A-Za-z0-9_]+\.h' || true)
  exports[$folder]=" $(echo $list) "
  for h in $list; do
    if [ ! -f "src/$folder/$h" ]; then
      echo "$cmake: exports $h, which is not in src/$folder" >&2
      bad=1
    fi
  done
done

while IFS= read -r file; do
  folder=${file#src/}
  folder=${folder%/*}
  if [ -z "${may[$folder]+set}" ]; then
    echo "$file: the folder $folder has no place in the layers of scripts/check-layers.sh" >&2
    bad=1
    continue
  fi
  allowed=" $folder ${may[$folder]} "
  name=${file##*/}
  if ! grep -qE "(^|[[:space:]])${name//./\\.}([[:space:])]|\$)" "src/$folder/CMakeLists.txt" 2>/dev/null; then
    echo "$file: not named in src/$folder/CMakeLists.txt" >&2
    bad=1
  fi
  exported=0
  [[ ${exports[$folder]-} == *" $name "* ]] && exported=1
  while IFS= read -r hit; do
    line=${hit%%:*}
    [[ $hit =~ \"([^\"]*)\" ]] || continue
    header=${BASH_REMATCH[1]}
    case $header in */*) ;; *) continue ;; esac  # a header beside the file
    # The folder a header belongs to: filters/tag/x.h is of filters/tag, core/x.h of core.
    used=${header%/*}
    [ -n "${may[$used]+set}" ] || used=${header%%/*}
    [ -n "${may[$used]+set}" ] || continue  # not one of ours
    if [[ $allowed != *" $used "* ]]; then
      echo "$file:$line: $folder may not include $header" >&2
      bad=1
    elif [ "$used" != "$folder" ] || [ "$exported" = 1 ]; then
      # Another folder's header, or one an exported header of this folder includes.
      if [[ ${exports[$used]-} != *" ${header##*/} "* ]]; then
        if [ "$used" = "$folder" ]; then
          echo "$file:$line: an exported header includes the private header $header" >&2
        else
          echo "$file:$line: $header is private to $used (not in its PUBLIC FILE_SET HEADERS)" >&2
        fi
        bad=1
      fi
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  if [ "$folder" != qt ]; then
    while IFS= read -r hit; do
      echo "$file:${hit%%:*}: only src/qt includes Qt headers" >&2
      bad=1
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]|qt[a-z]*/)' "$file" || true)
  fi
done < <(git ls-files 'src/*.cpp' 'src/*.h')

# Each target of src/ links exactly the libraries of the other folders its files
# include (for a program, its own folder's too): its sources and, for a folder's
# library, the headers it exports. A folder's library is the one its CMakeLists.txt
# adds.
owner_of() {  # the folder of one of our headers, or nothing
  local used=${1%/*}
  [ -n "${may[$used]+set}" ] || used=${1%%/*}
  [ -n "${may[$used]+set}" ] && echo "$used"
}
declare -A libof=() flat=()
for folder in "${!may[@]}"; do
  cmake=src/$folder/CMakeLists.txt
  [ -f "$cmake" ] || continue
  # Comments out, one line: a call is read up to its closing parenthesis.
  flat[$folder]=$(sed -E 's/(^|[[:space:]])#.*$//' "$cmake" | tr '\n' ' ')
  lib=$(grep -oE 'add_library\([A-Za-z0-9_-]+' <<<"${flat[$folder]}" | head -n 1 || true)
  [ -n "$lib" ] && libof[$folder]=${lib#add_library(}
done
for folder in "${!flat[@]}"; do
  while IFS= read -r call; do
    read -r -a words <<<"${call#*(}"
    target=${words[0]}
    files=()
    for w in "${words[@]:1}"; do
      w=${w%)}
      [[ $w =~ ^[A-Za-z0-9_]+\.(cpp|h)$ ]] && [ -f "src/$folder/$w" ] && files+=("src/$folder/$w")
    done
    if [ "$target" = "${libof[$folder]-}" ]; then
      for h in ${exports[$folder]-}; do files+=("src/$folder/$h"); done
    fi
    [ "${#files[@]}" -gt 0 ] || continue
    needed=" "
    while IFS= read -r header; do
      used=$(owner_of "$header") || continue
      lib=${libof[$used]-}
      [ -n "$lib" ] && [ "$lib" != "$target" ] && [[ $needed != *" $lib "* ]] && needed+="$lib "
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*\/[^"]*)".*/\1/p' "${files[@]}" | sort -u)
    linked=" "
    while IFS= read -r link; do
      read -r -a lw <<<"${link#*(}"
      for w in "${lw[@]:1}"; do
        w=${w%)}
        [[ $w =~ ^jov[a-z0-9]+$ ]] && [[ $linked != *" $w "* ]] && linked+="$w "
      done
    done < <(grep -oE "target_link_libraries\($target[[:space:]][^)]*\)" <<<"${flat[$folder]}" || true)
    for lib in $needed; do
      if [[ $linked != *" $lib "* ]]; then
        echo "src/$folder/CMakeLists.txt: $target uses $lib but does not link it" >&2
        bad=1
      fi
    done
    for lib in $linked; do
      if [[ $needed != *" $lib "* ]]; then
        echo "src/$folder/CMakeLists.txt: $target links $lib but includes none of its headers" >&2
        bad=1
      fi
    done
  done < <(grep -oE '(add_library|add_executable)\([^)]*\)' <<<"${flat[$folder]}" || true)
done

if [ "$bad" -ne 0 ]; then
  echo "check-layers: the files above cross the layers or the exports (see the README's layout)" >&2
  exit 1
fi
