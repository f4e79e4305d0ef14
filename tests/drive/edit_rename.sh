# Renaming one file from the file grid: cancel (the file keeps its name), success, a
# target that exists (never replaced), and a read-only file without and with "Always
# clear R/O" (the owner's write bit).
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m"
echo a >"$T/m/a.mp3"
echo b >"$T/m/b.mp3"
echo r >"$T/m/ro.mp3"
chmod 444 "$T/m/ro.mp3"

drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3 $T/m/ro.mp3
click AddFilesButton
click debugclear
select fnamelist 1 1
answer InputBox cancel
key fnamelist Space
print status
select fnamelist 0 0
answer InputBox $T/m/new name.mp3
key fnamelist Insert
select fnamelist 1 1
answer InputBox $T/m/new name.mp3
key fnamelist 32
select fnamelist 2 2
answer InputBox $T/m/ro2.mp3
key fnamelist 45
print RunStats
print fnamelist
print dbug
EOF
(cd "$T/m" && stat -c '%n %a' -- * && cat "new name.mp3" b.mp3) >>"$T/actual"
expect <<'EOF'
panel 1: 3 files / 0K
panel 2: No filters
panel 3: Renamed file!
box  Jovaro :..: Error renaming file!
processed 3, changed 0, remained same 0, read-only 0
0|1|$T/m/new name.mp3
1|2|$T/m/b.mp3
2|3|$T/m/ro2.mp3
[!] Error renaming file!
b.mp3 644
new name.mp3 644
ro2.mp3 444
a
b
EOF

drive >"$T/actual" <<EOF
set cfgRemoveRO 1
answer OpenDialog1 $T/m/ro2.mp3
click AddFilesButton
click debugclear
select fnamelist 0 0
answer InputBox $T/m/ro3.mp3
key fnamelist Insert
print RunStats
print FileList
print dbug
EOF
stat -c '%n %a' "$T/m/ro3.mp3" | normalize >>"$T/actual"
expect <<'EOF'
processed 1, changed 0, remained same 0, read-only 1
$T/m/ro3.mp3
[!] $T/m/ro2.mp3: Removed R/O attribute.
$T/m/ro3.mp3 644
EOF
