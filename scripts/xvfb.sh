# Sourced by scripts that show Echowell on a virtual X server of their own.
# Defines start_xvfb GEOMETRY [EXTRA XVFB ARGUMENTS...] and start_echowell
# PROGRAM; both are ended, and the work folder removed, when the script exits.
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  local geometry="$1"
  shift
  # Xvfb picks a free display itself and writes its number to the descriptor.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -nolisten tcp "$@" -screen 0 "$geometry" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Starts the program and sets `window` to its window, found by its caption.
start_echowell() {
  QT_QPA_PLATFORM=xcb "$1" >"$work/app.log" 2>&1 &
  app_pid=$!
  if ! window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Echowell 3\.0$' | head -n1)"; then
    cat "$work/app.log"
    echo "no window captioned 'Echowell 3.0' on $DISPLAY"
    exit 1
  fi
}
