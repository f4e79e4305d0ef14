# A rename the system refuses half-way stops the run with a message naming the file;
# what was renamed before it stays renamed and is in the undo record, the rest keeps
# its names. Run as an ordinary user: root may write into any folder.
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
d/a.txt -> d/x_a.txt
--- stderr
jovaro-cli: cannot rename d/locked/b.txt to d/locked/x_b.txt: the rename failed; the files after it were not renamed
jovaro-cli: 1 of 2 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 1
= locked/b.txt: b
= x_a.txt: a
END
