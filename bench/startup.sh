#!/usr/bin/env bash
# Runs bench/startup.py on a virtual X server of its own.
# Usage: bench/startup.sh --runs N --out FILE PROGRAM MINIMAL
# PROGRAM is the program as bench/echowell_startup builds it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/xvfb.sh"
start_xvfb 800x600x24 -dpi 96
# Where allowed, the programs and their X server go before other work on a
# shared machine, so its load spreads the figures less.
renice -n -10 -p $$ "$xvfb_pid" >/dev/null 2>&1 || true
python3 "$here/startup.py" "$@"
