#!/usr/bin/env bash
# Sets up the machine, builds Echowell and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir" -j "$(nproc)" --target echowell
exec "$build_dir/app/echowell"
