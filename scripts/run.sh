#!/usr/bin/env bash
# Sets up what the program needs, builds Echowell and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need-display.sh
SETUP=run bash scripts/build.sh echowell toc-test-server
exec "${BUILD_DIR:-build}/app/echowell"
