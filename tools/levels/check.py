#!/usr/bin/env python3
"""Runs each level headless without input and says whether it stands still.

    python3 tools/levels/check.py build/release/vantor [--seconds 3] [N ...]

A level stands still when, after the run, the score is 0, no error line was
written, and every object of the scene file is still there (no block broke).
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def stands_still(vantor, number, seconds):
    scene = json.loads((ROOT / "content" / "scenes" / f"Level{number}.json").read_text())
    ids = {obj["id"] for obj in scene["objects"]}
    with tempfile.TemporaryDirectory() as tmp:
        report = pathlib.Path(tmp) / "report.json"
        run = subprocess.run([vantor, "--headless", "--scene", f"Level{number}", "--seconds", str(seconds),
                              "--data-dir", tmp, "--report", str(report)], capture_output=True, text=True)
        if run.returncode != 0 or not report.exists():
            return [f"exit {run.returncode}: {run.stderr.strip()[:200]}"]
        result = json.loads(report.read_text())
    faults = []
    if result["scene"]["name"] != f"Level{number}":
        faults.append(f"left for {result['scene']['name']}")
    if result["scoreValue"] != 0:
        faults.append(f"score {result['scoreValue']}")
    if result["log"]["error"]:
        faults.append(f"{result['log']['error']} error lines")
    gone = ids - {obj["id"] for obj in result["objects"]}
    if gone:
        faults.append("broke: " + ", ".join(sorted(gone)))
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("vantor")
    parser.add_argument("levels", nargs="*", type=int)
    parser.add_argument("--seconds", type=float, default=3)
    args = parser.parse_args()
    numbers = args.levels or list(range(1, 73))
    bad = 0
    for number in numbers:
        faults = stands_still(args.vantor, number, args.seconds)
        if faults:
            bad += 1
            print(f"Level{number}: " + "; ".join(faults))
    print(f"{len(numbers) - bad} of {len(numbers)} levels stand still for {args.seconds} s")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
