# The Dupe check while it runs: progress in the status bar and the window caption, the
# five main buttons disabled while window messages are processed, and Escape on the
# button before and during a check.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/e"
: >"$T/e/1"
: >"$T/e/2"
: >"$T/e/3"

# Three files of 0 bytes in all: progress after the first file (0%) and after the
# third (100%); a click on the disabled button starts no second check.
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/e/1 $T/e/2 $T/e/3
click AddFilesButton
click debugclear
pump print caption
pump print status
pump print gobutton enabled
pump print AddFilesButton enabled
pump print AddFolderButton enabled
pump print ClearListButton enabled
pump print DupeCheckButton enabled
pump print aboutButton enabled
pump click DupeCheckButton
pump pump print caption
pump pump print status
click DupeCheckButton
print caption
print status
print dbug
print gobutton enabled
print DupeCheckButton enabled
EOF
expect <<'EOF'
CRC 0% ... Jovaro v1.2 build 167 :...
panel 1: 3 files / 0K
panel 2: No filters
panel 3: CRC: phase 1/2 [ 0% ]: $T/e/1
0
0
0
0
0
1
CRC 100% ... Jovaro v1.2 build 167 :...
panel 1: 3 files / 0K
panel 2: No filters
panel 3: CRC: phase 1/2 [ 100% ]: $T/e/3
Jovaro v1.2 build 167 :...
panel 1: 3 files / 0K
panel 2: No filters
panel 3: 1 duplicate file(s) found, check debug output.
[i] CRC buffers: 24
Dupe!: 0:$T/e/1 and 1:$T/e/2
1
1
EOF

# Escape before the check stops the check after its first file; the next one runs
# through. Escape at the first and at the second processing of window messages.
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/e/1 $T/e/2 $T/e/3
click AddFilesButton
key DupeCheckButton Escape
print status
click debugclear
click DupeCheckButton
print status
print caption
print gobutton enabled
print DupeCheckButton enabled
print dbug
click DupeCheckButton
print status
click debugclear
pump key DupeCheckButton Escape
click DupeCheckButton
print status
print caption
print dbug
click debugclear
pump pump key DupeCheckButton Escape
pump print status
click DupeCheckButton
print status
print ClearListButton enabled
print dbug
key DupeCheckButton Enter
print status
EOF
expect <<'EOF'
panel 1: 3 files / 0K
panel 2: No filters
panel 3: You requested to abort processing!
box Information: Requested to abort dupe checking!
panel 1: 3 files / 0K
panel 2: No filters
panel 3: CRC: phase 1/2 [ 0% ]: $T/e/1
Jovaro v1.2 build 167 :...
1
1
[i] CRC buffers: 24
panel 1: 3 files / 0K
panel 2: No filters
panel 3: 1 duplicate file(s) found, check debug output.
box Information: Requested to abort dupe checking!
panel 1: 3 files / 0K
panel 2: No filters
panel 3: You requested to abort processing!
Jovaro v1.2 build 167 :...
[i] CRC buffers: 24
panel 1: 3 files / 0K
panel 2: No filters
panel 3: CRC: phase 1/2 [ 0% ]: $T/e/1
box Information: Requested to abort dupe checking!
panel 1: 3 files / 0K
panel 2: No filters
panel 3: You requested to abort processing!
1
[i] CRC buffers: 24
panel 1: 3 files / 0K
panel 2: No filters
panel 3: You requested to abort processing!
EOF

# Nine files of a few bytes (step 5): progress after the first and the sixth file
# only; 5 of 8 is 62.5%, which rounds to the even 62.
mkdir -p "$T/s"
files=
for i in 0 1 2 3 4 5 6 7 8; do
  printf "$i" >"$T/s/$i"
  files="$files $T/s/$i"
done
drive >"$T/actual" <<EOF
answer OpenDialog1$files
click AddFilesButton
pump pump print status
pump pump print caption
pump pump pump print status
click DupeCheckButton
print status
EOF
expect <<'EOF'
panel 1: 9 files / 0K
panel 2: No filters
panel 3: CRC: phase 1/2 [ 62% ]: $T/s/5
CRC 62% ... Jovaro v1.2 build 167 :...
panel 1: 9 files / 0K
panel 2: No filters
panel 3: No identical files found!
EOF
