#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the checks of .clang-tidy over the folders below, with the
# compile commands of a build (default: build/default); fails on any finding.
# usage: check-tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: $build/compile_commands.json is missing: configure that build first" >&2
  exit 1
fi
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
[ -n "$tidy" ] || { echo "check-tidy: clang-tidy is not installed" >&2; exit 1; }

# Every folder of the program: each function is held under the complexity threshold.
folders=(src/base src/platform src/filters src/crc32 src/undodb src/config src/queue src/controls src/filelist
  src/dupes src/core src/mainwindow src/drive src/cli src/qt)
mapfile -t files < <(git ls-files "${folders[@]/%//*.cpp}")
[ "${#files[@]}" -gt 0 ] || { echo "check-tidy: no files under ${folders[*]}" >&2; exit 1; }

# The compile commands are GCC's: clang does not know some of its warning options.
if ! printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "${TIDY_JOBS:-6}" "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
    2> >(grep -v ' warnings\? generated\.$' >&2); then
  echo "check-tidy: clang-tidy found the faults above" >&2
  exit 1
fi
