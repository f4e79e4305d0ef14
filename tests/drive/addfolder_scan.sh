# The Add folder dialog: a masked scan of one folder, then with its subfolders (no
# second rows, the size counted again), an erroneous mask, a mount that is not a
# fixed disk (picked in the drive list), the root folder, and the folder kept across
# hiding and showing.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m/sub/deep" "$T/cd"
head -c 1000 /dev/zero >"$T/m/a.MP3"
head -c 100 /dev/zero >"$T/m/b.mp3.txt"
head -c 24 /dev/zero >"$T/m/c.mp3"
echo r >"$T/m/README"
head -c 1000 /dev/zero >"$T/m/sub/deep/e.mp3"
echo x >"$T/cd/x.mp3"
# The working folder is where the dialog opens.
cd "$T"

drive --mount "$T=3" --mount "$T/cd=5" --mount "/=3" >"$T/actual" <<EOF
click debugclear
set cfgAutoSort 1
show AddFolderForm
print AddFolderForm visible
print AddFolderForm.curdir
print AddFolderForm.dirbox1
set AddFolderForm.dirbox1 $T/m
print AddFolderForm.curdir
print AddFolderForm.dirbox1
print AddFolderForm.FileListBox1
set AddFolderForm.wildcard *.mp3
set AddFolderForm.cfgFolderRecurse 0
click AddFolderForm.AddButton
print fnamelist
print status
print TotalFileSize
set AddFolderForm.cfgFolderRecurse 1
click AddFolderForm.AddButton
print fnamelist
print status
print TotalFileSize
print fnamelist visible
print dbug
click debugclear
click ClearListButton
click debugclear
set AddFolderForm.wildcard " *.mp3;a/b "
set AddFolderForm.cfgFolderRecurse 0
click AddFolderForm.AddButton
print FileList
print dbug
click debugclear
set AddFolderForm.drivebox1 $T/cd
print AddFolderForm.dirbox1
click AddFolderForm.AddButton
print status
set AddFolderForm.wildcard jovaro-no-such-name.*
set AddFolderForm.dirbox1 /
click AddFolderForm.AddButton
print dbug
set AddFolderForm.dirbox1 $T/m
set AddFolderForm.cfgFolderRecurse 0
click AddFolderForm.FinishButton
print AddFolderForm visible
print AddFolderForm.cfgFolderRecurse
print AddFolderForm.dirbox1
show AddFolderForm
print AddFolderForm.dirbox1
print AddFolderForm.curdir
set AddFolderForm.dirbox1 $T/m/sub
print AddFolderForm.curdir
key AddFolderForm.dirbox1 Left
key AddFolderForm.dirbox1 Enter
print AddFolderForm.dirbox1
close AddFolderForm
print AddFolderForm visible
set AddFolderForm.dirbox1 $T/none
EOF
expect <<'EOF'
1

$T
  cd
  m
  sd
$T/m
$T/m
  sub
README
a.MP3
b.mp3.txt
c.mp3
0|1|$T/m/a.MP3
1|2|$T/m/c.mp3
panel 1: 2 files / 1K
panel 2: No filters
panel 3: 
1024
0|1|$T/m/a.MP3
1|2|$T/m/c.mp3
2|3|$T/m/sub/deep/e.mp3
panel 1: 3 files / 2K
panel 2: No filters
panel 3: 
3048
1
[i] aligned (2vs1) - Worry not :)
Added directory $T/m
[i] aligned (3vs2) - Worry not :)
Added directory $T/m
$T/m/a.MP3
$T/m/b.mp3.txt
$T/m/c.mp3
$T/m/README
Erroneous characters entered in file mask!
Erroneous characters entered in file mask!
Erroneous characters entered in file mask!
Erroneous characters entered in file mask!
[i] aligned (4vs1) - Worry not :)
Added directory $T/m
$T/cd
panel 1: 4 files / 1K
panel 2: No filters
panel 3: Dir $T/cd is not in a hard drive!
Added directory /
0
1
$T/sd
$T/m
  sub

$T/m/sub
$T/m
  sub
0
box  Jovaro :..: File not found
EOF
