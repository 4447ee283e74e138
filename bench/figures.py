#!/usr/bin/env python3
# Runs ruzoruda_bench RUNS times, pinned to one core, and prints every figure
# of its budget summary as a Markdown row: the lowest and highest value over
# the runs, the budget, and in how many runs it was met. Each ratio in the
# summary comes from one run (both of its figures measured side by side), so
# the range is over whole runs. The machine and its load go first.
# Usage: bench/figures.py [--runs N] [--core C] [--bench PATH] FILTER
import argparse
import os
import platform
import re
import subprocess
import sys

LINE = re.compile(r"^  (.+?)\s{2,}(-?[0-9.]+) (\S*)\s+(?:budget (>=|< ) ([0-9.e+]+) \S*\s+(met|MISSED)|\(no budget\))")


def machine():
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = ", ".join(f"{x:.1f}" for x in os.getloadavg())
    return f"{os.cpu_count()} x {model}, {platform.system()} {platform.release()}, load average {load}"


def summary(text):
    figures = {}
    for line in text.splitlines():
        m = LINE.match(line)
        if m:
            name, value, unit, sign, budget, verdict = m.groups()
            figures[name] = (float(value), unit, sign, budget, verdict)
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--core", default="7")
    parser.add_argument("--bench", default="build/bench/ruzoruda_bench")
    parser.add_argument("filter")
    args = parser.parse_args()
    if not os.access(args.bench, os.X_OK):
        sys.exit(f"{args.bench} is not built: run `make build` first")

    print(f"Machine: {machine()}")
    runs = []
    for n in range(args.runs):
        done = subprocess.run(["taskset", "-c", args.core, args.bench, f"--benchmark_filter={args.filter}"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit(f"run {n + 1} failed:\n{done.stderr}")
        runs.append(summary(done.stderr))
    print(f"After the runs: load average {', '.join(f'{x:.1f}' for x in os.getloadavg())}\n")
    print(f"| figure | lowest | highest | budget | met in {args.runs} runs |")
    print("|---|---|---|---|---|")
    for name in sorted(set().union(*runs)):
        seen = [r[name] for r in runs if name in r]
        values = [s[0] for s in seen]
        unit = seen[0][1]
        sign, budget = seen[0][2], seen[0][3]
        if budget is None:
            verdict, limit = "", "none"
        else:
            verdict = f"{sum(1 for s in seen if s[4] == 'met')} of {len(seen)}"
            limit = f"{'at least' if sign == '>=' else 'under'} {budget} {unit}"
        print(f"| {name} | {min(values):.2f} {unit} | {max(values):.2f} {unit} | {limit} | {verdict} |")


if __name__ == "__main__":
    main()
