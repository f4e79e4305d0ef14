#!/usr/bin/env bash
# The Undo run button asks first ("answer Confirm yes|no"), and after an undo it waits
# for a record chosen again.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m" "$T/sd/JOV-Undo"
echo a >"$T/m/a.mp3"
echo b >"$T/m/b.mp3"
drive <<EOF | sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}/DATE/' >"$T/actual"
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3
click AddFilesButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
set renchk 1
click gobutton
page TabSheet4
select undo 1 1
answer Confirm no
click UndoRunButton
print status
answer Confirm yes
click UndoRunButton
print UndoRunButton enabled
answer Confirm yes
click UndoRunButton
select undo 1 1
print UndoRunButton enabled
EOF
ls "$T/m" >>"$T/actual"
expect <<'EOF'
box Confirm: Undo the run of DATE (2 files)?\nEach file of that run gets back the name it had before it. [No]
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: Undo cancelled.
box Confirm: Undo the run of DATE (2 files)?\nEach file of that run gets back the name it had before it. [Yes]
0
1
a.mp3
b.mp3
EOF
