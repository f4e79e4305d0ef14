# Tag to filename in a real run: two tagged files take the names of their tags, an
# untagged one keeps its name, and no file's bytes change.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m"
field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }
# tagged FILE TITLE ARTIST: 500 bytes of audio, then a tag (album 1999, genre 17).
tagged() {
  { head -c 500 /dev/zero | tr '\0' 'a'; printf TAG; field "$2" 30; field "$3" 30
    field Arrival 30; field 1999 4; field "" 30; printf '\021'; } >"$1"
}
tagged "$T/m/01.mp3" Waterloo Abba
tagged "$T/m/track.wav" "  Wild World  " ""
head -c 500 /dev/zero >"$T/m/plain.mp3"
(cd "$T/m" && cat 01.mp3 track.wav plain.mp3 | sha256sum >"$T/before")
# The undo lines of a run (their record is named after the clock) are not our subject.
noundo() { sed -E '/^Creating UNDO record: $/d; /^\[!\] (UNDO session: |This run keeps no UNDO record)/d'; }

drive <<EOF | noundo >"$T/actual"
answer OpenDialog1 $T/m/01.mp3 $T/m/plain.mp3 $T/m/track.wav
click AddFilesButton
set ConvType 7
click AddQueueButton
set cfgUpdateFList 1
set renchk 1
click debugclear
click gobutton
print dbug
print status
print FileList
print NewNameList
EOF
ls "$T/m" >>"$T/actual"
(cd "$T/m" && cat "Abba - Waterloo.mp3" "Unknown Artist - Wild World.mp3" plain.mp3 | sha256sum >"$T/after")
cmp -s "$T/before" "$T/after" && echo "bytes unchanged" >>"$T/actual"
expect <<'EOF'
Processing 3 files!
[T] 01.mp3 /  Abba - Waterloo
[T] 01.mp3 |  Album: Arrival, year 1999
[T] 01.mp3 \  Comment: <no Comment>, Genre 17
[T] track.wav /  Unknown Artist - Wild World
[T] track.wav |  Album: Arrival, year 1999
[T] track.wav \  Comment: <no Comment>, Genre 17
[T] 01.mp3 /  Abba - Waterloo
[T] 01.mp3 |  Album: Arrival, year 1999
[T] 01.mp3 \  Comment: <no Comment>, Genre 17
[T] track.wav /  Unknown Artist - Wild World
[T] track.wav |  Album: Arrival, year 1999
[T] track.wav \  Comment: <no Comment>, Genre 17
Applying changes:
Done!
panel 1: 3 files / 1K
panel 2: 1 filter
panel 3: [!] Everything OK.
$T/m/Abba - Waterloo.mp3
$T/m/plain.mp3
$T/m/Unknown Artist - Wild World.mp3
Abba - Waterloo.mp3
plain.mp3
Unknown Artist - Wild World.mp3
Abba - Waterloo.mp3
Unknown Artist - Wild World.mp3
plain.mp3
bytes unchanged
EOF
