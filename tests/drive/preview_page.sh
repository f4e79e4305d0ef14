# The Preview page: the names beside their converted names with each check box, the
# counts, an empty list and an empty queue.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m"
for f in song.mp3 track.mp3 Bob.mp3; do printf x >"$T/m/$f"; done

drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/song.mp3 $T/m/track.mp3 $T/m/Bob.mp3
click AddFilesButton
# No filters: the grid as it was, the labels count every file as the same.
page TabSheet3
print FilesPreview
print statsProcessed
print statsChanged
print statsRemainedSame
print statsReadOnly
page TabSheet1
set ConvType 2
set ConvText1 o
set ConvText2 0
click AddQueueButton
page TabSheet3
print FilesPreview
print FilesPreview colwidths
print FilesPreview visible
print statsChanged
print statsRemainedSame
# The full path in the first column, the chain's own result in the second.
click showlocation
print FilesPreview
# Only the changed files, gathered at the top: no row of the former preview is left.
click showchanged
print FilesPreview
click showlocation
print FilesPreview
print statsProcessed
print statsChanged
print statsRemainedSame
click showchanged
print FilesPreview
EOF
expect <<'EOF'
0|||
3
0
3
0
0|song.mp3|* s0ng.mp3|
1|track.mp3|- track.mp3|
2|Bob.mp3|* B0b.mp3|
84|98|21
1
2
1
0|$T/m/song.mp3|* s0ng.mp3|
1|$T/m/track.mp3|- track.mp3|
2|$T/m/Bob.mp3|* B0b.mp3|
0|$T/m/song.mp3|* s0ng.mp3|
1|$T/m/Bob.mp3|* B0b.mp3|
0|song.mp3|* s0ng.mp3|
1|Bob.mp3|* B0b.mp3|
3
2
1
0|song.mp3|* s0ng.mp3|
1|track.mp3|- track.mp3|
2|Bob.mp3|* B0b.mp3|
EOF

# A change of letter case alone is a change. An empty list: entering the page leaves
# it as it was; a click on a check box shows no rows and counts nothing.
drive >"$T/actual" <<EOF
answer OpenDialog1 $T/m/song.mp3 $T/m/Bob.mp3
click AddFilesButton
set ConvType 5
set ConvText1 1
click AddQueueButton
set showchanged 1
page TabSheet3
print FilesPreview
print statsChanged
print statsRemainedSame
page TabSheet1
click ClearListButton
page TabSheet3
print FilesPreview
print statsProcessed
print statsChanged
click showchanged
print FilesPreview
print statsProcessed
print statsChanged
print statsRemainedSame
print statsReadOnly
EOF
expect <<'EOF'
0|Bob.mp3|* bob.mp3|
1
1
0|Bob.mp3|* bob.mp3|
2
1
0|||
0
0
0
0
EOF
