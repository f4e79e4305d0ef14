# The preview of the tag filters: it reads tags as a run does, writes comments only
# with "Re&name" checked, and an I/O error of a filter leaves the former preview.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m"
# field TEXT WIDTH: the text padded with zero bytes to WIDTH bytes.
field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }
# tagged FILE BODYSIZE TITLE ARTIST COMMENT: BODYSIZE bytes of audio, then the tag.
tagged() {
  { head -c "$2" /dev/zero | tr '\0' 'a'; printf TAG; field "$3" 30; field "$4" 30
    field "" 30; field "" 4; field "$5" 30; printf '\0'; } >"$1"
}
tagged "$T/m/one.mp3" 2000 Waterloo Abba "old comment"
tagged "$T/m/two.mp3" 2000 Song "" ""
head -c 100 /dev/zero >"$T/m/short.mp3"
hashes() { (cd "$T/m" && sha256sum one.mp3 two.mp3 >"$T/$1"); }

# Add Comment alone: no name changes; with "Re&name" unchecked the files stay as they
# were, checked the preview writes the comment.
hashes before
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/one.mp3 $T/m/two.mp3
click AddFilesButton
set ConvType 6
click AddQueueButton
page TabSheet3
print FilesPreview
print statsChanged
print statsRemainedSame
EOF
hashes after
cmp -s "$T/before" "$T/after" && echo "files unchanged" >>"$T/actual"
expect <<'EOF'
0|one.mp3|- one.mp3|
1|two.mp3|- two.mp3|
0
2
files unchanged
EOF

drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/one.mp3
click AddFilesButton
set ConvType 6
click AddQueueButton
set renchk 1
click debugclear
page TabSheet3
print FilesPreview
print dbug
EOF
tail -c 31 "$T/m/one.mp3" | tr '\0' . >>"$T/actual"
echo >>"$T/actual"
expect <<'EOF'
0|one.mp3|- one.mp3|
[T] one.mp3 /  Abba - Waterloo
[T] one.mp3 |  Album: <no Album>, year ????
[T] one.mp3 \  Comment: old comment, Genre ?
[!] one.mp3 Setting comment "old comment" to "www.jovaro.org"
www.jovaro.org.................
EOF

# Tag to filename: both tagged files would change their names. A file too
# short for a tag then ends the preview with the filter's error; the grid shows the
# former preview and the labels keep their numbers.
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/one.mp3 $T/m/two.mp3
click AddFilesButton
set ConvType 7
click AddQueueButton
page TabSheet3
print FilesPreview
click showlocation
print FilesPreview
print statsChanged
answer OpenDialog1 $T/m/short.mp3
click AddFilesButton
click showlocation
print FilesPreview visible
print FilesPreview
print statsProcessed
print statsChanged
EOF
expect <<'EOF'
0|one.mp3|* Abba - Waterloo.mp3|
1|two.mp3|* Unknown Artist - Song.mp3|
0|$T/m/one.mp3|* Abba - Waterloo.mp3|
1|$T/m/two.mp3|* Unknown Artist - Song.mp3|
2
box  Jovaro :..: I/O error 131
1
0|$T/m/one.mp3|* Abba - Waterloo.mp3|
1|$T/m/two.mp3|* Unknown Artist - Song.mp3|
2
2
EOF
