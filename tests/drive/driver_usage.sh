# The driver's command line and its grid lines: no program folder or a bad mount is a
# usage error (exit 2, nothing run), a script file may end its lines in CR LF, and a
# selection prints as TOP|BOTTOM.
source "$(dirname "$0")/lib.sh"
for f in a b c; do echo "$f" >"$T/$f.mp3"; done
{
  rc=0
  "$DRIVE" </dev/null >/dev/null 2>"$T/.err" || rc=$?
  echo "no folder: exit $rc, $(cat "$T/.err")"
  rc=0
  echo 'print caption' | "$DRIVE" --startup-dir "$T/sd" --mount "$T=7" >/dev/null 2>"$T/.err" || rc=$?
  echo "mount type 7: exit $rc, $(cat "$T/.err")"
} >"$T/actual"
expect <<'EOF2'
no folder: exit 2, usage: jovaro-drive --startup-dir DIR [--mount PATH=TYPE]... [SCRIPT]
mount type 7: exit 2, usage: jovaro-drive --startup-dir DIR [--mount PATH=TYPE]... [SCRIPT]
EOF2

printf 'answer OpenDialog1 %s %s %s\r\nclick AddFilesButton\r\nselect fnamelist 2 1\r\nprint fnamelist selection\r\nselect fnamelist 0 2\r\nprint fnamelist selection\r\n' \
  "$T/a.mp3" "$T/b.mp3" "$T/c.mp3" >"$T/script"
drive --mount "$T=3" "$T/script" >"$T/actual"
expect <<'EOF2'
1|2
0|2
EOF2
