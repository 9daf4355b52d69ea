# Sourced by scripts that talk to the TOC2 test server on loopback.
# start_test_server PROGRAM LOG [ARGUMENTS...] starts it on a free port,
# writing to LOG, and sets `server_pid` and `port`; stop_test_server ends it.
# The sourcing script calls stop_test_server from its own exit trap.
server_pid=""
port=""

start_test_server() {
  local program="$1" log="$2"
  shift 2
  # Port 0: the server takes a free port and names it in its line
  # "listening on 127.0.0.1:<port> ...". Other lines may come first: Qt
  # warns there of a locale that is not UTF-8, for one.
  "$program" --port 0 "$@" >"$log" 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 100); do
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\) .*/\1/p' "$log" | head -n1)"
    [ -n "$port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$log"
  echo "the TOC2 test server did not start"
  exit 1
}

stop_test_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}

# expect_answer SERVER_LOG TEXT CLIENT_LOG COMMAND... runs COMMAND, a client of
# the test server, until the server has received a line holding TEXT; then
# ends it. Fails, showing both logs, when the client ends first or nothing
# comes within 30 s.
expect_answer() {
  local server_log="$1" text="$2" client_log="$3"
  shift 3
  "$@" >"$client_log" 2>&1 &
  local client=$! answered=""
  for _ in $(seq 300); do
    if grep -F -- "$text" "$server_log" | grep -q ' <- '; then answered=yes; break; fi
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
  done
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  if [ -z "$answered" ]; then
    echo "-- server"; cat "$server_log"; echo "-- client"; cat "$client_log"
    echo "FAILED: the test server did not receive: $text"
    exit 1
  fi
  cat "$client_log"
}
