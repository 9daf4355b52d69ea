#!/usr/bin/env bash
# Builds Echowell, starts it on a virtual X server of its own and saves a
# picture of its window as docs/echowell.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh echowell
build_dir="${BUILD_DIR:-build}"

source scripts/xvfb.sh
start_xvfb 640x480x24 -dpi 96
start_echowell "$build_dir/app/echowell"
# Let the window finish painting before the picture is taken.
sleep 1
mkdir -p docs
import -window "$window" docs/echowell.png
echo "saved docs/echowell.png"
