#!/usr/bin/env bash
# Echowell in a real XEmbed tray: a virtual X server with openbox and trayer.
# The window, moved by the user, goes to the tray on minimize and comes back
# to the same place on a single click, a double click and the menu's Show;
# when the tray is killed while the window is hidden in it, the window comes
# back. Usage: tray-xembed.sh path/to/echowell
set -euo pipefail
source "$(dirname "$0")/tray-common.sh"

start_xvfb 800x600x24
start_openbox

trayer --edge bottom --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
tray_pid=$!
helper_pids+=("$tray_pid")
if ! timeout 20 xdotool search --sync --onlyvisible --class trayer >/dev/null; then
  cat "$work/trayer.log"
  fail "trayer shows no panel"
fi

start_echowell "$1"
place_window 300 200

# The icon is the program's one window that is shown while the main one is
# hidden.
tray_icon() {
  local icon
  for _ in $(seq 100); do
    icon="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$window" | head -n1 || true)"
    [ -n "$icon" ] && { echo "$icon"; return; }
    sleep 0.1
  done
  fail "no tray icon"
}

minimize_to_tray
xdotool mousemove --window "$(tray_icon)" 8 8 click 1
expect_back "a single click on the icon"

minimize_to_tray
xdotool mousemove --window "$(tray_icon)" 8 8 click --repeat 2 --delay 80 1
expect_back "a double click on the icon"
sleep 1
expect_shown "after the double click"

minimize_to_tray
icon="$(tray_icon)"
xdotool mousemove --window "$icon" 8 8 click 3
# The menu is the third window of the program; its Show has the mnemonic S.
for _ in $(seq 100); do
  [ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$window" | grep -cvx "$icon")" -ge 1 ] && break
  sleep 0.1
done
xdotool key s
expect_back "the menu's Show"

minimize_to_tray
kill "$tray_pid"
wait "$tray_pid" 2>/dev/null || true
tray_pid=""
expect_back "the tray's end"
echo "the window came back from the XEmbed tray to $placed each time"
