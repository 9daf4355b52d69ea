#!/usr/bin/env bash
# Sets up the machine and builds the given targets (all when none) into
# ${BUILD_DIR:-build}. Extra CMake settings may come in CMAKE_ARGS; SETUP=run
# installs only what the program and the test server need (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh "${SETUP:-test}"
build_dir="${BUILD_DIR:-build}"
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja ${CMAKE_ARGS:-}
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
