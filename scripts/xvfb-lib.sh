# Shared by the scripts that run the desktop program as a user would: an X server of
# its own (Xvfb) with a window manager (openbox), so windows get frames, focus and a
# close box. Sourced; start_x sets DISPLAY and stops both on exit; XVFB_SCREEN
# (default 1024x768x24) is the screen's size; stop_server ends a session before the
# next start_x.

start_x() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  export DISPLAY=":$n"
  # -ac: the program may run as another user than the server.
  Xvfb "$DISPLAY" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -ac -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  trap stop_x EXIT
  sleep 0.5
}

stop_server() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  for pid in ${APP_PID:-} ${WM_PID:-} ${XVFB_PID:-}; do wait "$pid" 2>/dev/null || true; done
  APP_PID= WM_PID= XVFB_PID=
}

stop_x() {
  stop_server
  # The program's folder may have been made read-only for the run.
  if [ -n "${WORK:-}" ]; then
    chmod -R u+w "$WORK" 2>/dev/null || true
    rm -rf "$WORK"
  fi
  return 0
}

# wait_window TITLE-REGEX: prints the id of the visible window, fails after 20 s.
wait_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "no window '$1' appeared" >&2
  return 1
}

# wait_gone TITLE-REGEX: waits until no visible window has that title.
wait_gone() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window '$1' did not go" >&2
  return 1
}

# keys KEY...: one key at a time to the focused window, with a pause for the program.
keys() {
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep "${KEY_PAUSE:-0.4}"
  done
}
