# Tag writes through the window: a read-only file is never written, also by root, and
# the run says it had an error; a name-part filter before a tag filter hands it a bare
# name, which must not reach a file of that name in the working folder.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
mkdir -p "$T/m"
head -c 2000 /dev/zero | tr '\0' 'a' >"$T/m/ro.mp3"
chmod 0444 "$T/m/ro.mp3"
head -c 2000 /dev/zero | tr '\0' 'b' >"$T/m/01 - Abba - Waterloo.mp3"
cp "$T/m/01 - Abba - Waterloo.mp3" "$T/m/Abba - Waterloo.mp3"
sums() { (cd "$T/m" && md5sum -- *); }
sums >"$T/before"

(cd "$T/m" && drive --mount "$T=3") >"$T/actual" <<EOF2
set cfgAddtag 1
answer OpenDialog1 $T/m/ro.mp3
click AddFilesButton
set ConvType 6
click AddQueueButton
click debugclear
set renchk 1
click gobutton
print status
print dbug
click ClearQueueButton
click ClearListButton
answer OpenDialog1 "$T/m/01 - Abba - Waterloo.mp3"
click AddFilesButton
set ConvType 4
click AddQueueButton
set ConvType 9
click AddQueueButton
click debugclear
set renchk 1
click gobutton
print status
print dbug
EOF2
sums | diff "$T/before" - >>"$T/actual" || true
expect <<'EOF2'
panel 1: 1 file, 1K
panel 2: 1 filter
panel 3: [!] Check debug info: 1 errors!
Processing 1 files!
[!] Error opening $T/m/ro.mp3
Creating UNDO record: 
[!] This run keeps no UNDO record: the folder $T/sd/JOV-Undo does not exist ("Enable Undo database" makes it).
Applying changes:
Done!
panel 1: 1 file, 1K
panel 2: 2 filters
panel 3: [#] Stopped at "01 - Abba - Waterloo.mp3" (file 1 of 1): the new name exists already
Processing 1 files!
[i] cnv_filetotag:[i] "Abba" - "Waterloo"
[!] Error opening Abba - Waterloo.mp3
Creating UNDO record: 
[!] This run keeps no UNDO record: the folder $T/sd/JOV-Undo does not exist ("Enable Undo database" makes it).
Applying changes:
[#] Cannot rename "
01 - Abba - Waterloo.mp3" to "
Abba - Waterloo.mp3".
Done!
EOF2
