# "Also process removable and network drives": off, files and folders on a drive that
# is not a fixed disk are refused as before; on, they are added, scanned and renamed.
# The switch is kept in jovaro.ini beside jov.cfg, whose 96 bytes stay as they are.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/usb/sub" "$T/net"
echo u >"$T/usb/u.mp3"
echo s >"$T/usb/sub/s.mp3"
echo n >"$T/net/n.mp3"
mounts=(--mount "$T=3" --mount "$T/usb=2" --mount "$T/net=4")

drive "${mounts[@]}" >"$T/actual" <<EOF
print cfgAnyDrive
answer OpenDialog1 $T/usb/u.mp3
click AddFilesButton
show AddFolderForm
set AddFolderForm.dirbox1 $T/net
click AddFolderForm.AddButton
print status
print fnamelist
set cfgAnyDrive 1
answer OpenDialog1 $T/usb/u.mp3
click AddFilesButton
set AddFolderForm.dirbox1 $T/net
click AddFolderForm.AddButton
set AddFolderForm.dirbox1 $T/usb
set AddFolderForm.cfgFolderRecurse 1
click AddFolderForm.AddButton
print fnamelist
set ConvType 0
set ConvText1 x_
click AddQueueButton
set renchk 1
click gobutton
click SaveConfigButton
EOF
ls "$T/usb" "$T/usb/sub" "$T/net" | sed "s|$T|\$T|" >>"$T/actual"
stat -c %s "$T/sd/jov.cfg" >>"$T/actual"
cat "$T/sd/jovaro.ini" >>"$T/actual"
expect <<EOF
0
box Error: Can't add Read-Only file!
panel 1: No files 
panel 2: No filters
panel 3: Dir \$T/net is not in a hard drive!
0||
0|1|\$T/usb/u.mp3
1|2|\$T/net/n.mp3
2|3|\$T/usb/sub/s.mp3
\$T/net:
x_n.mp3

\$T/usb:
sub
x_u.mp3

\$T/usb/sub:
x_s.mp3
96
any-drive=1
EOF

# Read back at the next start; a line of another version is kept; off again, the
# fixed-disk rule holds.
echo "future-switch=7" >>"$T/sd/jovaro.ini"
drive "${mounts[@]}" >"$T/actual" <<EOF
print cfgAnyDrive
set cfgAnyDrive 0
answer OpenDialog1 $T/usb/x_u.mp3
click AddFilesButton
click SaveConfigButton
EOF
cat "$T/sd/jovaro.ini" >>"$T/actual"
expect <<EOF
1
box Error: Can't add Read-Only file!
any-drive=0
future-switch=7
EOF
