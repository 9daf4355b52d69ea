#!/usr/bin/env bash
# Starts the echowell program on a virtual X server of its own and finds its
# window by its caption; then ends both. Usage: smoke.sh path/to/echowell
set -euo pipefail
source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb 800x600x24
start_echowell "$1"
kill -0 "$app_pid"
echo "found window $window captioned '$(xdotool getwindowname "$window")' on $DISPLAY"
