#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build, the
# sanitizer build, the build without Qt, the format check and a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
for preset in default asan noqt; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done

echo "== benchmark peers (built, not run)"
BUILD_ONLY=1 bash bench/compare.sh build/default

echo "== format"
bash scripts/check-format.sh

echo "== fuzz"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} bash scripts/fuzz-smoke.sh
