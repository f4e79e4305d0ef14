#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that the build and the tests need, when they are missing.
set -euo pipefail

pkgs=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev libgl-dev
  libicu-dev libmount-dev libjpeg-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format
  xvfb xauth openbox xdotool wmctrl x11-utils imagemagick libxcb1-dev qt6ct
  desktop-file-utils appstream
  bash-completion
  id3
  # the main tag through TagLib; the tag tests' encoders and independent tag library
  libtag1-dev flac vorbis-tools opus-tools python3-mutagen
  libcli11-dev nlohmann-json3-dev python3
  locales
  # benchmark tools: the peers of bench/compare.sh and the profiler
  jdupes fdupes findutils rename linux-perf time
)

# The sanitizer and libFuzzer run-times come with the release's own clang version
# (14 on Debian 12, 19 on Debian 13).
clang_major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
[ -n "$clang_major" ] || clang_major=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
[ -n "$clang_major" ] && pkgs+=("libclang-rt-$clang_major-dev")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The suite runs once more under another locale; these two have their own legacy code
# pages (windows-1253, windows-1251) and letter cases.
wanted_locales=(el_GR.UTF-8 ru_RU.UTF-8)
need_gen=0
for l in "${wanted_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || need_gen=1
done
if [ "$need_gen" -eq 1 ]; then
  echo "setup: generating ${wanted_locales[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  for l in "${wanted_locales[@]}"; do
    grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi
