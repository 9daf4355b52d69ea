#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a number
# of seconds (default 60). Fails on any crash, leak or sanitizer report.
# Inputs kept in fuzz/regressions/<target>/ are run first, every time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/setup.sh
build_dir="${BUILD_DIR:-build-fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DECHOWELL_FUZZ=ON -DECHOWELL_BUILD_TESTS=OFF -DECHOWELL_BUILD_APP=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
python3 fuzz/make_seeds.py tests/data "$build_dir/seeds/StreamFuzz"
mkdir -p "$build_dir/seeds/RemoveHtmlFuzz" "$build_dir/seeds/CommandsFuzz" "$build_dir/artifacts"

status=0
for target in StreamFuzz RemoveHtmlFuzz CommandsFuzz ServerMessagesFuzz; do
    binary="$build_dir/fuzz/$target"
    corpus="$build_dir/corpus/$target"
    mkdir -p "$corpus"
    if compgen -G "fuzz/regressions/$target/*" >/dev/null; then
        echo "== $target: regression inputs"
        "$binary" fuzz/regressions/$target/* || status=1
    fi
    echo "== $target: ${seconds}s"
    if ! "$binary" "$corpus" "$build_dir/seeds/$target" -max_total_time="$seconds" -max_len=70000 \
            -print_final_stats=1 -artifact_prefix="$build_dir/artifacts/$target-" 2>"$build_dir/$target.log"; then
        status=1
        tail -n 40 "$build_dir/$target.log"
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$build_dir/$target.log" || true
done
exit "$status"
