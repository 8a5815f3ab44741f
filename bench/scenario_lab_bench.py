#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The scenario lab's wall time against running the same scenarios one after another: the lab on
every core, the lab held to two cores, and the serial run (one scenario at a time). Reports the
ratios; the target is that the lab on two cores is no slower than the serial run. It fails only when
a lab does not finish.

Usage: bench/scenario_lab_bench.py BUILD_DIR [--out FILE]
"""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAB = os.path.join(ROOT, "scripts", "scenario-lab")


def timed_lab(build, work, name, jobs, cores=None):
    out = os.path.join(work, name)
    pin = (lambda: os.sched_setaffinity(0, cores)) if cores else None
    started = time.monotonic()
    done = subprocess.run([sys.executable, LAB, out, "--build", build, "--jobs", str(jobs)],
                          capture_output=True, text=True, preexec_fn=pin, timeout=1800)
    seconds = time.monotonic() - started
    if done.returncode != 0 or "FAILED" in done.stdout:
        sys.exit(f"scenario_lab_bench: the {name} lab did not finish cleanly:\n"
                 f"{done.stdout}{done.stderr}")
    return seconds


def main():
    build = os.path.abspath(sys.argv[1])
    out_file = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else None
    available = sorted(os.sched_getaffinity(0))
    with tempfile.TemporaryDirectory(prefix="qvn-lab-bench-") as work:
        serial = timed_lab(build, work, "serial", 1)
        parallel = timed_lab(build, work, "parallel", len(available))
        two = timed_lab(build, work, "two-cores", 2, set(available[:2]))
    lines = [
        f"scenario lab, {len(available)} cores available",
        f"  serial (1 at a time):        {serial:6.2f} s",
        f"  lab, {len(available):2d} at a time:          {parallel:6.2f} s   serial/lab {serial / parallel:.2f}x",
        f"  lab on 2 cores, 2 at a time: {two:6.2f} s   serial/lab {serial / two:.2f}x",
        "  target (2 cores no slower than serial): " + ("met" if two <= serial else "MISSED"),
    ]
    report = "\n".join(lines) + "\n"
    print(report, end="")
    if out_file:
        with open(out_file, "w", encoding="utf-8") as f:
            f.write(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
