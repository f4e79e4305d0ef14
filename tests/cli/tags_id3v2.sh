# --id3v2, or "Prefer ID3v2 tag" of jov.cfg: the tag filters use the main tag in
# Unicode, and write an ID3v2 tag, never an ID3v1 tag alone.
source "$(dirname "$0")/lib.sh"
mkdir m
# An MP3 file: an ID3v2.4 tag (UTF-8 texts), then MPEG frames.
python3 - <<'PY'
def ss(n): return bytes([(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f])
def frame(fid, text):
    t = text.encode()
    return fid.encode() + ss(len(t) + 1) + b"\0\0\x03" + t
frames = b"".join(b"\xff\xfb\x90\x64" + bytes(1 + (f * 7 + j) % 250 for j in range(4, 417)) for f in range(3))
body = frame("TPE1", "Μίκης Θεοδωράκης") + frame("TIT2", "Ζορμπάς / Zorba")
open("m/track01.mp3", "wb").write(b"ID3\x04\0\0" + ss(len(body)) + body + frames)
open("m/plain.mp3", "wb").write(frames)
PY
cp m/plain.mp3 "m/Nana - Ωραία.mp3"
rm m/plain.mp3
cp "m/Nana - Ωραία.mp3" blank

run rename --tag-to-name --mask 'track*' m
run rename --tag-to-name --id3v2 --mask 'track*' m
note "Prefer ID3v2 tag in jov.cfg (byte 7), and the option over it"
python3 -c 'import sys; b = bytearray(96); b[7] = 1; sys.stdout.buffer.write(bytes(b))' >"$T/prog/jov.cfg"
run rename --tag-to-name --mask 'track*' m
run rename --tag-to-name --no-id3v2 --mask 'track*' m
rm "$T/prog/jov.cfg"
note "Filename -> Tag writes an ID3v2 tag in front of the audio"
run rename --name-to-tag --add-tag --id3v2 --apply --mask 'Nana*' m
head -c 3 "m/Nana - Ωραία.mp3" >>"$T/actual"
echo >>"$T/actual"
tail -c +11 "m/Nana - Ωραία.mp3" | grep -c -a 'TPE1.*Nana' >>"$T/actual"
[ "$(tail -c "$(stat -c %s blank)" "m/Nana - Ωραία.mp3" | cmp - blank && echo same)" = same ] &&
  echo "audio: unchanged" >>"$T/actual"
run rename --tag-to-name --id3v2 --mask 'Nana*' m
expect <<'END'
$ jovaro-cli rename --tag-to-name --mask track\* m
--- stderr
jovaro-cli: 0 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --tag-to-name --id3v2 --mask track\* m
m/track01.mp3 -> m/Μίκης Θεοδωράκης - Ζορμπάς _ Zorba.mp3
--- stderr
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
# Prefer ID3v2 tag in jov.cfg (byte 7), and the option over it
$ jovaro-cli rename --tag-to-name --mask track\* m
m/track01.mp3 -> m/Μίκης Θεοδωράκης - Ζορμπάς _ Zorba.mp3
--- stderr
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --tag-to-name --no-id3v2 --mask track\* m
--- stderr
jovaro-cli: 0 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
# Filename -> Tag writes an ID3v2 tag in front of the audio
$ jovaro-cli rename --name-to-tag --add-tag --id3v2 --apply --mask Nana\* m
--- stderr
jovaro-cli: nothing to rename in 1 file
--- exit 0
ID3
1
audio: unchanged
$ jovaro-cli rename --tag-to-name --id3v2 --mask Nana\* m
--- stderr
jovaro-cli: 0 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
END
