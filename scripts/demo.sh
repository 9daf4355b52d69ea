#!/usr/bin/env bash
# Tries Echowell without an account anywhere: sets up what the program needs
# and builds it, starts the TOC2 test server on a free loopback port, prints
# what to type into the window, and starts Echowell. The server runs until
# the window closes (or Ctrl-C) and is stopped then.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/need-display.sh
SETUP=run bash scripts/build.sh echowell toc-test-server
build_dir="${BUILD_DIR:-build}"

source scripts/test-server.sh
starting_log=""
stop_demo() {
  stop_test_server
  [ -z "$starting_log" ] || rm -f "$starting_log"
}
trap stop_demo EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Each demo keeps its own log, named after its port once the server has one;
# the server goes on writing to the renamed file.
starting_log="$(mktemp "$build_dir/demo-server.XXXXXX.log")"
start_test_server "$build_dir/tests/server/toc-test-server" "$starting_log" --seconds 0
server_log="$build_dir/demo-server-$port.log"
mv -f "$starting_log" "$server_log"
starting_log=""

cat <<TEXT

The TOC2 test server is listening on 127.0.0.1, port $port, until the
Echowell window closes. In the window, type:

    Screen Name   Test Alice
    Password      password
    Server        127.0.0.1
    Port          $port

and press Sign on. The status line shows "Online."; a moment later Test Bob
sends "Hello from the test server", which the window logs under Incoming IMs
and answers with the text in Response Message. Everything the server
receives and sends is written to $server_log.

TEXT

"$build_dir/app/echowell"
