# Deleting rows of the file grid: a selected range goes highest row first and leaves
# the files and the size total alone; a range that runs past the list's end.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m"
for f in 1 2 3 4 5 6; do echo "$f" >"$T/m/$f.mp3"; done

drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/1.mp3 $T/m/2.mp3 $T/m/3.mp3 $T/m/4.mp3 $T/m/5.mp3 $T/m/6.mp3
click AddFilesButton
click debugclear
select fnamelist 2 4
key fnamelist Delete
print dbug
print fnamelist
print status
print TotalFileSize
click debugclear
select fnamelist 1 2
key fnamelist 46
print dbug
print fnamelist
EOF
ls "$T/m" >>"$T/actual"
expect <<'EOF'
[i] Deleting row 4: $T/m/5.mp3 - $T/m/5.mp3
[i] Deleting row 3: $T/m/4.mp3 - $T/m/4.mp3
[i] Deleting row 2: $T/m/3.mp3 - $T/m/3.mp3
[i] aligned (3vs6) - Worry not :)
0|1|$T/m/1.mp3
1|2|$T/m/2.mp3
2|3|$T/m/6.mp3
panel 1: 3 files / 0K
panel 2: No filters
panel 3: 
12
[i] Deleting row 2: $T/m/6.mp3 - $T/m/6.mp3
[i] Deleting row 1: $T/m/2.mp3 - $T/m/2.mp3
[i] aligned (1vs3) - Worry not :)
0|1|$T/m/1.mp3
1.mp3
2.mp3
3.mp3
4.mp3
5.mp3
6.mp3
EOF
