# A backslash is a character of a file name on Linux, not a folder separator: the
# prefix goes in front of the whole name, the file is renamed in its own folder, the undo
# record names the file that was there, and a name typed into the rename box keeps it.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
mkdir -p "$T/m" "$T/sd/JOV-Undo"
echo x >"$T/m/AC\\DC - song.mp3"
drive --mount "$T=3" >"$T/actual" <<EOF2
answer OpenDialog1 "$T/m/AC\\\\DC - song.mp3"
click AddFilesButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
page TabSheet3
print FilesPreview
page TabSheet1
set renchk 1
set cfgUpdateFList 1
click gobutton
print FileList
select fnamelist 0 0
answer InputBox "$T/m/back\\\\slash - song.mp3"
key fnamelist Space
print FileList
EOF2
ls "$T/m" >>"$T/actual"
# The old path and the new name of the record's one entry.
for at in 25 281; do
  n=$(od -An -tu1 -j "$at" -N1 "$T"/sd/JOV-Undo/*.JVU | tr -d ' ')
  dd if="$(ls "$T"/sd/JOV-Undo/*.JVU)" bs=1 skip=$((at + 1)) count="$n" status=none | sed "s|$T|\$T|"
  echo
done >>"$T/actual"
expect <<'EOF2'
0|AC\DC - song.mp3|* x_AC\DC - song.mp3|
$T/m/x_AC\DC - song.mp3
$T/m/back\slash - song.mp3
back\slash - song.mp3
$T/m/AC\DC - song.mp3
x_AC\DC - song.mp3
EOF2
