#!/usr/bin/env bash
# The installed desktop program, run as a user would under Xvfb: it starts with
# /QUIETGO on a fresh data folder, adds a file through the real open dialog, builds a
# Prefix filter, renames the file, saves its configuration and closes with the close
# box. Its own folder is not writable for the user, so its files must land in
# $XDG_DATA_HOME/jovaro/.
# Usage: live-test.sh BUILD-DIR (installs the build into a scratch DESTDIR first)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:?build folder}
source "$root/scripts/xvfb-lib.sh"

WORK=$(mktemp -d)
chmod 755 "$WORK"
DESTDIR="$WORK/dest" cmake --install "$build" --prefix /usr >/dev/null
bin="$WORK/dest/usr/bin"
mkdir -p "$WORK/music" "$WORK/data" "$WORK/home"
echo "not really music" >"$WORK/music/01 - song.mp3"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # Root may write anywhere: an ordinary user shows the folder rule.
  chown -R 65534:65534 "$WORK/music" "$WORK/data" "$WORK/home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "$bin"
fi

# wait_file PATH: up to 10 s for the program to make it (the checks below report it).
wait_file() {
  for _ in $(seq 100); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 0
}
# LIVE_SHOTS=DIR keeps a screenshot of each step, to see where a run went wrong.
shot() { if [ -n "${LIVE_SHOTS:-}" ]; then import -window root "$LIVE_SHOTS/$1.png"; fi; }

start_x
"${as_user[@]}" env HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/home" \
  DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$bin/jovaro" /QUIETGO >"$WORK/out.log" 2>&1 &
APP_PID=$!

main=$(wait_window '^Jovaro v')
xdotool windowactivate --sync "$main"
sleep 1.5
# 466 x 522 is the outer size, frame included, and no maximize button is asked for
# (the Motif hints' functions and decorations lack their maximize bits).
extents=$(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //')
outer=$(xwininfo -id "$main" | awk -v e="$extents" '/Width:/ {w=$2} /Height:/ {h=$2}
  END {split(e, f, ", "); print w + f[1] + f[2] "x" h + f[3] + f[4]}')
motif=$(xprop -id "$main" _MOTIF_WM_HINTS | sed 's/.*= //')
# The smallest the window may be made, frame included.
minimum=$(xprop -id "$main" WM_NORMAL_HINTS | awk -v e="$extents" '/minimum size:/ {
  split(e, f, ", "); print $(NF-2) + f[1] + f[2] "x" $NF + f[3] + f[4]}')
keys alt+f
wait_window '^Add to file list$' >/dev/null
sleep 0.5
shot 1-dialog
xdotool type --delay 10 "$WORK/music/01 - song.mp3"
keys Return
wait_gone '^Add to file list$'
# A click on the page's title gives the main window the focus back from the dialog.
xdotool mousemove --window "$main" 40 30 click 1
sleep 0.5
# The type list (its label's accelerator), its first type (Prefix), the edit after it.
keys alt+t Home Tab
xdotool type --delay 10 "new_"
keys alt+a alt+n alt+p
wait_file "$WORK/music/new_01 - song.mp3"
shot 2-processed
# The "Setup" tab, the third of 105 pixels, then "Save config".
xdotool mousemove --window "$main" 262 12 click 1
sleep 0.5
keys alt+s
wait_file "$WORK/data/jovaro/jov.cfg"
shot 3-saved
keys alt+F4

rc=0
for _ in $(seq 100); do
  kill -0 "$APP_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$APP_PID" 2>/dev/null; then
  echo "live-test: the program did not exit after its close box" >&2
  rc=1
else
  wait "$APP_PID" || rc=$?
  [ "$rc" -eq 0 ] || echo "live-test: the program exited with $rc" >&2
fi
APP_PID=
check() {
  if ! eval "$1"; then
    echo "live-test: failed: $2" >&2
    rc=1
  fi
}
check '[ "$outer" = 466x522 ]' "the window's outer size at start is 466x522 (it is $outer)"
check '[ "$minimum" = 466x522 ]' "the window's outer minimum is 466x522 (it is $minimum)"
check '[ $(( $(echo "$motif" | cut -d, -f2) & 0x10 )) -eq 0 ] && [ $(( $(echo "$motif" | cut -d, -f3) & 0x40 )) -eq 0 ]' \
  "no maximize function or button in the Motif hints ($motif)"
check '[ -f "$WORK/music/new_01 - song.mp3" ] && [ ! -e "$WORK/music/01 - song.mp3" ]' "the file was renamed"
check '[ -f "$WORK/data/jovaro/jov.cfg" ]' "the configuration went to \$XDG_DATA_HOME/jovaro/"
check '[ ! -e "$bin/jov.cfg" ]' "nothing was written beside the program"
if [ "$rc" -ne 0 ]; then
  cat "$WORK/out.log" >&2
  ls -lR "$WORK/music" "$WORK/data" >&2
  exit 1
fi
echo "live-test: the installed program ran one job through its windows and exited cleanly"
