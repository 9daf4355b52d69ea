# Sourced by the scripts that put Echowell into a real tray. Adds to
# scripts/xvfb.sh: a window manager, programs ended with the rest, and the
# steps of a trip to the tray and back.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

helper_pids=()
end_helpers() {
  local pid
  for pid in "${helper_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  cleanup
}
trap end_helpers EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$work/app.log" ] && cat "$work/app.log"
  exit 1
}

# A window manager: without one, nothing minimizes, and nothing places a
# window that is mapped again.
start_openbox() {
  openbox --sm-disable --startup "touch $work/openbox-ready" >"$work/openbox.log" 2>&1 &
  helper_pids+=($!)
  for _ in $(seq 100); do
    [ -e "$work/openbox-ready" ] && return
    sleep 0.1
  done
  cat "$work/openbox.log"
  fail "openbox did not start"
}

window_position() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=')"
  echo "$X,$Y"
}

is_shown() {
  xdotool search --onlyvisible --name '^Echowell 3\.0$' 2>/dev/null | grep -qx "$window"
}

# Moves the window as the user would and sets `placed` to where it is then.
place_window() {
  xdotool windowmove --sync "$window" "$1" "$2"
  sleep 0.5
  placed="$(window_position)"
}

minimize_to_tray() {
  xdotool windowminimize "$window"
  for _ in $(seq 100); do
    is_shown || return 0
    sleep 0.1
  done
  fail "minimized, the window did not go into the tray"
}

expect_shown() {
  is_shown || fail "$1: the window is not shown"
}

# Waits until the window is shown again and checks that it is where the user
# put it.
expect_back() {
  for _ in $(seq 100); do
    is_shown && break
    sleep 0.1
  done
  expect_shown "$1"
  sleep 0.5
  local now
  now="$(window_position)"
  [ "$now" = "$placed" ] || fail "$1: the window came back at $now, not at $placed"
  echo "$1: the window is back at $now"
}
