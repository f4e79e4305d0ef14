#!/usr/bin/env bash
# Makes the README's screenshots of the real program under Xvfb: each page with a few
# files and filters, the About and help windows and the Add folder dialog.
# Usage: screenshots.sh BUILD-DIR (writes docs/screenshots/*.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-$root/build/default}
out="$root/docs/screenshots"
source "$root/scripts/xvfb-lib.sh"

# A fixed folder, so the pictures show the same paths each time.
WORK=/tmp/jovaro-demo
rm -rf "$WORK"
mkdir -p "$WORK"
DESTDIR="$WORK/dest" cmake --install "$build" --prefix /usr >/dev/null
bin="$WORK/dest/usr/bin"
mkdir -p "$bin/JOV-Undo" "$WORK/Music/Evening"
for f in "01_the_quiet_hours.mp3" "02_paper_lanterns.mp3" "03-night_train-(live).mp3" "04 - harbour_lights.mp3" \
  "05_slow_river.mp3"; do
  head -c 4096 /dev/zero >"$WORK/Music/Evening/$f"
done
mkdir -p "$out"

# shot NAME: the screen, cut to the windows on it.
shot() {
  sleep 0.6
  import -window root "$WORK/shot.png"
  convert "$WORK/shot.png" -trim +repage "$out/$1.png"
}
tab() { # the tabs are 105 pixels wide
  xdotool mousemove --window "$main" $((52 + 105 * $1)) 12 click 1
  sleep 0.5
}

start_x
(cd "$WORK" && HOME="$WORK" "$bin/jovaro" /QUIETGO >/dev/null 2>&1) &
APP_PID=$!
main=$(wait_window '^Jovaro v')
xdotool windowactivate --sync "$main"
sleep 0.5

keys alt+f
wait_window '^Add to file list$' >/dev/null
sleep 0.5
xdotool type --delay 5 "$WORK/Music/Evening"
keys Return
xdotool type --delay 5 '"01_the_quiet_hours.mp3" "02_paper_lanterns.mp3" "03-night_train-(live).mp3" '
xdotool type --delay 5 '"04 - harbour_lights.mp3" "05_slow_river.mp3"'
keys Return
wait_gone '^Add to file list$'
xdotool mousemove --window "$main" 40 30 click 1
sleep 0.3
# Replace "_" with " ", Remove track no, Case 3 (mixed).
keys alt+t Home Down Down Tab
xdotool type "_"
keys Tab space alt+a
keys alt+t Home Down Down Down Down alt+a
keys alt+t Home Down Down Down Down Down Tab 3 alt+a
keys alt+p
xdotool mousemove --window "$main" 300 120
shot files-and-filters
tab 1
shot preview
tab 2
shot setup
tab 3
shot undo
tab 0
keys alt+period
wait_window 'About Orrin Jovaro' >/dev/null
shot about
keys Return
wait_gone 'About Orrin Jovaro'
xdotool mousemove --window "$main" 40 30 click 1
keys alt+question
help=$(wait_window 'About conversion types')
shot help
xdotool mousemove --window "$help" 200 150 click 1
wait_gone 'About conversion types'
xdotool mousemove --window "$main" 40 30 click 1
keys alt+d
wait_window '^Add folder$' >/dev/null
shot add-folder
keys Escape
sleep 0.3
xdotool windowactivate --sync "$main"
keys alt+F4
echo "screenshots: written to docs/screenshots"
