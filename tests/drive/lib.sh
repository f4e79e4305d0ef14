# Shared by the driver transcript tests: a scratch folder $T with a program folder
# $T/sd, the driver run on a script, and a diff against the expected transcript.
# Usage: bash TEST.sh PATH-TO-jovaro-drive
set -euo pipefail
# The transcripts hold texts of one locale (its legacy code page, collation, letter
# case): pinned here, a test may pin another after sourcing this file.
export LC_ALL=C.UTF-8
DRIVE=${1:?path to jovaro-drive}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/sd"

# Lines that depend on the machine are replaced by fixed texts; $T stands for the
# scratch folder.
normalize() {
  sed -E -e "s|$T|\$T|g" \
    -e "s/^\[D\] Running under .*/[D] Running under USER's OS on HOST/" \
    -e "s/^\[D\] Free memory: .*/[D] Free memory: N/" \
    -e "/UNDO session: /s/[0-9]{8}-[0-9]{6}(_[0-9]{3})?\.JVU/STAMP.JVU/"
}

# drive [driver options] < script > transcript (exit code appended when not 0; a run
# that hangs is ended after a minute and shows as "exit 124")
drive() {
  local rc=0
  timeout 60 "$DRIVE" --startup-dir "$T/sd" "$@" >"$T/.raw" 2>"$T/.err" || rc=$?
  normalize <"$T/.raw"
  if [ "$rc" -ne 0 ]; then
    echo "exit $rc"
    normalize <"$T/.err"
  fi
}

# expect < expected: compares with $T/actual
expect() {
  if ! diff -u - "$T/actual"; then
    echo "transcript differs from what is expected (- expected, + actual)" >&2
    exit 1
  fi
}
