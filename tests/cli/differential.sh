# For a few hundred random names and random filter queues, the CLI's new names equal
# the desktop program's (its Preview page through the driver), byte for byte.
source "$(dirname "$0")/lib.sh"
[ -x "$DRIVE" ] || { echo "jovaro-drive is needed" >&2; exit 1; }
python3 "$HERE/differential.py" "$CLI" "$DRIVE" "$T/diff"
