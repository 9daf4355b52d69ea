#!/usr/bin/env bash
# Builds Echowell and the TOC2 test server, starts both, the window on a
# virtual X server of its own, and signs on the way a user would: types the
# screen name, password, server and port into the window and presses Sign
# on. Once the test server's instant message is logged and answered, saves a
# picture of the window as docs/echowell.png.
#
# Then twice more, with the longest status text the server can cause (its
# ERROR 903) on the status line after the answer: in the C locale as
# docs/echowell-status-C.png, and in Japanese, where the desktop's own face
# is a CJK face with taller lines, as docs/echowell-status-ja.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh echowell toc-test-server
build_dir="${BUILD_DIR:-build}"

if ! fc-list :lang=ja | grep -q .; then
  echo "the Japanese picture needs a Japanese face: apt-get install fonts-noto-cjk"
  exit 1
fi

source scripts/xvfb.sh
source scripts/test-server.sh
stop_app() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
  fi
}
stop_all() {
  stop_test_server
  cleanup
}
trap stop_all EXIT

# Each picture's locale is its LANG alone.
unset LC_ALL LC_CTYPE LC_MESSAGES
start_xvfb 640x480x24 -dpi 96
mkdir -p docs

# Clicks a box of the window at (x, y), empties it and types the text.
fill() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 "$3"
}

# Waits until the test server's log shows the pattern, or fails saying why.
await_server() {
  for _ in $(seq 100); do
    if grep -q "$1" "$work/server.log"; then return 0; fi
    sleep 0.1
  done
  cat "$work/server.log" "$work/app.log"
  echo "$2"
  exit 1
}

# shoot LOCALE PICTURE [TEST SERVER ARGUMENTS...]: signs on in the locale,
# waits for the answer to the test server's message and saves the picture.
shoot() {
  local locale="$1" picture="$2"
  shift 2
  start_test_server "$build_dir/tests/server/toc-test-server" "$work/server.log" --seconds 120 --im-after-ms 300 "$@"
  LANG="$locale" start_echowell "$build_dir/app/echowell"
  xdotool windowfocus --sync "$window"
  fill 84 33 "Test Alice"
  fill 84 73 "password"
  fill 230 34 "127.0.0.1"
  fill 196 73 "$port"
  xdotool mousemove --window "$window" 44 96 click 1
  await_server '<- .*toc_send_im "testbob"' "the window did not answer the test server's instant message"
  # Park the pointer outside the window and let it finish painting.
  xdotool mousemove 600 400
  sleep 1
  import -window "$window" "$picture"
  echo "saved $picture"
  stop_app
  stop_test_server
}

shoot C docs/echowell.png
shoot C docs/echowell-status-C.png --then-send ERROR:903
shoot ja_JP.UTF-8 docs/echowell-status-ja.png --then-send ERROR:903
