# Undo records: the record every run writes before it renames, and the Undo page that
# lists the records of the undo folder, in the order of their names.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C
mkdir -p "$T/m" "$T/sd/JOV-Undo"
for f in a b c; do echo "$f" >"$T/m/$f.mp3"; done

# A header of a record: "JVU1", fill, the stamp (an OLE date), the count, fill.
record() { # NAME STAMP-BYTES COUNT-BYTE
  printf "JVU1\0\0\0\0$2\\x$3\0\0\0\0\0\0\0" >"$T/sd/JOV-Undo/$1"
}
# Record names carry the time of the run; a second record of the same second a serial.
stamps() { sed -E 's/[0-9]{8}-[0-9]{6}(_[0-9]{3})?\.JVU/STAMP.JVU/g'; }

# A test run and a real run, within the same second or not: two records, the first kept.
drive >"$T/actual" <<EOF2
answer OpenDialog1 $T/m/a.mp3 $T/m/b.mp3 $T/m/c.mp3
click AddFilesButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
click debugclear
click gobutton
set renchk 1
click gobutton
print dbug
EOF2
stamps <"$T/actual" >"$T/actual.s" && mv "$T/actual.s" "$T/actual"
# Each record has its journal beside it.
ls "$T/sd/JOV-Undo" | grep -c '\.JVU$' >>"$T/actual"
ls "$T/sd/JOV-Undo" | grep -c '\.JVJ$' >>"$T/actual"
first=$(ls "$T/sd/JOV-Undo" | grep '\.JVU$' | head -1)
stat -c %s "$T/sd/JOV-Undo/$first" >>"$T/actual"
head -c 4 "$T/sd/JOV-Undo/$first" >>"$T/actual"; echo >>"$T/actual"
od -An -tu1 -j16 -N2 "$T/sd/JOV-Undo/$first" >>"$T/actual"
# The first entry: kind 13, then the old path and the new name with their lengths.
od -An -tu1 -j24 -N1 "$T/sd/JOV-Undo/$first" >>"$T/actual"
tail -c +27 "$T/sd/JOV-Undo/$first" | head -c "${#T}" | sed "s|$T|\$T|" >>"$T/actual"; echo >>"$T/actual"
tail -c +283 "$T/sd/JOV-Undo/$first" | head -c 7 >>"$T/actual"; echo >>"$T/actual"
ls "$T/m" >>"$T/actual"
expect <<'EOF2'
Processing 3 files!
Creating UNDO record: 
[!] UNDO session: $T/sd/JOV-Undo/STAMP.JVU
Applying changes:
Done!
Processing 3 files!
Creating UNDO record: 
[!] UNDO session: $T/sd/JOV-Undo/STAMP.JVU
Applying changes:
Done!
2
2
1947
JVU1
   3   0
  13
$T
x_a.mp3
x_a.mp3
x_b.mp3
x_c.mp3
EOF2

# The page lists three records by name (not by age on disk), with the message pump
# between two files; hidden files are not listed, row 4 keeps its empty cells.
rm -f "$T/sd/JOV-Undo"/*
record 20240317-060000.JVU '\x00\x00\x00\x00\x08\x27\xe6\x40' 01
record 20240315-180000.JVU '\x00\x00\x00\x00\xd8\x26\xe6\x40' 03
record 20240316-120000.jvu '\x00\x00\x00\x00\xf0\x26\xe6\x40' 0c
record .20240318-000000.JVU.1.tmp '\x00\x00\x00\x00\x08\x27\xe6\x40' 01
drive >"$T/actual" <<'EOF2'
click debugclear
pump print status
pump print undo visible
page TabSheet4
print undo
print undo colwidths
print undo visible
print status
print dbug
EOF2
expect <<'EOF2'
panel 1: No files 
panel 2: No filters
panel 3: Loading UNDO records...
0
0|No|Date / Time|Files
1|1|2024-03-15 18:00:00|3
2|2|2024-03-16 12:00:00|12
3|3|2024-03-17 06:00:00|1
4|||
66|185|87
1
panel 1: No files 
panel 2: No filters
panel 3: Done!
Processing 20240315-180000.JVU
Processing 20240316-120000.jvu
Processing 20240317-060000.JVU
EOF2

# A file too short for a header and a folder named like a record end the listing with
# the error; the grid stays hidden until the page is shown again.
head -c 23 /dev/zero >"$T/sd/JOV-Undo/20240315-190000.JVU"
drive >"$T/actual" <<'EOF2'
page TabSheet4
print undo visible
print status
print undo
EOF2
rm "$T/sd/JOV-Undo/20240315-190000.JVU"
mkdir "$T/sd/JOV-Undo/20240315-190000.JVU"
drive >>"$T/actual" <<'EOF2'
page TabSheet4
print undo visible
print status
EOF2
ls "$T/sd/JOV-Undo" >>"$T/actual"
expect <<'EOF2'
box  Jovaro :..: Read beyond end of file
0
panel 1: No files 
panel 2: No filters
panel 3: Loading UNDO records...
0|No|Date / Time|Files
1|1|2024-03-15 18:00:00|3
2|||
3|||
4|||
box  Jovaro :..: File access denied
0
panel 1: No files 
panel 2: No filters
panel 3: Loading UNDO records...
20240315-180000.JVU
20240315-190000.JVU
20240316-120000.jvu
20240317-060000.JVU
EOF2

# No undo folder: no record, the run goes on; the page lists nothing.
rm -rf "$T/sd/JOV-Undo"
drive >"$T/actual" <<EOF2
answer OpenDialog1 $T/m/x_a.mp3
click AddFilesButton
set ConvType 0
set ConvText1 y_
click AddQueueButton
click debugclear
click gobutton
page TabSheet4
print undo
print status
print dbug
EOF2
stamps <"$T/actual" >"$T/actual.s" && mv "$T/actual.s" "$T/actual"
[ -e "$T/sd/JOV-Undo" ] && echo "folder made" >>"$T/actual"
expect <<'EOF2'
0|No|Date / Time|Files
1|||
2|||
3|||
4|||
panel 1: 1 file, 0K
panel 2: 1 filter
panel 3: Done!
Processing 1 files!
Creating UNDO record: 
[!] This run keeps no UNDO record: the folder $T/sd/JOV-Undo does not exist ("Enable Undo database" makes it).
Applying changes:
Done!
EOF2

# Ticking "Enable Undo database" makes the folder then and there: the next run of the
# same session keeps its record, with no save and no restart.
rm -rf "$T/sd/JOV-Undo"
echo fresh >"$T/m/fresh.mp3"
drive >"$T/actual" <<EOF2
answer OpenDialog1 $T/m/fresh.mp3
click AddFilesButton
set ConvType 0
set ConvText1 z_
click AddQueueButton
set cfgUndo 1
click debugclear
set renchk 1
click gobutton
print dbug
EOF2
stamps <"$T/actual" >"$T/actual.s" && mv "$T/actual.s" "$T/actual"
ls "$T/sd/JOV-Undo" "$T/m" | sed -E 's/[0-9]{8}-[0-9]{6}(_[0-9]{3})?\.JV([UJ])/STAMP.JV\2/' | grep -e STAMP -e fresh >>"$T/actual"
expect <<'EOF2'
Processing 1 files!
Creating UNDO record: 
[!] UNDO session: $T/sd/JOV-Undo/STAMP.JVU
Applying changes:
Done!
z_fresh.mp3
STAMP.JVJ
STAMP.JVU
EOF2
