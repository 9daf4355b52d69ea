#!/usr/bin/env bash
# The soak: builds it in Release and runs the window, off screen on its Qt
# socket, against the TOC2 test server (a process of its own) through 2,000
# sign-on cycles, 1,000,000 instant messages, 1,000 tray round trips, 1,000
# away toggles and three sequence-number wraps on one connection; prints a
# table of figures against their goals, writes the samples as CSV and plots
# memory and descriptors over the run.
# Usage: bench/soak.sh [--quick]   (--quick: 800 cycles and 400,000 messages)
# Fails on a crash, a hang, or descriptors or threads that do not come back
# to their starting values after a sign-off; the memory figures are read
# from the table.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir="${BUILD_DIR:-build-soak}"
quick=()
if [ "${1:-}" = "--quick" ]; then
  quick=(--quick)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DECHOWELL_BUILD_BENCHMARKS=ON \
    -DECHOWELL_BUILD_APP=ON -DECHOWELL_BUILD_TESTS=ON -DECHOWELL_SANITIZE=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target soak
out="$build_dir/soak-results"
mkdir -p "$out"
status=0
QT_QPA_PLATFORM=offscreen "$build_dir/bench/soak" "${quick[@]}" --csv "$out/soak.csv" || status=$?
if [ -s "$out/soak.csv" ]; then
  gnuplot -e "csv='$out/soak.csv'; png='$out/soak.png'" bench/soak-plot.gp
  echo "samples: $out/soak.csv; plot: $out/soak.png"
fi
exit "$status"
