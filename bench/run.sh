#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them all and prints one table:
# each figure, its limit, their ratio and the goal.
# Usage: bench/run.sh [--quick]   (--quick: short runs, for a smoke check)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir="${BUILD_DIR:-build-bench}"
min_time=1
repetitions=5
quick=()
starts=20
if [ "${1:-}" = "--quick" ]; then
  min_time=0.05
  repetitions=1
  quick=(--quick)
  starts=3
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DECHOWELL_BUILD_BENCHMARKS=ON \
    -DECHOWELL_BUILD_APP=ON -DECHOWELL_BUILD_TESTS=ON -DECHOWELL_SANITIZE=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target toc_bench app_bench echowell_startup minimal_window
out="$build_dir/bench-results"
mkdir -p "$out"
rm -f "$out"/*.json
"$build_dir/bench/toc_bench" --benchmark_min_time="$min_time" --benchmark_repetitions="$repetitions" \
    --benchmark_out="$out/toc.json" \
    --benchmark_out_format=json >/dev/null
# The window against the test server, off screen; then the program's start-up
# on a virtual X server. Each prints a summary of what it measured.
"$build_dir/bench/app_bench" --out "$out/app.json" "${quick[@]}"
bash bench/startup.sh --runs "$starts" --out "$out/startup.json" "$build_dir/bench/echowell_startup" \
    "$build_dir/bench/minimal_window"
python3 bench/report.py "$out"/*.json
