#!/usr/bin/env python3
"""Reads Google Benchmark JSON files and prints each figure beside its limit,
their ratio and the goal."""
import json
import math
import sys


def load(paths):
    """Each benchmark's figures: the median of its repetitions where it was
    repeated (this machine is shared, single runs wander), else its one run."""
    runs = {}
    medians = {}
    for path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                kind = b.get("run_type", "iteration")
                if kind == "iteration":
                    runs.setdefault(b.get("run_name", b["name"]), b)
                elif kind == "aggregate" and b.get("aggregate_name") == "median":
                    medians[b["run_name"]] = b
    runs.update(medians)
    return runs


def rate(runs, name, key="bytes_per_second"):
    b = runs.get(name)
    return b.get(key) if b else None


def seconds(runs, name):
    b = runs.get(name)
    if not b:
        return None
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


rows = []


def row(figure, value, unit, limit_name, limit, ratio, goal, ok):
    rows.append((figure, value, unit, limit_name, limit, ratio, goal, ok))


def fmt(v, unit=""):
    if v is None:
        return "-"
    if unit == "MB/s":
        return f"{v / 1e6:,.1f} MB/s"
    if unit == "frames/s":
        return f"{v / 1e6:,.2f} M/s"
    if unit == "s":
        if v < 1e-3:
            return f"{v * 1e6:,.2f} us"
        return f"{v * 1e3:,.3f} ms" if v < 1 else f"{v:,.2f} s"
    if unit == "msg/s":
        return f"{v:,.0f} msg/s"
    if unit == "bytes":
        return f"{v / 2**20:,.2f} MB"
    if isinstance(v, float):
        return f"{v:,.3g}"
    return str(v)


def main():
    runs = load(sys.argv[1:])
    bare = rate(runs, "BM_BareFrameLoop")
    memcpy = rate(runs, "BM_MemcpyStream")
    row("memcpy of the 4 MiB stream (scale)", memcpy, "MB/s", "", None, None, "", None)
    row("bare frame loop (limit)", bare, "MB/s", "", None, None, "", None)
    per_byte = {}
    for arrival in (1, 16, 1460, 65536):
        name = f"BM_ControlReceive/{arrival}"
        r = rate(runs, name)
        fr = rate(runs, name, "items_per_second")
        if r is None:
            continue
        per_byte[arrival] = 1 / r
        ratio = r / bare if bare else None
        goal = ">= 0.5 x bare loop" if arrival in (1460, 65536) else ""
        ok = (ratio >= 0.5) if goal and ratio is not None else None
        row(f"control, {arrival}-byte arrivals", r, "MB/s", "bare loop", bare, ratio, goal, ok)
        row(f"control, {arrival}-byte arrivals, frames", fr, "frames/s", "", None, None, "", None)
    if 16 in per_byte and 1460 in per_byte:
        ratio = per_byte[16] / per_byte[1460]
        row("per-byte cost, 16 vs 1460-byte arrivals", ratio, "", "", None, ratio, "<= 2", ratio <= 2)

    large = rate(runs, "BM_LargeFrameByteByByte")
    small = rate(runs, "BM_SmallFramesByteByByte")
    if large and small:
        ratio = small / large
        row("65535-byte frame, 1-byte arrivals", large, "MB/s", "small frames, 1-byte", small, ratio,
            "cost/byte <= 2 x small", ratio <= 2)

    sizes = sorted(int(n.split("/")[1]) for n in runs if n.startswith("BM_RemoveHtml/"))
    if sizes:
        rates = [rate(runs, f"BM_RemoveHtml/{s}") for s in sizes]
        spread = max(rates) / min(rates)
        row("RemoveHtml, 1 KiB .. 16 MiB, per-byte spread", spread, "", "", None, spread, "<= 1.5", spread <= 1.5)
        mc = rate(runs, "BM_MemcpyText/1048576")
        r1 = rate(runs, "BM_RemoveHtml/1048576")
        if mc and r1:
            ratio = r1 / mc
            row("RemoveHtml at 1 MiB", r1, "MB/s", "memcpy 1 MiB", mc, ratio, ">= 0.05 x memcpy", ratio >= 0.05)
        lit = sorted(int(n.split("/")[1]) for n in runs if n.startswith("BM_RemoveHtmlLiteralRule/"))
        if len(lit) >= 2 and r1:
            a, b = lit[-2], lit[-1]
            ta, tb = seconds(runs, f"BM_RemoveHtmlLiteralRule/{a}"), seconds(runs, f"BM_RemoveHtmlLiteralRule/{b}")
            exponent = math.log(tb / ta) / math.log(b / a)
            t1m = tb * (1048576 / b) ** exponent
            ours = seconds(runs, "BM_RemoveHtml/1048576")
            ratio = t1m / ours
            row(f"literal rule at 1 MiB (extrapolated, growth n^{exponent:.2f})", t1m, "s",
                "RemoveHtml 1 MiB", ours, ratio, ">= 1000 x faster", ratio >= 1000)

    send = rate(runs, "BM_SendIM")
    mc = rate(runs, "BM_MemcpySendIMLine/2048")
    if send and mc:
        ratio = send / mc
        row("SendIM, longest escaped line a server takes", send, "MB/s", "memcpy of the line", mc, ratio,
            ">= 0.1 x memcpy", ratio >= 0.1)

    for extra in ("end_to_end", "latency", "startup"):
        for name, b in sorted(runs.items()):
            if name.startswith(f"figure_{extra}"):
                row(b["label"], b["value"], b.get("unit", ""), b.get("limit_label", ""), b.get("limit"),
                    b.get("ratio"), b.get("goal", ""), b.get("ok"))

    header = ("figure", "value", "limit", "limit value", "ratio", "goal", "met")
    table = [header]
    for figure, value, unit, limit_name, limit, ratio, goal, ok in rows:
        table.append((figure, fmt(value, unit), limit_name, fmt(limit, unit), fmt(ratio),
                      goal, "" if ok is None else ("yes" if ok else "NO")))
    widths = [max(len(str(r[i])) for r in table) for i in range(len(header))]
    for i, r in enumerate(table):
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))


if __name__ == "__main__":
    main()
