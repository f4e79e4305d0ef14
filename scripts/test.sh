#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds and runs every test: the normal build, the
# sanitizer build, the build without Qt, the threaded tests under the thread sanitizer,
# the format check and a short fuzz run. The
# normal build's suite runs a second time under a Greek locale, and the build without
# Qt under a Russian one, so that no test leans on the locale it happens to run in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
# in_locale LOCALE command...: runs the command with LANG set and no LC_* override.
in_locale() {
  local l=$1
  shift
  env -u LC_ALL -u LC_CTYPE -u LC_COLLATE -u LC_MESSAGES LANG="$l" "$@"
}

for preset in default asan noqt; do
  echo "== $preset"
  bash scripts/drop-stale-build.sh "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  if [ "$preset" = noqt ]; then
    in_locale ru_RU.UTF-8 ctest --preset "$preset" -j"$jobs"
  else
    ctest --preset "$preset" -j"$jobs"
  fi
  if [ "$preset" = default ]; then
    echo "== default under el_GR.UTF-8"
    in_locale el_GR.UTF-8 ctest --preset "$preset" -j"$jobs"
  fi
done

# The tests that split their work over threads, forced to at their small sizes. The
# sanitizer maps its shadow memory at fixed places: no address randomisation.
echo "== tsan (threaded tests)"
bash scripts/drop-stale-build.sh tsan
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs"
setarch "$(uname -m)" -R ctest --preset tsan -j"$jobs"

# The build of the README, as a user or a distribution makes it: no preset, no test,
# the compiler's own warnings; not one of them may come from our code.
echo "== plain Release build"
rm -rf build/release
cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release --parallel "$jobs" 2>&1 | tee build/release/build.log
if grep -q 'warning:' build/release/build.log; then
  echo "plain Release build: the compiler warned (see build/release/build.log)" >&2
  exit 1
fi

echo "== install"
dest=$(mktemp -d)
DESTDIR="$dest" cmake --install build/release --prefix /usr >/dev/null
for f in usr/bin/jovaro usr/bin/jovaro-drive usr/bin/jovaro-cli usr/share/icons/hicolor/scalable/apps/jovaro.svg \
  usr/share/icons/hicolor/48x48/apps/jovaro.png usr/share/man/man1/jovaro.1 usr/share/man/man1/jovaro-drive.1 \
  usr/share/man/man1/jovaro-cli.1 usr/share/bash-completion/completions/jovaro-cli \
  usr/share/applications/org.jovaro.jovaro.desktop usr/share/metainfo/org.jovaro.jovaro.metainfo.xml; do
  [ -f "$dest/$f" ] || { echo "install: $f is missing" >&2; exit 1; }
done
desktop-file-validate "$dest/usr/share/applications/org.jovaro.jovaro.desktop"
# Even a pedantic hint fails: appstreamcli itself passes those.
appstream=$(appstreamcli validate --pedantic --no-net "$dest/usr/share/metainfo/org.jovaro.jovaro.metainfo.xml")
echo "$appstream"
if grep -qE '^[EWIP]: ' <<<"$appstream"; then
  echo "install: the metainfo is not clean under appstreamcli validate --pedantic" >&2
  exit 1
fi
rm -rf "$dest"

echo "== desktop program under Xvfb"
bash scripts/live-test.sh build/default

echo "== benchmark peers (built, not run)"
BUILD_ONLY=1 bash bench/compare.sh build/default

echo "== format"
bash scripts/check-format.sh

echo "== layers"
bash scripts/check-layers.sh

echo "== clang-tidy"
bash scripts/check-tidy.sh build/default

echo "== fuzz"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} bash scripts/fuzz-smoke.sh
