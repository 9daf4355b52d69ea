#!/usr/bin/env bash
# Sets up the machine, builds Echowell and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh echowell toc-test-server
exec "${BUILD_DIR:-build}/app/echowell"
