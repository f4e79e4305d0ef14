# "Prefer ID3v2 tag": Tag to filename names the files after their ID3v2 tags, and the
# debug window shows the tags' Unicode texts; an ID3v1 tag alone still counts.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/m" "$T/sd/JOV-Undo"
python3 - "$T/m" <<'PY'
import sys
root = sys.argv[1]
def ss(n): return bytes([(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f])
def frame(fid, text):
    t = text.encode()
    return fid.encode() + ss(len(t) + 1) + b"\0\0\x03" + t
frames = b"".join(b"\xff\xfb\x90\x64" + bytes(1 + (f * 7 + j) % 250 for j in range(4, 417)) for f in range(3))
comm = b"eng\0" + "Σχόλιο".encode()
body = (frame("TPE1", "Μίκης Θεοδωράκης") + frame("TIT2", "夜来香") + frame("TALB", "Ἀλκίνοος")
        + frame("TDRC", "1964") + frame("TCON", "13") + b"COMM" + ss(len(comm) + 1) + b"\0\0\x03" + comm)
open(root + "/01.MP3", "wb").write(b"ID3\x04\0\0" + ss(len(body)) + body + frames)
def pad(s, n): return s.encode()[:n].ljust(n, b"\0")
open(root + "/02.mp3", "wb").write(frames + b"TAG" + pad("Waterloo", 30) + pad("Abba", 30) + pad("Arrival", 30)
                                   + b"1974" + pad("", 30) + b"\x11")
PY
noundo() { sed -E '/^Creating UNDO record: $/d; /^\[!\] UNDO session: /d'; }

drive <<EOF | noundo >"$T/actual"
answer OpenDialog1 $T/m/01.MP3 $T/m/02.mp3
click AddFilesButton
set ConvType 7
click AddQueueButton
set cfgTagv2 1
set renchk 1
click debugclear
click gobutton
print dbug
EOF
ls "$T/m" >>"$T/actual"
expect <<'EOF'
Processing 2 files!
[T] 01.MP3 /  Μίκης Θεοδωράκης - 夜来香
[T] 01.MP3 |  Album: Ἀλκίνοος, year 1964
[T] 01.MP3 \  Comment: Σχόλιο, Genre Pop
[T] 02.mp3 /  Abba - Waterloo
[T] 02.mp3 |  Album: Arrival, year 1974
[T] 02.mp3 \  Comment: <no Comment>, Genre 17
[T] 01.MP3 /  Μίκης Θεοδωράκης - 夜来香
[T] 01.MP3 |  Album: Ἀλκίνοος, year 1964
[T] 01.MP3 \  Comment: Σχόλιο, Genre Pop
[T] 02.mp3 /  Abba - Waterloo
[T] 02.mp3 |  Album: Arrival, year 1974
[T] 02.mp3 \  Comment: <no Comment>, Genre 17
Applying changes:
Done!
Abba - Waterloo.mp3
Μίκης Θεοδωράκης - 夜来香.mp3
EOF
