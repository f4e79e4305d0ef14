# Adding files from the open dialog: the fixed-disk test, duplicates that differ only
# in letter case, the size total in the status panels, cancel and clear.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m" "$T/usb"
head -c 1023 /dev/zero >"$T/m/A.mp3"
head -c 1025 /dev/zero >"$T/m/b.mp3"
echo x >"$T/usb/c.mp3"

drive --mount "$T/usb=2" >"$T/actual" <<EOF
click debugclear
answer OpenDialog1 cancel
click AddFilesButton
print status
answer OpenDialog1 $T/m/A.mp3
click AddFilesButton
print status
answer OpenDialog1 $T/m/b.mp3 $T/usb/c.mp3 $T/M/A.MP3
click AddFilesButton
print fnamelist
print status
print TotalFileSize
set renchk 1
click ClearListButton
print fnamelist
print status
print renchk
print dbug
EOF
expect <<'EOF'
panel 1: No files 
panel 2: No filters
panel 3: You didn't select any files!
panel 1: 1 file, 0K
panel 2: No filters
panel 3: You didn't select any files!
box Error: Can't add Read-Only file!
0|1|$T/m/A.mp3
1|2|$T/m/b.mp3
panel 1: 2 files / 1K
panel 2: No filters
panel 3: You didn't select any files!
2047
0||
panel 1: No files 
panel 2: No filters
panel 3: You didn't select any files!
0
[i] aligned (0vs1) - Worry not :)
[i] Added 1 file: A.mp3
[i] Added 2 files: b.mp3 ... c.mp3
[D] Cleared file list.
[i] aligned (0vs2) - Worry not :)
EOF
