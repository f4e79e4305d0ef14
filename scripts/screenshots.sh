#!/usr/bin/env bash
# Makes the README's screenshots of the real program under Xvfb: each page with a few
# files and filters, the About and help windows and the Add folder dialog; then the
# Preview in a dark palette (qt6ct's "darker" scheme) with two files in conflict, the
# window at scale 2 on a 1600x1000 screen, and the Preview of long names in a window
# 1600 pixels wide.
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

# session SCREEN [VAR=VALUE...]: a new X server of that size and the program on it.
session() {
  stop_server
  XVFB_SCREEN=$1
  shift
  start_x
  (cd "$WORK" && env HOME="$WORK" "$@" "$bin/jovaro" /QUIETGO >/dev/null 2>&1) &
  APP_PID=$!
  main=$(wait_window '^Jovaro v')
  xdotool windowactivate --sync "$main"
  sleep 0.8
}
# add_files DIR NAME...: through the open dialog, as a user picks them.
add_files() {
  local dir=$1 names=""
  shift
  for n in "$@"; do names+="\"$n\" "; done
  keys alt+f
  wait_window '^Add to file list$' >/dev/null
  sleep 0.5
  xdotool type --delay 5 "$dir"
  keys Return
  xdotool type --delay 2 "$names"
  keys Return
  wait_gone '^Add to file list$'
  xdotool mousemove --window "$main" $((40 * ${SCALE:-1})) $((30 * ${SCALE:-1})) click 1
  sleep 0.3
}
# The tabs share the window's width (a quarter of the outer width less 11 pixels).
tab() {
  local s=${SCALE:-1} w
  eval "$(xdotool getwindowgeometry --shell "$main")"
  w=$(((WIDTH / s + 2) / 4 - 11))
  xdotool mousemove --window "$main" $(((w / 2 + w * $1) * s)) $((12 * s)) click 1
  sleep 0.5
}
tidy_filters() { # the three filters of the first pictures
  keys alt+t Home Down Down Tab
  xdotool type "_"
  keys Tab space alt+a
  keys alt+t Home Down Down Down Down alt+a
  keys alt+t Home Down Down Down Down Down Tab 3 alt+a
}
# shot_window NAME: the main window alone, with its frame.
shot_window() {
  sleep 0.6
  import -frame -window "$main" "$out/$1.png"
}

# A dark palette, as a user of a dark desktop theme has it; a file whose new name is
# taken by one that stays is marked on the Preview.
head -c 4096 /dev/zero >"$WORK/Music/Evening/05 Slow River.mp3"
mkdir -p "$WORK/config/qt6ct"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
  >"$WORK/config/qt6ct/qt6ct.conf"
session 1024x768x24 QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$WORK/config"
add_files "$WORK/Music/Evening" "01_the_quiet_hours.mp3" "02_paper_lanterns.mp3" "03-night_train-(live).mp3" \
  "04 - harbour_lights.mp3" "05_slow_river.mp3"
tidy_filters
tab 1
xdotool mousemove --window "$main" 300 400
shot_window dark-preview
keys alt+F4

# Scale 2 on a 1600x1000 screen: 800x500 logical pixels, less than the window's design.
SCALE=2
session 1600x1000x24 QT_SCALE_FACTOR=2
add_files "$WORK/Music/Evening" "01_the_quiet_hours.mp3" "02_paper_lanterns.mp3" "03-night_train-(live).mp3"
tidy_filters
keys alt+p
shot scale-2
keys alt+F4
SCALE=1

# Long names in a window 1600 pixels wide: the new names take the room there is.
long="$WORK/Music/Long names"
mkdir -p "$long"
longs=("01_the_orchestra_of_the_northern_lights_-_a_symphony_in_seven_movements_(remastered_deluxe_edition).mp3"
  "02_songs_for_a_slow_train_through_the_mountains_at_night_-_live_at_the_old_station_hall_1987.mp3"
  "03_variations_on_a_theme_by_someone_nobody_remembers_-_for_two_pianos_and_a_rather_tired_cello.mp3")
for f in "${longs[@]}"; do head -c 4096 /dev/zero >"$long/$f"; done
session 1700x1000x24
xdotool windowsize "$main" 1598 640
sleep 0.8
add_files "$long" "${longs[@]}"
tidy_filters
keys alt+p
tab 1
xdotool mousemove --window "$main" 300 400
shot_window wide-preview
keys alt+F4
echo "screenshots: written to docs/screenshots"
