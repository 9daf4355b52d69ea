#!/usr/bin/env bash
# Tries Echowell without an account anywhere: sets up and builds, starts the
# TOC2 test server on a free loopback port, prints what to type into the
# window, and starts Echowell. The server runs until the window closes (or
# Ctrl-C) and is stopped then.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh echowell toc-test-server
build_dir="${BUILD_DIR:-build}"
server_log="$build_dir/demo-server.log"

source scripts/test-server.sh
trap stop_test_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_test_server "$build_dir/tests/server/toc-test-server" "$server_log" --seconds 0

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
