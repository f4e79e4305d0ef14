# The Process command: refusals, test mode, real renames on disk, a case-only change,
# a target that exists, and files that do not lie on a fixed disk.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m" "$T/usb" "$T/late"
for f in a b c; do echo "$f" >"$T/m/$f.mp3"; done
echo "keep me" >"$T/m/x_b.mp3"
echo u >"$T/usb/u.mp3"
echo l >"$T/late/l.mp3"

# Nothing to process, then a test run with one file on a removable mount.
drive --mount "$T/usb=2" >"$T/actual" <<EOF
click debugclear
set renchk 1
click gobutton
print renchk
answer OpenDialog1 $T/m/a.mp3
click AddFilesButton
click gobutton
click debugclear
set ConvType 5
set ConvText1 2
click AddQueueButton
mount $T/usb 3
answer OpenDialog1 $T/usb/u.mp3 $T/m/c.mp3
click AddFilesButton
click gobutton
print fnamelist
print NewNameList
print RunStats
print status
print dbug
EOF
ls "$T/m" >>"$T/actual"
expect <<'EOF'
box Error: Both filters and files to process must be specified!
0
box Error: Both filters and files to process must be specified!
0|1|$T/m/a.mp3
1|2|$T/m/c.mp3
A.MP3
C.MP3
processed 2, changed 2, remained same 0, read-only 0
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: [!] Everything OK.
[i] Added 2 files: u.mp3 ... c.mp3
[i] aligned (2vs3) - Worry not :)
Processing 2 valid files out of 3!
Creating UNDO record: 
[!] This run keeps no UNDO record: the folder $T/sd/JOV-Undo does not exist ("Enable Undo database" makes it).
Applying changes:
Done!
a.mp3
b.mp3
c.mp3
x_b.mp3
EOF

# A real run: a prefix, a target that exists already, the files after it untouched.
drive >"$T/actual" <<EOF
set cfgUpdateFList 1
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3 $T/m/c.mp3
click AddFilesButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
click debugclear
set renchk 1
click gobutton
print dbug
print status
print renchk
print FileList
EOF
ls "$T/m" >>"$T/actual"
cat "$T/m/x_b.mp3" >>"$T/actual"
expect <<'EOF'
Processing 3 files!
Creating UNDO record: 
[!] This run keeps no UNDO record: the folder $T/sd/JOV-Undo does not exist ("Enable Undo database" makes it).
Applying changes:
[#] Cannot rename "
b.mp3" to "
x_b.mp3".
Done!
panel 1: 3 files / 0K
panel 2: 1 filter
panel 3: [#] Stopped at "b.mp3" (file 2 of 3): the new name exists already
0
$T/m/x_a.mp3
$T/m/b.mp3
$T/m/c.mp3
b.mp3
c.mp3
x_a.mp3
x_b.mp3
keep me
EOF

# A change of letter case alone, and a filter that leaves a name as it is.
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/x_a.mp3 $T/m/c.mp3
click AddFilesButton
set ConvType 5
set ConvText1 3
click AddQueueButton
set ConvType 2
set ConvText1 C
set ConvText2 c
click AddQueueButton
click debugclear
set renchk 1
click gobutton
print NewNameList
print dbug
print status
EOF
ls "$T/m" >>"$T/actual"
cat "$T/m/X_a.mp3" >>"$T/actual"
expect <<'EOF'
X_a.mp3
c.mp3
Processing 2 files!
Creating UNDO record: 
[!] This run keeps no UNDO record: the folder $T/sd/JOV-Undo does not exist ("Enable Undo database" makes it).
Applying changes:
Done!
panel 1: 2 files / 0K
panel 2: 2 filters
panel 3: [!] Everything OK.
X_a.mp3
b.mp3
c.mp3
x_b.mp3
a
EOF

# Every file on mounts that are not fixed disks: all dropped, the run refused.
drive --mount "$T/usb=4" >"$T/actual" <<EOF
answer OpenDialog1 $T/late/l.mp3
click AddFilesButton
mount $T/late 3
set ConvType 8
click AddQueueButton
click debugclear
click gobutton
print fnamelist
print status
print dbug
EOF
expect <<'EOF'
box Error: Both filters and files to process must be specified!
0|1|$T/late/l.mp3
panel 1: No files 
panel 2: 1 filter
panel 3: 
[i] aligned (0vs1) - Worry not :)
Error! No files and/or filters to process!
[i] aligned (0vs1) - Worry not :)
EOF

# With the debug output off the status bar still names the file the run stopped at.
mkdir -p "$T/q"
echo a >"$T/q/a.mp3"
echo taken >"$T/q/x_a.mp3"
drive >"$T/actual" <<EOF
set cfgDebug 0
click debugclear
answer OpenDialog1 $T/q/a.mp3
click AddFilesButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
set renchk 1
click gobutton
print status
print dbug
EOF
cat "$T/q/x_a.mp3" >>"$T/actual"
expect <<'EOF'
panel 1: 1 file, 0K
panel 2: 1 filter
panel 3: [#] Stopped at "a.mp3" (file 1 of 1): the new name exists already
taken
EOF
