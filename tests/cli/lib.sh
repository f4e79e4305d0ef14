# Shared by the command-line tests: a scratch folder $T, the program installed as it is
# installed (the program file in its folder, here $T/prog, which holds the undo folder
# and jov.cfg), its runs written as transcripts, and a diff against the expected one.
# Usage: bash TEST.sh PATH-TO-jovaro-cli [PATH-TO-jovaro-drive]
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CLI_BUILT=${1:?path to jovaro-cli}
DRIVE=${2:-}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export LC_ALL=C.UTF-8
unset VISUAL EDITOR
mkdir -p "$T/prog/JOV-Undo" "$T/w"
cp "$CLI_BUILT" "$T/prog/jovaro-cli"
CLI="$T/prog/jovaro-cli"
export TMPDIR="$T/tmp"
mkdir -p "$TMPDIR"
cd "$T/w"

# Lines that depend on the moment: $T stands for the scratch folder, STAMP for the
# time in a record's name, TIME for a date and time.
normalize() {
  sed -E -e "s|$T|\$T|g" -e 's/[0-9]{8}-[0-9]{6}(_[0-9]{3})?\.JV([UJ])/STAMP.JV\2/g' \
    -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g'
}

# run_in ARGS...: appends the run to $T/actual: its standard output (NUL as \0), then
# "--- stderr", its standard error, then "--- exit N". Standard input is the caller's.
run_in() {
  local rc=0
  "$CLI" "$@" >"$T/.out" 2>"$T/.err" || rc=$?
  {
    {
      printf '$ jovaro-cli'
      [ "$#" -eq 0 ] || printf ' %q' "$@"
      echo
    } | normalize
    perl -pe 's/\0/\\0/g' "$T/.out" | normalize
    echo "--- stderr"
    normalize <"$T/.err"
    echo "--- exit $rc"
  } >>"$T/actual"
}

# run ARGS...: the same with nothing on standard input.
run() { run_in "$@" </dev/null; }

# files DIR: each file of DIR (and below) with its contents, one a line.
files() {
  (cd "$1" && find . -type f | LC_ALL=C sort | while read -r f; do echo "= ${f#./}: $(cat "$f")"; done) >>"$T/actual"
}

# note TEXT: a line of its own in the transcript.
note() { echo "# $*" >>"$T/actual"; }

# expect < expected: compares with $T/actual, then starts a new transcript. With
# CLI_BLESS=FILE set, the transcripts are appended to FILE instead, for a developer to
# read and take over.
expect() {
  if [ -n "${CLI_BLESS:-}" ]; then
    cat "$T/actual" >>"$CLI_BLESS"
    echo "@@@@" >>"$CLI_BLESS"
    : >"$T/actual"
    return
  fi
  if ! diff -u - "$T/actual"; then
    echo "transcript differs from what is expected (- expected, + actual)" >&2
    exit 1
  fi
  : >"$T/actual"
}
: >"$T/actual"
