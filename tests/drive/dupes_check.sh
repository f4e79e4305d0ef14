# The Dupe check: too few files, pairs of identical files, files that share a checksum
# but not their bytes, empty files, a file that cannot be read.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m"
printf same >"$T/m/a.mp3"
printf same >"$T/m/b.mp3"
printf other >"$T/m/c.mp3"
printf same >"$T/m/d.mp3"
printf same >"$T/m/e.mp3"
# Same size and the same CRC-32 (0x23564516), different bytes.
printf 'Jovaro A\0\0\0\0' >"$T/m/crc1.bin"
printf 'Jovaro B\xba\x51\x09\x99' >"$T/m/crc2.bin"
: >"$T/m/empty1"
: >"$T/m/empty2"

# One file: the box only, no log line, the debug setting as it was.
drive >"$T/actual" <<EOF
click debugclear
set cfgDebug 0
answer OpenDialog1 $T/m/a.mp3
click AddFilesButton
click DupeCheckButton
print cfgDebug
set cfgDebug 1
print dbug
EOF
expect <<'EOF'
box  Jovaro :..: D'OH! You gotta have at least two files to Dupe check!\n(I think it kinda makes sense...)
0
EOF

# Two identical files with debug output off: the pair is logged all the same, and the
# setting is off again afterwards.
drive >"$T/actual" <<EOF
click debugclear
set cfgDebug 0
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3
click AddFilesButton
click DupeCheckButton
print cfgDebug
print dbug
print status
EOF
expect <<'EOF'
0
[i] CRC buffers: 16
Dupe!: 0:$T/m/a.mp3 and 1:$T/m/b.mp3
panel 1: 2 files / 0K
panel 2: No filters
panel 3: 1 duplicate file(s) found, check debug output.
EOF

# Three identical files give one pair, a fourth makes a second; a checksum shared by
# files of different bytes is no pair.
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/crc1.bin $T/m/a.mp3 $T/m/crc2.bin $T/m/b.mp3 $T/m/c.mp3 $T/m/d.mp3
click AddFilesButton
click debugclear
click DupeCheckButton
print dbug
print status
answer OpenDialog1 $T/m/e.mp3
click AddFilesButton
click debugclear
click DupeCheckButton
print dbug
print status
EOF
expect <<'EOF'
[i] CRC buffers: 48
Dupe!: 1:$T/m/a.mp3 and 3:$T/m/b.mp3
panel 1: 6 files / 0K
panel 2: No filters
panel 3: 1 duplicate file(s) found, check debug output.
[i] CRC buffers: 56
Dupe!: 1:$T/m/a.mp3 and 3:$T/m/b.mp3
Dupe!: 5:$T/m/d.mp3 and 6:$T/m/e.mp3
panel 1: 7 files / 0K
panel 2: No filters
panel 3: 2 duplicate file(s) found, check debug output.
EOF

# Two empty files are identical; a file that cannot be read is the copy of nothing,
# not even of an empty file.
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/missing $T/m/empty1 $T/m/c.mp3 $T/m/empty2
click AddFilesButton
click debugclear
click DupeCheckButton
print dbug
print status
EOF
expect <<'EOF'
[i] CRC buffers: 32
[!] CRC: cannot read $T/m/missing: File not found
Dupe!: 1:$T/m/empty1 and 3:$T/m/empty2
panel 1: 4 files / 0K
panel 2: No filters
panel 3: 1 duplicate file(s) found, check debug output.
EOF

drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/missing $T/m/empty1
click AddFilesButton
click debugclear
click DupeCheckButton
print dbug
print status
EOF
expect <<'EOF'
[i] CRC buffers: 16
[!] CRC: cannot read $T/m/missing: File not found
panel 1: 2 files / 0K
panel 2: No filters
panel 3: No identical files found!
EOF
