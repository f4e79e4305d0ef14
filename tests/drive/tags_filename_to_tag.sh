# Filename to tag: the artist and title of "Artist - Title" names written into the
# tags, with and without auto-format, and nothing written with "Re&name" unchecked.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m" "$T/Rock-Pop"
field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }
# tagged FILE: 300 bytes of audio, then a full tag that the routine replaces.
tagged() {
  { head -c 300 /dev/zero | tr '\0' 'a'; printf TAG; field Old 30; field Older 30
    field Album 30; field 1999 4; field Comment 30; printf '\021'; } >"$1"
}
untagged() { head -c 300 /dev/zero | tr '\0' 'a' >"$1"; }
# "size: title|artist|album|year|comment|genre" of a file's tag, without the zero
# bytes of the fields; "size: no tag" when it has none.
tagof() {
  tail -c 128 "$1" >"$T/.tag"
  part() { dd if="$T/.tag" bs=1 skip="$1" count="$2" 2>/dev/null | tr -d '\0'; }
  if [ "$(part 0 3)" != TAG ]; then
    echo "$(stat -c %s "$1"): no tag"
    return
  fi
  echo "$(stat -c %s "$1"): $(part 3 30)|$(part 33 30)|$(part 63 30)|$(part 93 4)|$(part 97 30)|$(od -An -tu1 -j127 "$T/.tag" | tr -d ' ')"
}
noundo() { sed -E '/^Creating UNDO record: $/d; /^\[!\] (UNDO session: |This run keeps no UNDO record)/d'; }

tagged "$T/Rock-Pop/Abba - Waterloo.mp3"
untagged "$T/m/Mr. Big - Wild World.mp3"
untagged "$T/m/No Tag - Here.mp3"
tagged "$T/m/01 - Artist - Title.mp3"

# Without auto-format, "Re&name" checked: a tag replaced (the dash of the folder does
# not count), a tag appended, a tagless file left alone, a name with two dashes.
drive <<EOF | noundo >"$T/actual"
answer OpenDialog1 "$T/Rock-Pop/Abba - Waterloo.mp3" "$T/m/Mr. Big - Wild World.mp3"
click AddFilesButton
set ConvType 9
click AddQueueButton
set cfgAddtag 1
set renchk 1
click debugclear
click gobutton
print dbug
answer OpenDialog1 "$T/m/No Tag - Here.mp3" "$T/m/01 - Artist - Title.mp3"
click ClearListButton
click AddFilesButton
set cfgAddtag 0
set renchk 1
click debugclear
click gobutton
print dbug
EOF
for f in "Rock-Pop/Abba - Waterloo.mp3" "m/Mr. Big - Wild World.mp3" "m/No Tag - Here.mp3" \
  "m/01 - Artist - Title.mp3"; do
  echo "$f $(tagof "$T/$f")" >>"$T/actual"
done
expect <<'EOF'
Processing 2 files!
[i] cnv_filetotag:[i] "Abba" - "Waterloo"
[i] cnv_filetotag:[i] "Mr. Big" - "Wild World"
Applying changes:
Done!
Processing 2 files!
[i] cnv_filetotag:[i] "No Tag" - "Here"
[!] 01 - Artist - Title.mp3: Unable to resolve Artist & Track name!
Applying changes:
Done!
Rock-Pop/Abba - Waterloo.mp3 428: Waterloo|Abba|Album|1999|Comment|17
m/Mr. Big - Wild World.mp3 428: Wild World|Mr. Big||||0
m/No Tag - Here.mp3 300: no tag
m/01 - Artist - Title.mp3 428: Old|Older|Album|1999|Comment|17
EOF

# Auto-format: the track number and the glued dash of the names are tidied before the
# split. With "Re&name" unchecked nothing is written and nothing renamed.
mkdir -p "$T/a"
tagged "$T/a/Cher-Believe.mp3"
tagged "$T/a/07 - Sting - Fields.mp3"
(cd "$T/a" && sha256sum * >"$T/before")
drive <<EOF | noundo >"$T/actual"
answer OpenDialog1 "$T/a/Cher-Believe.mp3" "$T/a/07 - Sting - Fields.mp3"
click AddFilesButton
set ConvType 9
click AddQueueButton
set cfgAutoFormat 1
click debugclear
click gobutton
print dbug
print status
print NewNameList
EOF
(cd "$T/a" && sha256sum * >"$T/after")
cmp -s "$T/before" "$T/after" && echo "files unchanged" >>"$T/actual"
expect <<'EOF'
Processing 2 files!
[i] cnv_filetotag:[i] "Cher" - "Believe"
[i] cnv_filetotag:[i] "Sting" - "Fields"
Applying changes:
Done!
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: [!] Everything OK.
Cher - Believe.mp3
Sting - Fields.mp3
files unchanged
EOF

# The same with "Re&name" checked: the tidied names and the tags.
drive <<EOF | noundo >"$T/actual"
answer OpenDialog1 "$T/a/Cher-Believe.mp3" "$T/a/07 - Sting - Fields.mp3"
click AddFilesButton
set ConvType 9
click AddQueueButton
set cfgAutoFormat 1
set renchk 1
click gobutton
print status
EOF
ls "$T/a" >>"$T/actual"
for f in "Cher - Believe.mp3" "Sting - Fields.mp3"; do echo "$f $(tagof "$T/a/$f")" >>"$T/actual"; done
expect <<'EOF'
panel 1: 2 files / 0K
panel 2: 1 filter
panel 3: [!] Everything OK.
Cher - Believe.mp3
Sting - Fields.mp3
Cher - Believe.mp3 428: Believe|Cher|Album|1999|Comment|17
Sting - Fields.mp3 428: Fields|Sting|Album|1999|Comment|17
EOF
