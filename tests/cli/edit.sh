# edit: the names go to the editor as "NUMBER<TAB>NAME" lines and come back as the new
# names; a line that no longer matches refuses the whole edit.
source "$(dirname "$0")/lib.sh"
mkdir d
for f in a b c; do echo "$f" >"d/$f.txt"; done
# editor NAME SED-SCRIPT: an editor, $T/NAME, that runs sed on the file it is given.
editor() {
  printf '#!/bin/sh\nexec sed -i -e %q "$1"\n' "$2" >"$T/$1"
  chmod +x "$T/$1"
}
editor swap 's/^1\ta/1\tb/; s/^2\tb/2\ta/'
editor z1 's/^1\t.*/1\tz.txt/; /^3/d'
editor y1 's/^1\t.*/1\ty.txt/'

note "a swap: a dry run without a terminal, then applied"
EDITOR=$T/swap run edit d
files d
EDITOR=$T/swap run edit --apply d
files d
note "VISUAL comes before EDITOR, a line taken out leaves its file alone"
EDITOR=$T/z1 VISUAL=$T/y1 run edit --apply d
files d
note "an edit that changes nothing"
EDITOR=true run edit --apply d
expect <<'END'
# a swap: a dry run without a terminal, then applied
$ jovaro-cli edit d
d/a.txt -> d/b.txt
d/b.txt -> d/a.txt
--- stderr
jovaro-cli: 2 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
= a.txt: a
= b.txt: b
= c.txt: c
$ jovaro-cli edit --apply d
d/a.txt -> d/b.txt
d/b.txt -> d/a.txt
--- stderr
jovaro-cli: 2 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a.txt: b
= b.txt: a
= c.txt: c
# VISUAL comes before EDITOR, a line taken out leaves its file alone
$ jovaro-cli edit --apply d
d/a.txt -> d/y.txt
--- stderr
jovaro-cli: 1 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= b.txt: a
= c.txt: c
= y.txt: b
# an edit that changes nothing
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: nothing to rename in 3 files
--- exit 0
END

note "refused edits: nothing is renamed"
editor slash 's/^1\t.*/1\tsub\/x/'
editor empty 's/^1\t.*/1\t/'
editor unknown 's/^1/7/'
editor twice 's/^2/1/'
editor notab 's/^1\t/1 /'
editor exists 's/^3\t.*/3\tb.txt/'
editor dotdot 's/^3\t.*/3\t../'
for e in slash empty unknown twice notab exists dotdot; do
  EDITOR=$T/$e run edit --apply d
done
EDITOR=false run edit --apply d
files d
note "the temporary files are gone"
ls "$TMPDIR" | wc -l >>"$T/actual"
expect <<'END'
# refused edits: nothing is renamed
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: line 1: a name with "/": 1	sub/x
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: line 1: an empty name: 1	
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: line 1: does not match a listed file: 7	b.txt
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: line 2: the number is there twice: 1	c.txt
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: line 1: does not match a listed file: 1 b.txt
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: conflict: d/y.txt -> d/b.txt: the new name exists already
jovaro-cli: 1 conflict: nothing renamed
--- exit 1
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: line 3: not a file name: 3	..
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli edit --apply d
--- stderr
jovaro-cli: the editor ended with exit code 1
jovaro-cli: nothing renamed
--- exit 1
= b.txt: a
= c.txt: c
= y.txt: b
# the temporary files are gone
0
END
