# The driver's own contract: quoting inside a word, a pumped line it cannot understand,
# and the exit code 2 that names the first line it cannot understand and runs no more.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
echo x >"$T/a.mp3"
echo y >"$T/b.mp3"
drive --mount "$T=3" >"$T/actual" <<EOF2
set ConvText1 "a \\"b\\" \\\\c \\\\\\\\d  e"
print ConvText1
set ConvText2 plain\\word
print ConvText2
answer OpenDialog1 $T/a.mp3 $T/b.mp3
click AddFilesButton
pump frobnicate now
pump print caption
click DupeCheckButton
print status
set cfgDebug 1
set cfgDebug 1
print cfgDebug
click nosuchcontrol
print status
EOF2
expect <<'EOF2'
a "b" \c \\d  e
plain\word
pump: cannot understand: frobnicate now
CRC 0% ... Jovaro v1.2 build 167 :...
panel 1: 2 files / 0K
panel 2: No filters
panel 3: No identical files found!
1
exit 2
jovaro-drive: line 14: cannot understand: click nosuchcontrol
EOF2
