# Saving the configuration and filter lists over files that exist: through a symbolic
# link to its target (the link stays), keeping the file's mode, and never over a file
# whose owner write bit is clear, whoever runs the program.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
mkdir -p "$T/keep"
mode() { stat -c '%A %F' "$1"; }

head -c 96 /dev/zero >"$T/keep/jov.cfg"
chmod 0600 "$T/keep/jov.cfg"
ln -s ../keep/jov.cfg "$T/sd/jov.cfg"
printf '1\r\n1\r\nold\r\n\r\n' >"$T/ro.jvx"
chmod 0444 "$T/ro.jvx"
drive --mount "$T=3" >"$T/actual" <<EOF2
set cfgDebug 1
click SaveConfigButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
answer SaveFiltersDlg $T/ro.jvx
click SaveFiltersButton
print status
EOF2
{ mode "$T/sd/jov.cfg"; mode "$T/keep/jov.cfg"; od -An -tu1 -N4 "$T/keep/jov.cfg"; tr -d "\r" <"$T/ro.jvx"; } >>"$T/actual"

chmod 0444 "$T/keep/jov.cfg"
cp "$T/keep/jov.cfg" "$T/before"
drive >>"$T/actual" <<EOF2
set cfgUndo 1
click SaveConfigButton
EOF2
cmp "$T/before" "$T/keep/jov.cfg" >>"$T/actual"
expect <<'EOF2'
box  Jovaro :..: File access denied
panel 1: No files 
panel 2: No filters
panel 3: 
lrwxrwxrwx symbolic link
-rw------- regular file
   1   0   0   0
1
1
old

box  Jovaro :..: File access denied
EOF2
