#!/usr/bin/env python3
"""Where a converting job's time went, from the times of the program's log lines (a log kept by
run_convert_benchmark.sh with REELMILL_CONVERT_BENCH_LOG). Usage: convert_log_times.py <log>...

For each log: Start to the first hand-out (the program's own start of its processes), the gaps
between the first hand-outs (the dispatcher's 1 s pause), for every later source the wait from
the end of the file whose process it took to its hand-out (the dispatcher's 2 s poll and 1 s
pause allow up to 3 s), the last file's end to the end of the job (the same bound), and inside the
encoder processes the time from a task's arrival to its ffmpeg start (the stand-in's probe).
The job ran MultiTask processes at once: 4 (the benchmark's), or --processes=N before the logs."""
import re
import sys
from datetime import datetime


def read(path):
    lines = []
    with open(path, encoding="utf-8", errors="replace") as log:
        for raw in log:
            parts = raw.rstrip("\r\n").split("\t", 2)
            if len(parts) == 3:
                lines.append((datetime.strptime(parts[1], "%Y-%m-%d %H:%M:%S.%f"), int(parts[0]), parts[2]))
    return lines


def report(path):
    lines = read(path)
    start = next(t for t, _, text in lines if text.startswith("Start Convert Process"))
    end = next(t for t, _, text in lines if text.startswith("Completed Convert Process"))
    handouts = [t for t, _, text in lines if re.match(r"Encoder proxy id:\d+, Begin convert file:", text)]
    finishes = [t for t, _, text in lines if re.match(r"Encoder id:\d+, (complete convert|convert failed)", text)]
    secs = lambda a, b: (b - a).total_seconds()
    processes = min(PROCESSES, len(handouts))
    arrived, tool = {}, []
    for t, level, text in lines:
        m = re.match(r"EncoderProxy: converting \d+ input\(s\) to (.*) \(format", text)
        if level == 3 and m:
            arrived[m.group(1)] = t
        elif level == 3 and text.startswith("EncoderProxy: ffmpeg "):
            for output, t0 in list(arrived.items()):
                if output.replace("\\", "/").split("/")[-1] in text.split(" ")[-1]:
                    tool.append(secs(t0, t))
                    del arrived[output]
    later = [secs(finishes[k], handouts[processes + k]) for k in range(len(handouts) - processes)]
    print(f"{path}: {len(handouts)} sources, {processes} processes, job {secs(start, end):.1f} s")
    print(f"  Start to first hand-out: {secs(start, handouts[0]):.2f} s")
    print("  first hand-outs apart: " + ", ".join(f"{secs(a, b):.2f}" for a, b in zip(handouts, handouts[1:processes])))
    print("  later sources, file end to hand-out: " + ", ".join(f"{d:.2f}" for d in later) +
          (f" (sum {sum(later):.1f} s)" if later else ""))
    print(f"  last file's end to job end: {secs(finishes[-1], end):.2f} s")
    # The chain of files that ended last: each later source took the process of the k-th file
    # to end. Along it, the waits the dispatcher's intervals allow, and the conversions.
    ids = [int(re.match(r"Encoder proxy id:(\d+)", text).group(1))
           for _, _, text in lines if re.match(r"Encoder proxy id:\d+, Begin convert file:", text)]
    ended = {int(re.match(r"Encoder id:(\d+)", text).group(1)): t
             for t, _, text in lines if re.match(r"Encoder id:\d+, (complete convert|convert failed)", text)}
    order = sorted(range(len(ids)), key=lambda k: ended[ids[k]])
    source = max(range(len(ids)), key=lambda k: ended[ids[k]])
    waits, converting = secs(finishes[-1], end), 0.0
    while True:
        converting += secs(handouts[source], ended[ids[source]])
        if source < processes:
            waits += secs(handouts[0], handouts[source])
            break
        previous = order[source - processes]
        waits += secs(ended[ids[previous]], handouts[source])
        source = previous
    print(f"  along the last chain: Start to first hand-out {secs(start, handouts[0]):.1f} s, "
          f"dispatcher waits {waits:.1f} s, conversions {converting:.1f} s")
    if tool:
        print(f"  task to ffmpeg start in the encoder: median {sorted(tool)[len(tool) // 2]:.2f} s, "
              f"sum {sum(tool):.1f} s")


PROCESSES = 4
for argument in sys.argv[1:]:
    if argument.startswith("--processes="):
        PROCESSES = int(argument.split("=", 1)[1])
    else:
        report(argument)
