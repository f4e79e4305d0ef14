# Paths from a pipe: --files-from - (one a line, or NUL-separated with -0) adds them to
# the command line's paths as one batch with one check and one undo record. Output
# that cannot be written ends the command with a write error and exit code 1.
source "$(dirname "$0")/lib.sh"
mkdir -p d/sub
for f in "a b.txt" "sub/c.txt" $'new\nline.txt' README; do echo x >"d/$f"; done

find d -type f -name '*.txt' -print0 | LC_ALL=C sort -z >"$T/list0"
run_in rename --prefix p_ --files-from - -0 --apply <"$T/list0"
run records
find d -type f -name 'p_*' ! -name '*line*' | LC_ALL=C sort >"$T/list"
run_in rename --replace p_ q_ --files-from - d/README <"$T/list"
note "two files to one name from the pipe: the one check refuses the batch"
printf 'd/p_a b.txt\0d/p_new\nline.txt\0' >"$T/two"
run rename --replace 'p_a b' x --replace $'p_new\nline' x --files-from "$T/two" -0
rm d/p_new*line.txt
run rename --prefix p_ --files-from "$T/none"
run dupes --files-from -
files d
expect <<'END'
$ jovaro-cli rename --prefix p_ --files-from - -0 --apply
d/a b.txt\0d/p_a b.txt\0d/new
line.txt\0d/p_new
line.txt\0d/sub/c.txt\0d/sub/p_c.txt\0--- stderr
jovaro-cli: 3 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
$ jovaro-cli records
1	TIME	3	STAMP.JVU
--- stderr
--- exit 0
$ jovaro-cli rename --replace p_ q_ --files-from - d/README
d/p_a b.txt -> d/q_a b.txt
d/sub/p_c.txt -> d/sub/q_c.txt
--- stderr
jovaro-cli: 2 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
# two files to one name from the pipe: the one check refuses the batch
$ jovaro-cli rename --replace p_a\ b x --replace $'p_new\nline' x --files-from $T/two -0
--- stderr
jovaro-cli: conflict: d/p_a b.txt -> d/x.txt: another file of the run gets the same name
jovaro-cli: conflict: d/p_new
line.txt -> d/x.txt: another file of the run gets the same name (so does d/p_a b.txt)
jovaro-cli: 2 conflicts: nothing renamed
--- exit 1
$ jovaro-cli rename --prefix p_ --files-from $T/none
--- stderr
jovaro-cli: $T/none: File not found; nothing done
--- exit 1
$ jovaro-cli dupes --files-from -
--- stderr
--- exit 0
= README: x
= p_a b.txt: x
= sub/p_c.txt: x
END

note "standard output that cannot be written: the run is done, the exit code says the output is lost"
run_out() {
  local rc=0
  "$CLI" "$@" >/dev/full 2>"$T/.err" || rc=$?
  { printf '$ jovaro-cli'; printf ' %q' "$@"; echo " >/dev/full"; normalize <"$T/.err"; echo "--- exit $rc"; } >>"$T/actual"
}
run_out rename --prefix r_ d/README
run_out rename --prefix r_ --apply d/README
run_out records
run_out --version
files d
expect <<'END'
# standard output that cannot be written: the run is done, the exit code says the output is lost
$ jovaro-cli rename --prefix r_ d/README >/dev/full
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
jovaro-cli: write error: No space left on device
--- exit 1
$ jovaro-cli rename --prefix r_ --apply d/README >/dev/full
jovaro-cli: 1 of 1 file renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
jovaro-cli: write error: No space left on device
--- exit 1
$ jovaro-cli records >/dev/full
jovaro-cli: write error: No space left on device
--- exit 1
$ jovaro-cli --version >/dev/full
jovaro-cli: write error: No space left on device
--- exit 1
= p_a b.txt: x
= r_README: x
= sub/p_c.txt: x
END
