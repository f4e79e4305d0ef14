# Conflicts refuse the whole run; swaps and cycles that the filters make are done
# safely; undo takes a run back from its record, and records lists them.
source "$(dirname "$0")/lib.sh"
mkdir d
for f in a.txt b.txt c.txt A.txt; do echo "$f" >"d/$f"; done

note two files to one name, and a name that exists already
run rename --replace b a --replace c A d
run rename --replace b a --replace c A --apply --json d
note "a target that the mask leaves out of the run, and a folder, are there all the same"
echo keep >d/keep.dat
mkdir d/sub.txt
run rename --case-sensitive --mask '*.txt' --replace a.txt keep.dat --replace b sub d
rm -r d/keep.dat d/sub.txt
files d
expect <<'END'
# two files to one name, and a name that exists already
$ jovaro-cli rename --replace b a --replace c A d
--- stderr
jovaro-cli: conflict: d/b.txt -> d/a.txt: the new name exists already
jovaro-cli: conflict: d/c.txt -> d/A.txt: the new name exists already
jovaro-cli: 2 conflicts: nothing renamed
--- exit 1
$ jovaro-cli rename --replace b a --replace c A --apply --json d
{"old":"d/b.txt","new":"d/a.txt","status":"conflict","reason":"the new name exists already"}
{"old":"d/c.txt","new":"d/A.txt","status":"conflict","reason":"the new name exists already"}
--- stderr
jovaro-cli: conflict: d/b.txt -> d/a.txt: the new name exists already
jovaro-cli: conflict: d/c.txt -> d/A.txt: the new name exists already
jovaro-cli: 2 conflicts: nothing renamed
--- exit 1
# a target that the mask leaves out of the run, and a folder, are there all the same
$ jovaro-cli rename --case-sensitive --mask \*.txt --replace a.txt keep.dat --replace b sub d
--- stderr
jovaro-cli: conflict: d/a.txt -> d/keep.dat: the new name exists already
jovaro-cli: conflict: d/b.txt -> d/sub.txt: the new name exists already
jovaro-cli: 2 conflicts: nothing renamed
--- exit 1
= A.txt: A.txt
= a.txt: a.txt
= b.txt: b.txt
= c.txt: c.txt
END

note a swap, then a 3-cycle, from one filter
rm d/A.txt
run rename --multi-replace 'ab#' '#ab' --apply d
files d
run rename --multi-replace 'acb#' '#acb' --apply d
files d
ls -A d >>"$T/actual"
expect <<'END'
# a swap, then a 3-cycle, from one filter
$ jovaro-cli rename --multi-replace ab# \#ab --apply d
d/a.txt -> d/b.txt
d/b.txt -> d/a.txt
--- stderr
jovaro-cli: 2 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a.txt: b.txt
= b.txt: a.txt
= c.txt: c.txt
$ jovaro-cli rename --multi-replace acb# \#acb --apply d
d/a.txt -> d/b.txt
d/b.txt -> d/c.txt
d/c.txt -> d/a.txt
--- stderr
jovaro-cli: 3 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a.txt: c.txt
= b.txt: b.txt
= c.txt: a.txt
a.txt
b.txt
c.txt
END

note the undo of the newest run, then of the one before, by name
run records
run undo
run undo --apply
files d
first=$(ls "$T/prog/JOV-Undo" | grep 'JVU$' | head -1)
run undo --apply --json "$first"
files d
run records --json
expect <<'END'
# the undo of the newest run, then of the one before, by name
$ jovaro-cli records
1	TIME	3	STAMP.JVU
2	TIME	3	STAMP.JVU
--- stderr
--- exit 0
$ jovaro-cli undo
$T/w/d/a.txt -> $T/w/d/c.txt
$T/w/d/c.txt -> $T/w/d/b.txt
$T/w/d/b.txt -> $T/w/d/a.txt
--- stderr
jovaro-cli: 3 files would be renamed back; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli undo --apply
$T/w/d/a.txt -> $T/w/d/c.txt
$T/w/d/c.txt -> $T/w/d/b.txt
$T/w/d/b.txt -> $T/w/d/a.txt
--- stderr
jovaro-cli: 3 files renamed back, 0 left alone; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a.txt: b.txt
= b.txt: a.txt
= c.txt: c.txt
$ jovaro-cli undo --apply --json STAMP.JVU
{"from":"$T/w/d/a.txt","to":"$T/w/d/b.txt","status":"undone"}
{"from":"$T/w/d/b.txt","to":"$T/w/d/a.txt","status":"undone"}
--- stderr
jovaro-cli: 2 files renamed back, 0 left alone; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a.txt: a.txt
= b.txt: b.txt
= c.txt: c.txt
$ jovaro-cli records --json
{"number":1,"record":"$T/prog/JOV-Undo/STAMP.JVU","time":"TIME","files":3}
{"number":2,"record":"$T/prog/JOV-Undo/STAMP.JVU","time":"TIME","files":3}
{"number":3,"record":"$T/prog/JOV-Undo/STAMP.JVU","time":"TIME","files":3}
{"number":4,"record":"$T/prog/JOV-Undo/STAMP.JVU","time":"TIME","files":2}
--- stderr
--- exit 0
END

note what an undo leaves alone
echo new >d/x.txt
run rename --prefix p_ --apply d/a.txt d/b.txt d/x.txt
rm d/p_b.txt
echo again >d/x.txt
run undo
run undo --apply
files d
run undo "$T/prog/JOV-Undo/none.JVU"
printf 'JVU1' >"$T/prog/JOV-Undo/99999999-999999.JVU"
run undo
expect <<'END'
# what an undo leaves alone
$ jovaro-cli rename --prefix p_ --apply d/a.txt d/b.txt d/x.txt
d/a.txt -> d/p_a.txt
d/b.txt -> d/p_b.txt
d/x.txt -> d/p_x.txt
--- stderr
jovaro-cli: 3 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
$ jovaro-cli undo
$T/w/d/p_a.txt -> $T/w/d/a.txt
--- stderr
jovaro-cli: skip: $T/w/d/p_x.txt: both the new and the old name exist: left alone
jovaro-cli: skip: $T/w/d/p_b.txt: neither the new nor the old name exists
jovaro-cli: 1 file would be renamed back, 2 would be left alone; dry run, nothing renamed (--apply renames)
--- exit 1
$ jovaro-cli undo --apply
$T/w/d/p_a.txt -> $T/w/d/a.txt
--- stderr
jovaro-cli: skip: $T/w/d/p_x.txt: both the new and the old name exist: left alone
jovaro-cli: skip: $T/w/d/p_b.txt: neither the new nor the old name exists
jovaro-cli: 1 file renamed back, 2 left alone; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 1
= a.txt: a.txt
= c.txt: c.txt
= p_x.txt: new
= x.txt: again
$ jovaro-cli undo $T/prog/JOV-Undo/none.JVU
--- stderr
jovaro-cli: $T/prog/JOV-Undo/none.JVU: File not found; nothing renamed
--- exit 1
$ jovaro-cli undo
--- stderr
jovaro-cli: $T/prog/JOV-Undo/STAMP.JVU: it is shorter than a record header; nothing renamed
--- exit 1
END
