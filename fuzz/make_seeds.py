#!/usr/bin/env python3
"""Turns the recorded transcripts into seed inputs for the byte-stream
fuzzer: the server's side of each session as FLAP frames, whole and cut."""
import pathlib
import re
import sys


def unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "n":
                out += b"\n"; i += 2; continue
            if n == "\\":
                out += b"\\"; i += 2; continue
            if n == "x" and re.fullmatch(r"[0-9A-Fa-f]{2}", text[i + 2:i + 4] or ""):
                out.append(int(text[i + 2:i + 4], 16)); i += 4; continue
        out += c.encode("utf-8")
        i += 1
    return bytes(out)


def frame(channel, sequence, payload):
    return bytes([0x2A, channel, sequence >> 8 & 0xFF, sequence & 0xFF, len(payload) >> 8, len(payload) & 0xFF]) + payload


def main(data_dir, out_dir):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for path in sorted(pathlib.Path(data_dir).glob("*.transcript")):
        stream = b""
        sequence = 0
        for line in path.read_text().splitlines():
            m = re.match(r"server(?:/(\d+))?\s+(.*)$", line)
            if not m:
                continue
            stream += frame(int(m.group(1) or 2), sequence, unescape(m.group(2)))
            sequence += 1
        # The fuzzer reads arrival sizes from the input's end; the stream whole
        # is a good start, and so is each prefix of a few frames.
        (out / f"{path.stem}.bin").write_bytes(stream)
        (out / f"{path.stem}-half.bin").write_bytes(stream[: len(stream) // 2])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
