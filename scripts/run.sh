#!/usr/bin/env bash
# Installs what is missing, builds the desktop program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/drop-stale-build.sh default
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target jovaro
exec build/default/src/qt/jovaro "$@"
