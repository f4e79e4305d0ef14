#!/usr/bin/env bash
# The installed desktop program, run as a user would under Xvfb: it starts with
# /QUIETGO on a fresh data folder, adds a file through the real open dialog, builds a
# Prefix filter, renames the file, saves its configuration and closes with the close
# box. Its own folder is not writable for the user, so its files must land in
# $XDG_DATA_HOME/jovaro/.
# A second run asks the window manager 20 times each to maximize the window, to make it
# full screen and (a double click on its title) to maximize it again, checking that the
# program lives and comes back at its size, and presses Alt+N and Alt+P in the Add
# folder dialog, which must not rename anything behind it.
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

# The second run: the window manager's requests and the keys of a secondary window.
echo "not really music either" >"$WORK/music/02 - other.mp3"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$WORK/music/02 - other.mp3"
"${as_user[@]}" env HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/home" \
  DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$bin/jovaro" /QUIETGO >"$WORK/out2.log" 2>&1 &
APP_PID=$!
main=$(wait_window '^Jovaro v')
# outer_size: the window's size with the frame the window manager draws now.
outer_size() {
  local e
  e=$(xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //')
  xwininfo -id "$main" 2>/dev/null | awk -v e="$e" '/Width:/ {w=$2} /Height:/ {h=$2}
    END {split(e, f, ", "); print w + f[1] + f[2] "x" h + f[3] + f[4]}'
}
# The first second: the window keeps the size it appeared with.
sizes=$(for _ in $(seq 40); do xwininfo -id "$main" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; sleep 0.025; done | sort -u)
xdotool windowactivate --sync "$main"
sleep 0.5
alive() { kill -0 "$APP_PID" 2>/dev/null; }
# state_round ACTION...: the window manager's request 20 times there and back; counts
# the rounds in which the window did not grow (the request did not reach it) or after
# which it is not back at 466x522, and stops when the program is gone.
state_round() {
  local bad=0 i
  for i in $(seq 20); do
    GREW=no
    "$@"
    sleep 0.15
    alive || { echo "crashed in round $i"; return; }
    [ "$GREW" = yes ] && [ "$(outer_size)" = 466x522 ] || bad=$((bad + 1))
  done
  echo "$bad"
}
grown() {
  local w
  w=$(xwininfo -id "$main" 2>/dev/null | awk '/Width:/ {print $2}')
  if [ "${w:-0}" -gt 466 ]; then GREW=yes; fi
}
wm_state() {
  wmctrl -i -r "$main" -b "add,$1"
  sleep 0.15
  grown
  wmctrl -i -r "$main" -b "remove,$1"
}
title_double_click() {
  local x y
  # The middle of the title bar, above the window's inside.
  read -r x y <<<"$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    END {print x + 200, y - 10}')"
  xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
  sleep 0.3
  grown
  # Maximized by the first double click, back by the second.
  xdotool mousemove "$x" 4 click --repeat 2 --delay 80 1
}
maximize_bad=$(state_round wm_state maximized_vert,maximized_horz)
fullscreen_bad="not run" title_bad="not run"
alive && fullscreen_bad=$(state_round wm_state fullscreen)
alive && title_bad=$(state_round title_double_click)
shot 4-after-states
if ! alive; then
  wait "$APP_PID" || true
  APP_PID=
  echo "live-test: failed: the program died under the window manager's requests" \
    "(maximize: $maximize_bad, full screen: $fullscreen_bad, title: $title_bad)" >&2
  tail -5 "$WORK/out2.log" >&2
  exit 1
fi
[ -n "${LIVE_DEBUG:-}" ] && echo "states: $maximize_bad $fullscreen_bad $title_bad sizes: $sizes" >&2

# A file and a Prefix filter, then the Add folder dialog: Alt+N and Alt+P there must
# not tick Rename and run Process in the main window behind it; Alt+C is its Cancel.
# A click on the first tab gives the window the focus and its first page back.
xdotool mousemove --window "$main" 40 10 click 1
sleep 0.5
keys alt+f
wait_window '^Add to file list$' >/dev/null
sleep 0.5
xdotool type --delay 10 "$WORK/music/02 - other.mp3"
keys Return
wait_gone '^Add to file list$'
xdotool mousemove --window "$main" 40 30 click 1
sleep 0.5
keys alt+t Home Tab
xdotool type --delay 10 "x_"
keys alt+a alt+d
wait_window '^Add folder$' >/dev/null
sleep 0.5
keys alt+n alt+p
sleep 1
shot 5-add-folder-keys
keys alt+c
folder_closed=yes
wait_gone '^Add folder$' 2>/dev/null || folder_closed=no
sleep 0.3
keys alt+F4
for _ in $(seq 100); do
  alive || break
  sleep 0.1
done
rc2=0
if alive; then
  echo "live-test: the program did not exit after its close box (second run)" >&2
  rc=1
else
  wait "$APP_PID" || rc2=$?
fi
APP_PID=
check '[ "$rc2" -eq 0 ]' "the second run exited with 0 (it exited with $rc2)"
check '[ "$(echo "$sizes" | wc -l)" -eq 1 ]' "the window keeps the size it appeared with (sizes seen: $(echo $sizes))"
check '[ "$maximize_bad" = 0 ]' "20 maximize requests, each back at 466x522 ($maximize_bad)"
check '[ "$fullscreen_bad" = 0 ]' "20 full screen requests, each back at 466x522 ($fullscreen_bad)"
check '[ "$title_bad" = 0 ]' "20 double clicks on the title bar, each back at 466x522 ($title_bad)"
check '[ -f "$WORK/music/02 - other.mp3" ] && [ ! -e "$WORK/music/x_02 - other.mp3" ]' \
  "Alt+N and Alt+P in the Add folder dialog renamed nothing"
check '[ "$folder_closed" = yes ]' "Alt+C closed the Add folder dialog"
if [ "$rc" -ne 0 ]; then
  cat "$WORK/out2.log" >&2
  exit 1
fi
echo "live-test: maximize, full screen and title double clicks (20 each) and the dialog's keys passed"
