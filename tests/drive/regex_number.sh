# Regex replace and Number from the window: patterns and templates refused in the error
# box, the grid's texts, the preview, a real run, two files numbered onto one name as a
# conflict, and a saved list with both types and a type 13 loaded back.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m/a" "$T/m/b" "$T/f" "$T/sd/JOV-Undo"
for f in "a/Artist_-_01_Intro.mp3" "a/Artist_-_02_Song.mp3" "b/Other_-_07_Tune.mp3"; do echo "$f" >"$T/m/$f"; done

drive >"$T/actual" <<EOF
set ConvType 12
print ConvOpt1
print ConvOpt2
print ConvText1 width
print ConvText2 visible
set ConvText1 "^(\\\\w+)_-_(\\\\d+_(.*)"
click AddQueueButton
set ConvText1 "^(\\\\w+)_-_(\\\\d+)_([^.]*)"
set ConvText2 "\$2. \$3 (\$4)"
click AddQueueButton
set ConvText2 "\$2. \$3 (\$1)"
click AddQueueButton
set ConvType 13
print ConvOpt1
print ConvOpt2
set ConvText1 "* - x"
click AddQueueButton
set ConvText1 "@@ *"
set ConvText2 "1, -1"
click AddQueueButton
set ConvText2 ""
click AddQueueButton
print convq
answer OpenDialog1 $T/m/a/Artist_-_01_Intro.mp3 $T/m/a/Artist_-_02_Song.mp3 $T/m/b/Other_-_07_Tune.mp3
click AddFilesButton
page TabSheet3
print FilesPreview
page TabSheet1
answer SaveFiltersDlg $T/f/both
click SaveFiltersButton
# Every file numbered onto one name in its folder: a conflict like any other.
set ConvText1 "Track #"
set ConvText2 "1, 0"
click AddQueueButton
click debugclear
click gobutton
print dbug
print status
click ClearQueueButton
answer LoadFiltersDlg $T/f/both.jvx
click LoadFiltersButton
print convq
set renchk 1
click gobutton
print status
EOF
cat "$T/f/both.jvx" | tr -d '\r' >>"$T/actual"
(cd "$T/m" && find . -type f | LC_ALL=C sort) >>"$T/actual"

# A list of an older copy, which wrote a type it did not know as 13, and a pattern
# that does not compile in a list: the load stops there.
printf '3\r\n20\r\n^\r\nx_\r\n13\r\n(\r\n\r\n20\r\n[a\r\n\r\n' >"$T/f/old.jvx"
drive >>"$T/actual" <<EOF
answer LoadFiltersDlg $T/f/old.jvx
click LoadFiltersButton
print convq
print ConvQueue
answer OpenDialog1 "$T/m/b/01 07. Tune (Other).mp3"
click AddFilesButton
page TabSheet3
print FilesPreview
EOF
# A match that would never end: the error box names the file; nothing is renamed.
long=$(printf 'a%.0s' $(seq 40))b.mp3
echo x >"$T/m/$long"
drive >>"$T/actual" <<EOF
answer OpenDialog1 "$T/m/b/01 07. Tune (Other).mp3" "$T/m/$long"
click AddFilesButton
set ConvType 12
set ConvText1 "(a+)+\$"
set ConvText2 z
click AddQueueButton
set renchk 1
click gobutton
print status
EOF
(cd "$T/m" && find . -type f | LC_ALL=C sort) >>"$T/actual"
expect <<'EOF'
Pattern:
with:
137
1
box Error: Regex replace: the pattern "^(\w+)_-_(\d+_(.*)" does not compile: mismatched paren (U_REGEX_MISMATCHED_PAREN), found after character 18
box Error: Regex replace: the replacement "$2. $3 ($4)" cannot be used: the pattern has no group 4 (it has 3), at character 9
Template:
Start, step:
box Error: Number: the template "* - x" holds no number: "#" for the number ("##" for 01, 02...), "@" for one counted in each folder, "*" for the name
box Error: Number: the step cannot be negative
0|Regex replace|Regex "^(\w+)_-_(\d+)_([^.]*)" with "$2. $3 ($1)"
1|Number|"@@ *" from 1
0|Artist_-_01_Intro.mp3|* 01 01. Intro (Artist).mp3|
1|Artist_-_02_Song.mp3|* 02 02. Song (Artist).mp3|
2|Other_-_07_Tune.mp3|* 01 07. Tune (Other).mp3|
Processing 3 files!
Creating UNDO record: 
[!] UNDO session: $T/sd/JOV-Undo/STAMP.JVU
Applying changes:
[#] Conflict: "$T/m/a/Artist_-_01_Intro.mp3" and "$T/m/a/Artist_-_02_Song.mp3" would both be renamed to "$T/m/a/Track 1.mp3"
Done!
panel 1: 3 files / 0K
panel 2: 3 filters
panel 3: [!] Check debug info: 2 errors!
0|Regex replace|Regex "^(\w+)_-_(\d+)_([^.]*)" with "$2. $3 ($1)"
1|Number|"@@ *" from 1
panel 1: 3 files / 0K
panel 2: 2 filters
panel 3: [!] Everything OK.
2
20
^(\w+)_-_(\d+)_([^.]*)
$2. $3 ($1)
21
@@ *

./a/01 01. Intro (Artist).mp3
./a/02 02. Song (Artist).mp3
./b/01 07. Tune (Other).mp3
box Error: Can't load filter list from $T/f/old.jvx: Regex replace: the pattern "[a" does not compile: missing close bracket (U_REGEX_MISSING_CLOSE_BRACKET), found after character 2
0|Regex replace|Regex "^" with "x_"
1||
20|^|x_
13|(|
0|01 07. Tune (Other).mp3|* x_01 07. Tune (Other).mp3|
box  Jovaro :..: Regex replace: the pattern "(a+)+$" took too long on "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3" and was stopped
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: 
./a/01 01. Intro (Artist).mp3
./a/02 02. Song (Artist).mp3
./aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3
./b/01 07. Tune (Other).mp3
EOF
