# With --apply the undo record is begun while the plan is checked: a run the check
# refuses, or one with nothing to rename, leaves nothing in the undo folder, and a
# record that cannot be written whole stops the run before any rename with nothing
# left behind.
source "$(dirname "$0")/lib.sh"
mkdir d
# Enough files for a record written in several pieces.
for i in $(seq 1000 2999); do echo "$i" >"d/f$i.txt"; done
echo taken >d/g1500.txt
undo_folder() { ls -A "$T/prog/JOV-Undo" >>"$T/actual"; }

note a name that exists already
run rename --quiet --replace f g --apply d
undo_folder
note nothing to rename
run rename --replace zz yy --apply d
undo_folder
rm d/g1500.txt
expect <<'END'
# a name that exists already
$ jovaro-cli rename --quiet --replace f g --apply d
--- stderr
jovaro-cli: conflict: d/f1500.txt -> d/g1500.txt: the new name exists already
--- exit 1
# nothing to rename
$ jovaro-cli rename --replace zz yy --apply d
--- stderr
jovaro-cli: nothing to rename in 2001 files
--- exit 0
END

note a record that grows beyond what a file may hold here
# SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead.
(
  trap '' XFSZ
  ulimit -f 300
  run rename --quiet --replace f g --apply d
)
undo_folder
ls d | sed -n '1p;$p' >>"$T/actual"
expect <<'END'
# a record that grows beyond what a file may hold here
$ jovaro-cli rename --quiet --replace f g --apply d
--- stderr
jovaro-cli: I/O error 27
--- exit 1
f1000.txt
f2999.txt
END
