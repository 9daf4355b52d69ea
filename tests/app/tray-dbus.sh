#!/usr/bin/env bash
# Echowell in a StatusNotifierItem tray: a private session bus with a stand-in
# watcher, the program under Xvfb with openbox. The host's Activate brings the
# moved window back to its place; when the watcher ends while the window is
# hidden, the window comes back.
# Usage: tray-dbus.sh path/to/echowell path/to/status_notifier_watcher
set -euo pipefail
source "$(dirname "$0")/tray-common.sh"

dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >"$work/bus.log" 2>&1 &
helper_pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/bus" ] && break
  sleep 0.1
done
[ -s "$work/bus" ] || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"

"$2" >"$work/watcher.log" 2>&1 &
watcher_pid=$!
helper_pids+=("$watcher_pid")
for _ in $(seq 100); do
  grep -qx watching "$work/watcher.log" && break
  sleep 0.1
done
grep -qx watching "$work/watcher.log" || { cat "$work/watcher.log"; fail "the watcher did not start"; }

# The item the program registered on its n-th trip to the tray: "name path".
registered_item() {
  for _ in $(seq 100); do
    [ "$(grep -c '^org\|^:' "$work/watcher.log")" -ge "$1" ] && { grep '^org\|^:' "$work/watcher.log" | sed -n "$1p"; return; }
    sleep 0.1
  done
  fail "no item registered with the watcher (trip $1)"
}

start_xvfb 800x600x24
start_openbox
start_echowell "$1"
place_window 300 200

minimize_to_tray
read -r name path <<<"$(registered_item 1)"
dbus-send --session --print-reply --dest="$name" "$path" org.kde.StatusNotifierItem.Activate int32:0 int32:0 >/dev/null
expect_back "the host's Activate"

minimize_to_tray
registered_item 2 >/dev/null
kill "$watcher_pid"
expect_back "the watcher's end"
echo "the window came back from the StatusNotifierItem tray to $placed each time"
