#!/usr/bin/env bash
# Starts the echowell program on a virtual X server of its own and finds its
# window by its caption; then ends both. Usage: smoke.sh path/to/echowell
set -euo pipefail
program="$1"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb gave no display"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!
if ! window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Echowell 3\.0$' | head -n1)"; then
  cat "$work/app.log"
  echo "no window captioned 'Echowell 3.0' on $DISPLAY"
  exit 1
fi
kill -0 "$app_pid"
echo "found window $window captioned '$(xdotool getwindowname "$window")' on $DISPLAY"
