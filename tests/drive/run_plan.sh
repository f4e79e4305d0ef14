# A run as one plan: test mode reports every conflict, the Preview page marks the rows
# in conflict, swaps, cycles and chains are renamed safely, and a run can be undone and
# the undo undone again.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C
mkdir -p "$T/m" "$T/s" "$T/sd/JOV-Undo"
for f in a b c d; do echo "$f" >"$T/m/$f.mp3"; done
echo "keep" >"$T/m/x.mp3"
stamps() { sed -E 's/[0-9]{8}-[0-9]{6}(_[0-9]{3})?\.JVU/STAMP.JVU/g'; }
contents() { for f in "$@"; do printf '%s=%s\n' "$(basename "$f")" "$(cat "$f")"; done; }

# Two files to one name and a name that exists: test mode names them all.
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3 $T/m/c.mp3 $T/m/d.mp3
click AddFilesButton
set ConvType 3
set ConvText1 abc
set ConvText2 yyx
click AddQueueButton
click debugclear
click gobutton
print dbug
print status
page TabSheet3
print FilesPreview marked
print statsChanged
EOF
ls "$T/m" >>"$T/actual"
expect <<'EOF'
Processing 4 files!
Creating UNDO record: 
[!] UNDO session: $T/sd/JOV-Undo/STAMP.JVU
Applying changes:
[#] Conflict: "$T/m/a.mp3" and "$T/m/b.mp3" would both be renamed to "$T/m/y.mp3"
[#] Conflict: "$T/m/c.mp3" would be renamed to "$T/m/x.mp3", which exists already
Done!
panel 1: 4 files / 0K
panel 2: 1 filter
panel 3: [!] Check debug info: 3 errors!
0|a.mp3|* y.mp3|
1|b.mp3|* y.mp3|
2|c.mp3|* x.mp3|
3
a.mp3
b.mp3
c.mp3
d.mp3
x.mp3
EOF

# A swap, a 3-cycle and a chain in list order, renamed for real (the character
# mapping runs through its set in order, so a spare letter makes the swap).
rm -f "$T/m"/*
for f in a b; do echo "$f" >"$T/m/$f.mp3"; done
for f in a b c; do echo "$f" >"$T/s/$f.txt"; done
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3
click AddFilesButton
set ConvType 3
set ConvText1 abz
set ConvText2 zab
click AddQueueButton
click debugclear
set renchk 1
click gobutton
print status
click ClearListButton
click ClearQueueButton
answer OpenDialog1 $T/s/a.txt $T/s/b.txt $T/s/c.txt
click AddFilesButton
set ConvType 3
set ConvText1 acbz
set ConvText2 zacb
click AddQueueButton
set renchk 1
click gobutton
print status
print dbug
EOF
contents "$T/m"/* "$T/s"/* >>"$T/actual"
ls -A "$T/m" "$T/s" | grep -c JOV >>"$T/actual" || true
expect <<'EOF'
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: [!] Everything OK.
panel 1: 3 files / 0K
panel 2: 1 filter
panel 3: [!] Everything OK.
Processing 2 files!
Creating UNDO record: 
[!] UNDO session: $T/sd/JOV-Undo/STAMP.JVU
Applying changes:
Done!
[D] Cleared file list.
[i] aligned (0vs2) - Worry not :)
convq capacity is 1
[i] Added 3 files: a.txt ... c.txt
Processing 3 files!
Creating UNDO record: 
[!] UNDO session: $T/sd/JOV-Undo/STAMP.JVU
Applying changes:
Done!
a.mp3=b
b.mp3=a
a.txt=c
b.txt=a
c.txt=b
0
EOF

rm -rf "$T/m" "$T/s" "$T/sd/JOV-Undo"/*
mkdir -p "$T/m"
for f in a b; do echo "$f" >"$T/m/$f.mp3"; done
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3
click AddFilesButton
set ConvType 3
set ConvText1 ba
set ConvText2 cb
click AddQueueButton
set renchk 1
click gobutton
print status
EOF
contents "$T/m"/* >>"$T/actual"
expect <<'EOF'
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: [!] Everything OK.
b.mp3=a
c.mp3=b
EOF

# Run, undo, undo of the undo; a test run's record undoes nothing.
rm -rf "$T/m" "$T/sd/JOV-Undo"/*
mkdir -p "$T/m"
for f in a b c; do echo "$f" >"$T/m/$f.mp3"; done
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3 $T/m/c.mp3
click AddFilesButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
click gobutton
EOF
drive >>"$T/actual" <<EOF
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3
click AddFilesButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
set renchk 1
click gobutton
click UndoRunButton
page TabSheet4
click debugclear
select undo 1 1
click UndoRunButton
print status
select undo 2 2
click UndoRunButton
print status
print dbug
EOF
ls "$T/m" >>"$T/actual"
drive >>"$T/actual" <<EOF
page TabSheet4
print undo
select undo 3 3
click UndoRunButton
print status
EOF
ls "$T/m" >>"$T/actual"
stamps <"$T/actual" | sed -E 's/\|[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}\|/|DATE|/' >"$T/actual.s"
mv "$T/actual.s" "$T/actual"
expect <<'EOF'
box Error: Select the run to undo in the list first!
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: [!] A test run: nothing to undo.
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: [!] Undo: 2 renamed back, 0 skipped, 0 left alone.
Undoing STAMP.JVU:
[!] STAMP.JVU is the record of a test run: nothing to undo.
Undoing STAMP.JVU:
Creating UNDO record: 
[!] UNDO session: $T/sd/JOV-Undo/STAMP.JVU
[i] Renamed back "$T/m/x_b.mp3" to "$T/m/b.mp3"
[i] Renamed back "$T/m/x_a.mp3" to "$T/m/a.mp3"
Done!
Processing STAMP.JVU
Processing STAMP.JVU
Processing STAMP.JVU
a.mp3
b.mp3
c.mp3
0|No|Date / Time|Files
1|1|DATE|3
2|2|DATE|2
3|3|DATE|2
4|||
panel 1: No files 
panel 2: No filters
panel 3: [!] Undo: 2 renamed back, 0 skipped, 0 left alone.
c.mp3
x_a.mp3
x_b.mp3
EOF
