#!/usr/bin/env python3
"""Where the samples of `perf script` (with call graphs) fall, for a UDR call.

Each sample goes to one class, by its leaf frame and the frames above it:
  binding     the binding's own code (udr/binding.cpp: Call, BlobArg, ...)
  libc<-bind  the C library (malloc, free, memcpy ...) called from the binding
  function    the library function and the C library it calls
  engine<-bind the engine called from the binding (BLOB open, info, segments)
  engine      everything else (the scan, the external-call machinery)
Usage: perf script -i FILE | udr_profile_share.py TITLE ROWS HZ
prints the share of each class and its CPU time per row (samples / HZ / ROWS).
"""
import re
import sys

BINDING = re.compile(r"\(anonymous namespace\)::(Call|BlobArg|Factory|Field|Layout|Released|raise|check_double|store_)|"
                     r"^ib_util_malloc|IExternalFunctionBaseImpl|IExternalFunctionImpl|cloopexecute|cloopExecute")


def classify(frames):
    """frames: list of (symbol, dso), leaf first."""
    ours = lambda d: "udflib_udr" in d
    libc = lambda d: "libc.so" in d or "libc-" in d or "ld-linux" in d or "libstdc++" in d or "libm." in d
    sym, dso = frames[0]
    if ours(dso):
        return "binding" if BINDING.search(sym) else "function"
    if libc(dso):
        for s, d in frames[1:]:
            if libc(d):
                continue
            if ours(d):
                return "libc<-bind" if BINDING.search(s) else "function"
            break
        # fall through: C library called from the engine
    for s, d in frames[1:]:
        if ours(d):
            return "engine<-bind" if BINDING.search(s) else "function"
    return "engine"


def main():
    title = sys.argv[1]
    rows = int(sys.argv[2])
    hz = float(sys.argv[3])
    counts = {}
    total = 0
    frames = []
    head = re.compile(r"^\S.*\d+\.\d+:\s")
    frame = re.compile(r"^\s+[0-9a-f]+\s+(.*)\s+\((.*)\)\s*$")

    def flush():
        nonlocal total, frames
        if frames:
            c = classify(frames)
            counts[c] = counts.get(c, 0) + 1
            total += 1
        frames = []

    for line in sys.stdin:
        if not line.strip():
            flush()
            continue
        if head.match(line):
            flush()
            continue
        m = frame.match(line)
        if m:
            sym = re.sub(r"\+0x[0-9a-f]+$", "", m.group(1).strip())
            frames.append((sym, m.group(2)))
    flush()
    order = ["binding", "libc<-bind", "function", "engine<-bind", "engine"]
    us = lambda n: n / hz / rows * 1e6
    print(f"{title}: {total} samples, {us(total):.2f} µs/row; " + ", ".join(
        f"{k} {100.0 * counts.get(k, 0) / max(total, 1):.1f}% ({us(counts.get(k, 0)):.2f} µs)" for k in order))


main()
