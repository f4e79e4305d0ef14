# Adding files from the open dialog: the fixed-disk test, a file added twice, two files
# whose names differ only in letter case (two files on this case-sensitive volume),
# the size total in the status panels, cancel and clear.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m" "$T/usb"
head -c 1023 /dev/zero >"$T/m/A.mp3"
head -c 1025 /dev/zero >"$T/m/b.mp3"
head -c 1024 /dev/zero >"$T/m/a.mp3"
echo x >"$T/usb/c.mp3"

drive --mount "$T/usb=2" >"$T/actual" <<EOF
click debugclear
answer OpenDialog1 cancel
click AddFilesButton
print status
answer OpenDialog1 $T/m/A.mp3
click AddFilesButton
print status
answer OpenDialog1 $T/m/b.mp3 $T/usb/c.mp3 $T/m/a.mp3 $T/m/A.mp3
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
2|3|$T/m/a.mp3
panel 1: 3 files / 3K
panel 2: No filters
panel 3: You didn't select any files!
4095
0||
panel 1: No files 
panel 2: No filters
panel 3: You didn't select any files!
0
[i] aligned (0vs1) - Worry not :)
[i] Added 1 file: A.mp3
[i] Added 3 files: b.mp3 ... a.mp3
[D] Cleared file list.
[i] aligned (0vs3) - Worry not :)
EOF
