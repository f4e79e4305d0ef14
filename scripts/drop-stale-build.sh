#!/usr/bin/env bash
# Removes build/PRESET when it was made with another generator than the presets'
# Ninja: CMake cannot switch the generator of a build folder.
# Usage: drop-stale-build.sh PRESET
set -euo pipefail
cache="$(dirname "$0")/../build/${1:?preset}/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
  echo "build/$1 was made with another generator: starting it afresh"
  rm -rf "$(dirname "$cache")"
fi
