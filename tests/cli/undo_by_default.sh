# An applied run keeps an undo record whether the undo folder was there or not: it is
# made when missing, --no-undo keeps none, and a folder that cannot be made renames
# nothing. A dry run makes nothing. The undo names each skipped file where it is.
source "$(dirname "$0")/lib.sh"
rm -r "$T/prog/JOV-Undo"
mkdir d
echo 1 >d/a.txt
echo 2 >d/b.txt

run rename --prefix p_ d
[ -e "$T/prog/JOV-Undo" ] || note "a dry run makes no undo folder"
run rename --prefix p_ --apply d
ls "$T/prog/JOV-Undo" | normalize >>"$T/actual"
run rename --prefix q_ --no-undo --apply d
run records
files d
expect <<'END'
$ jovaro-cli rename --prefix p_ d
d/a.txt -> d/p_a.txt
d/b.txt -> d/p_b.txt
--- stderr
jovaro-cli: 2 of 2 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
# a dry run makes no undo folder
$ jovaro-cli rename --prefix p_ --apply d
d/a.txt -> d/p_a.txt
d/b.txt -> d/p_b.txt
--- stderr
jovaro-cli: made the undo folder $T/prog/JOV-Undo
jovaro-cli: 2 of 2 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
STAMP.JVJ
STAMP.JVU
$ jovaro-cli rename --prefix q_ --no-undo --apply d
d/p_a.txt -> d/q_p_a.txt
d/p_b.txt -> d/q_p_b.txt
--- stderr
jovaro-cli: 2 of 2 files renamed; no undo record (--no-undo)
--- exit 0
$ jovaro-cli records
1	TIME	2	STAMP.JVU
--- stderr
--- exit 0
= q_p_a.txt: 1
= q_p_b.txt: 2
END

note "the record of the first run: one file is back under its old name already, one is gone"
mv d/q_p_a.txt d/a.txt
rm d/q_p_b.txt
run undo
expect <<'END'
# the record of the first run: one file is back under its old name already, one is gone
$ jovaro-cli undo
--- stderr
jovaro-cli: skip: $T/w/d/p_b.txt: neither the new nor the old name exists
jovaro-cli: skip: $T/w/d/a.txt: the file has its old name already
jovaro-cli: 0 files would be renamed back, 1 would be left alone; dry run, nothing renamed (--apply renames)
--- exit 1
END

note "no undo folder can be made where a file has its name: nothing is renamed"
rm -r "$T/prog/JOV-Undo"
: >"$T/prog/JOV-Undo"
run rename --prefix z_ --apply d
run rename --prefix z_ --apply --no-undo -q d
files d
expect <<'END'
# no undo folder can be made where a file has its name: nothing is renamed
$ jovaro-cli rename --prefix z_ --apply d
--- stderr
jovaro-cli: cannot make the undo folder $T/prog/JOV-Undo: File exists; nothing renamed (--no-undo renames without an undo record)
--- exit 1
$ jovaro-cli rename --prefix z_ --apply --no-undo -q d
d/a.txt -> d/z_a.txt
--- stderr
--- exit 0
= z_a.txt: 1
END
