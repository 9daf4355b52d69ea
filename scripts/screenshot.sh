#!/usr/bin/env bash
# Builds Echowell and the TOC2 test server, starts both, the window on a
# virtual X server of its own, and signs on the way a user would: types the
# screen name, password, server and port into the window and presses Sign
# on. Once the test server's instant message is logged and answered, saves a
# picture of the window as docs/echowell.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh echowell toc-test-server
build_dir="${BUILD_DIR:-build}"

source scripts/xvfb.sh
source scripts/test-server.sh
stop_all() {
  stop_test_server
  cleanup
}
trap stop_all EXIT

start_test_server "$build_dir/tests/server/toc-test-server" "$work/server.log" --seconds 120 --im-after-ms 300

start_xvfb 640x480x24 -dpi 96
start_echowell "$build_dir/app/echowell"
xdotool windowfocus --sync "$window"

# Clicks a box of the window at (x, y), empties it and types the text.
fill() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 "$3"
}
fill 84 33 "Test Alice"
fill 84 73 "password"
fill 230 34 "127.0.0.1"
fill 196 73 "$port"
xdotool mousemove --window "$window" 44 96 click 1

answered=""
for _ in $(seq 100); do
  if grep -q '<- .*toc_send_im "testbob"' "$work/server.log"; then answered=yes; break; fi
  sleep 0.1
done
if [ -z "$answered" ]; then
  cat "$work/server.log" "$work/app.log"
  echo "the window did not answer the test server's instant message"
  exit 1
fi
# Park the pointer outside the window and let it finish painting.
xdotool mousemove 600 400
sleep 1
mkdir -p docs
import -window "$window" docs/echowell.png
echo "saved docs/echowell.png"
