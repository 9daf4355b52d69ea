#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them all and prints one table:
# each figure, its limit, their ratio and the goal.
# Usage: bench/run.sh [--quick]   (--quick: short runs, for a smoke check)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir="${BUILD_DIR:-build-bench}"
min_time=1
[ "${1:-}" = "--quick" ] && min_time=0.05
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DECHOWELL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target toc_bench
out="$build_dir/bench-results"
mkdir -p "$out"
"$build_dir/bench/toc_bench" --benchmark_min_time="$min_time" --benchmark_out="$out/toc.json" \
    --benchmark_out_format=json >/dev/null
python3 bench/report.py "$out"/*.json
