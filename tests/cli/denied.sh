# A folder the user cannot write is found by the check, before the first rename: the
# batch is refused whole with a message naming the file, and every file keeps its name.
# Run as an ordinary user: root may write into any folder.
source "$(dirname "$0")/lib.sh"
command -v setpriv >/dev/null || { echo "skipped: setpriv is missing"; exit 0; }
chmod 755 "$T" "$T/w"
chmod 777 "$T/prog"
chmod 777 "$T/prog/JOV-Undo"
mkdir -p d/locked
echo a >d/a.txt
echo b >d/locked/b.txt
chmod 777 d
chmod 555 d/locked
as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
as_user "$CLI" rename --prefix x_ --apply -r d >"$T/.out" 2>"$T/.err" && rc=0 || rc=$?
{ cat "$T/.out"; echo "--- stderr"; normalize <"$T/.err"; echo "--- exit $rc"; } >>"$T/actual"
files d
expect <<'END'
--- stderr
jovaro-cli: conflict: d/locked/b.txt -> d/locked/x_b.txt: the folder cannot be written
jovaro-cli: 1 conflict: nothing renamed
--- exit 1
= a.txt: a
= locked/b.txt: b
END
