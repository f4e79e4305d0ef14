# The desktop program and the command line share the undo folder: each lists and
# undoes the other's runs.
source "$(dirname "$0")/lib.sh"
[ -x "$DRIVE" ] || { echo "jovaro-drive is needed" >&2; exit 1; }
mkdir d
for f in a b; do echo "$f" >"d/$f.mp3"; done

note "a run of the desktop program, undone by the command line"
"$DRIVE" --startup-dir "$T/prog" >/dev/null <<EOF2
answer OpenDialog1 $T/w/d/a.mp3 $T/w/d/b.mp3
click AddFilesButton
set ConvType 0
set ConvText1 desk_
click AddQueueButton
set renchk 1
click gobutton
EOF2
files d
run records
run undo --apply
files d
expect <<'END'
# a run of the desktop program, undone by the command line
= desk_a.mp3: a
= desk_b.mp3: b
$ jovaro-cli records
1	TIME	2	STAMP.JVU
--- stderr
--- exit 0
$ jovaro-cli undo --apply
$T/w/d/desk_b.mp3 -> $T/w/d/b.mp3
$T/w/d/desk_a.mp3 -> $T/w/d/a.mp3
--- stderr
jovaro-cli: 2 files renamed back, 0 left alone; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a.mp3: a
= b.mp3: b
END

note "a run of the command line on the desktop program's Undo page, and undone there too"
run rename --suffix _cli --apply d
"$DRIVE" --startup-dir "$T/prog" <<EOF2 | normalize >>"$T/actual"
page TabSheet4
print undo
select undo 3 3
click UndoRunButton
print status
EOF2
files d
expect <<'END'
# a run of the command line on the desktop program's Undo page, and undone there too
$ jovaro-cli rename --suffix _cli --apply d
d/a.mp3 -> d/a_cli.mp3
d/b.mp3 -> d/b_cli.mp3
--- stderr
jovaro-cli: 2 of 2 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
0|No|Date / Time|Files
1|1|TIME|2
2|2|TIME|2
3|3|TIME|2
4|||
panel 1: No files 
panel 2: No filters
panel 3: [!] Undo: 2 renamed back, 0 skipped, 0 left alone.
= a.mp3: a
= b.mp3: b
END
