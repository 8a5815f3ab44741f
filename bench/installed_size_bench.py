#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The size of what `cmake --install --strip` puts in place (target: under 10 MB): the whole prefix
and its largest files. It fails only when the install does not work.

Usage: bench/installed_size_bench.py BUILD_DIR CMAKE_COMMAND [--out FILE]
"""
import os
import subprocess
import sys
import tempfile

TARGET_MB = 10
LARGEST = 8


def file_sizes(prefix):
    """Each regular file under prefix (links count nothing) with its size in bytes."""
    sizes = {}
    for folder, _, names in os.walk(prefix):
        for name in names:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                sizes[os.path.relpath(path, prefix)] = os.path.getsize(path)
    return sizes


def main():
    build, cmake = os.path.abspath(sys.argv[1]), sys.argv[2]
    out_file = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else None
    with tempfile.TemporaryDirectory(prefix="qvn-install-bench-") as work:
        prefix = os.path.join(work, "prefix")
        done = subprocess.run([cmake, "--install", build, "--prefix", prefix, "--strip"],
                              capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"installed_size_bench: the install failed:\n{done.stdout}{done.stderr}")
        sizes = file_sizes(prefix)
    total = sum(sizes.values())
    lines = [f"installed prefix (stripped): {total / 2**20:.2f} MB in {len(sizes)} files "
             f"(target: under {TARGET_MB} MB)",
             "largest files:"]
    for path, size in sorted(sizes.items(), key=lambda item: -item[1])[:LARGEST]:
        lines.append(f"  {size / 1024:9.1f} KB  {path}")
    text = "\n".join(lines) + "\n"
    print(text, end="")
    if out_file:
        with open(out_file, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
