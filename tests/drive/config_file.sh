# The configuration file: saving and loading through the Setup page, the load at
# start-up, files of the wrong size, a missing file, and saving at exit.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C
bytes() { od -An -tu1 -v -w16 "$1"; }
CONTROLS="cfgDebug cfgRemoveRO cfgCaseSens cfgUndo cfgAddtag cfgAutoSort cfgAutoFormat cfgTagv2 cfgUpdateFList cfgAddDupePrefix cfgAutoSaveConfig AddFolderForm.cfgFolderRecurse"
print_all() { for c in $CONTROLS; do echo "print $c"; done; echo "print unknownArtist"; echo "print unknownTitle"; echo "print alpha"; echo "print alphaamt"; }

# Every switch the other way round, a 30-character artist with characters of the
# legacy code page and one it cannot hold, the arrows at 25.
drive >"$T/actual" <<EOF2
click LoadConfigButton
$(for c in $CONTROLS; do echo "click $c"; done)
set cfgDebug 1
set unknownArtist "Ab€dé ж 789012345678901234567890"
set unknownTitle T
set alpha 25
click SaveConfigButton
print unknownArtist
print dbug
EOF2
bytes "$T/sd/jov.cfg" >>"$T/actual"
expect <<'EOF2'
box  Jovaro :..: File not found
Ab€dé ж 7890123456789012345678
[D] Jovaro v1.2.1 build 167
[D] Running under USER's OS on HOST
[D] Free memory: N
[D] Startup working directory: $T/sd/
[D] JOV-Undo directory not found. UNDO database has been disabled.
[i] aligned (0vs1) - Worry not :)
[i] Saved configuration data!
   1   1   1   1   1   1   1   1   1   1   1   0  64  65  98 128
 100 233  32  63  32  55  56  57  48  49  50  51  52  53  54  55
  56  57  48  49  50  51  52  53  54  55  56  84   0   0   0   0
   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
EOF2

# The start-up loads it: the switches, the texts (the one the code page could not
# hold as "?"), the arrows where the stored alpha puts them.
drive >"$T/actual" <<EOF2
$(print_all)
EOF2
expect <<'EOF2'
1
1
1
1
1
1
1
1
1
1
1
0
Ab€dé ? 7890123456789012345678
T
25
25%
EOF2

# An alpha byte of 128 and switch bytes of 2 and 255 (checked), defaults otherwise;
# a save after the load keeps 128.
# bytes 0-12, then the artist field (30 bytes), the title and the rest (53 bytes).
{ printf '\0\2\377\0\0\0\0\0\0\0\0\1\200Art'; head -c 27 /dev/zero; printf 'Tit'; head -c 50 /dev/zero; } >"$T/sd/jov.cfg"
drive >"$T/actual" <<EOF2
$(print_all)
click SaveConfigButton
EOF2
bytes "$T/sd/jov.cfg" | head -1 >>"$T/actual"
expect <<'EOF2'
0
1
1
0
0
0
0
0
0
0
0
1
Art
Tit
50
50%
   0   1   1   0   0   0   0   0   0   0   0   1 128  65 114 116
EOF2

# Files of 0, 95 and 97 bytes: the "[#]" line only, and the file stays as it is; with
# debugging off not even that.
for n in 0 95 97; do
  head -c "$n" /dev/zero | tr '\0' '\1' >"$T/sd/jov.cfg"
  sum=$(md5sum <"$T/sd/jov.cfg")
  drive >"$T/actual" <<EOF2
click debugclear
click LoadConfigButton
print dbug
$(print_all)
set cfgDebug 0
click debugclear
click LoadConfigButton
print dbug
EOF2
  [ "$sum" = "$(md5sum <"$T/sd/jov.cfg")" ] && echo "file unchanged" >>"$T/actual"
  expect <<'EOF2'
[#] Configuration data file size mismatch! Re-save your configuration!
1
0
0
0
0
0
0
0
0
0
0
1
Unknown Artist
Unknown Title
100
100%
file unchanged
EOF2
done

# Saving at exit: only when "Save config on exit" is checked.
rm "$T/sd/jov.cfg"
drive >"$T/actual" <<'EOF2'
set cfgTagv2 1
EOF2
[ -e "$T/sd/jov.cfg" ] && echo "saved without being asked" >>"$T/actual"
drive >>"$T/actual" <<'EOF2'
set cfgTagv2 1
set cfgAutoSaveConfig 1
EOF2
bytes "$T/sd/jov.cfg" | head -1 >>"$T/actual"
expect <<'EOF2'
   1   0   0   0   0   0   0   1   0   0   1   1 255  85 110 107
EOF2
