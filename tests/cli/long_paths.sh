# A tree whose paths grow past the system's limit is scanned whole through its open
# folders; a file whose path is too long to be named is refused by name, the others
# are taken.
source "$(dirname "$0")/lib.sh"
long=$(printf 'n%.0s' $(seq 250))
python3 - "$long" <<'PY'
import os, sys
fd = os.open(".", os.O_RDONLY)
for level in range(18):
    if level in (0, 15, 17):
        open("f%02d.txt" % level, "w", opener=lambda p, f: os.open(p, f, dir_fd=fd)).close()
    os.mkdir(sys.argv[1], dir_fd=fd)
    nxt = os.open(sys.argv[1], os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = nxt
PY
"$CLI" rename --prefix x_ -r --mask 'f*' . >"$T/out" 2>"$T/err" && rc=0 || rc=$?
{
  echo "exit $rc"
  sed -E "s/$long/L/g" "$T/out"
  sed -E "s/$long/L/g" "$T/err" | normalize
} >>"$T/actual"
expect <<'END'
exit 1
./f00.txt -> ./x_f00.txt
./L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/f15.txt -> ./L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/x_f15.txt
jovaro-cli: ./L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/f17.txt: Invalid filename
jovaro-cli: 2 of 2 files would be renamed; dry run, nothing renamed (--apply renames)
END
