#!/usr/bin/env python3
"""Times the program from its start to its window shown, and reads its
resident memory then, beside a minimal Qt program with one window and the
same window with one label (the fonts any window with text loads). They
start on the X display in DISPLAY in turn, after one unmeasured start each;
each reports the moment its window painted its first frame
(bench/StartupProbe.h), which the program does as bench/echowell_startup
builds it. Writes the medians as JSON entries named
figure_startup... for bench/report.py, and a summary to stderr.

Usage: startup.py --runs N --out FILE PROGRAM MINIMAL"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

MB = 2**20


def start(command):
    """Wall time to the window shown, resident and privately written memory
    then, and the CPU time spent until then."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    began = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    try:
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              timeout=60)
    except subprocess.TimeoutExpired:
        sys.exit(f"{' '.join(command)} did not report its window shown within 60 s: "
                 "is it the program as bench/echowell_startup builds it?")
    for line in done.stdout.splitlines():
        words = line.split()
        if len(words) == 5 and words[0] == "shown":
            shown, rss_kb, private_kb, cpu_ns = map(int, words[1:])
            return {"time": (shown - began) / 1e9, "rss": rss_kb * 1024, "private": private_kb * 1024,
                    "cpu": cpu_ns / 1e9}
    sys.exit(f"{' '.join(command)} did not report its window shown (exit status {done.returncode})")


def figure(name, label, value, unit, limit_label, limit, goal="", ok=None):
    return {"name": name, "run_type": "iteration", "label": label, "value": value, "unit": unit,
            "limit_label": limit_label, "limit": limit, "ratio": value / limit, "goal": goal, "ok": ok}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--out", required=True)
    parser.add_argument("program")
    parser.add_argument("minimal")
    args = parser.parse_args()

    commands = {"program": [args.program], "minimal": [args.minimal], "label": [args.minimal, "--label"]}
    for command in commands.values():
        start(command)
    runs = {k: [] for k in commands}
    for _ in range(args.runs):
        for k, command in commands.items():
            runs[k].append(start(command))
    med = {k: {q: statistics.median(r[q] for r in runs[k]) for q in ("time", "rss", "private", "cpu")}
           for k in commands}
    p, m, lab = med["program"], med["minimal"], med["label"]
    for k, v in med.items():
        print(f"start-up, {k} (medians of {args.runs}): {v['time'] * 1e3:.1f} ms, CPU {v['cpu'] * 1e3:.1f} ms, "
              f"resident {v['rss'] / MB:.1f} MB, written {v['private'] / MB:.1f} MB", file=sys.stderr)

    figures = [
        figure("figure_startup_1_time", f"start-up to window shown, median of {args.runs}", p["time"], "s",
               "minimal Qt window", m["time"], "<= 1.3 x minimal", p["time"] / m["time"] <= 1.3),
        figure("figure_startup_2_time_label", "  the same", p["time"], "s", "minimal window + 1 label",
               lab["time"]),
        figure("figure_startup_3_cpu", "  CPU time until shown", p["cpu"], "s", "minimal Qt window", m["cpu"]),
        figure("figure_startup_4_memory", "resident memory with the window shown", p["rss"], "bytes",
               "minimal Qt window", m["rss"], "<= minimal + 8 MB", p["rss"] - m["rss"] <= 8 * MB),
        figure("figure_startup_5_memory_label", "  the same", p["rss"], "bytes", "minimal window + 1 label",
               lab["rss"]),
        figure("figure_startup_6_private", "  of which written (private dirty)", p["private"], "bytes",
               "minimal Qt window", m["private"]),
    ]
    with open(args.out, "w") as f:
        json.dump({"benchmarks": figures}, f, indent=1)


if __name__ == "__main__":
    main()
