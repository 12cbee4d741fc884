#!/usr/bin/env python3
"""Instructions per simulated second of every solved level, counted by callgrind.

The machines here are shared and their wall clocks noisy; an instruction count is not.
For each level with a stored solution this runs `bench_level`'s replay of it (headless,
nothing drawn) under `valgrind --tool=callgrind`, counting only the game's frames, twice in
one process, and keeps the second replay: what a replay costs once the process has loaded
what the level needs, as `bench_level`'s repeated iterations measure it.

    python3 bench/level/instructions.py [--bench build/release/bench/level/bench_level]
                                        [--jobs 4] [LEVEL ...]

Prints per level the frames of the replay, instructions per frame and the instructions
one simulated second costs, heaviest first.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
CONTENT = ROOT / "content"
FRAME = "engine::Application::Frame(float)"
START = "engine::Application::Start()"
STEP = 1.0 / 60


def solved_levels():
    build = json.loads((CONTENT / "scenes" / "build.json").read_text())
    return [name for name in build["scenes"]
            if (CONTENT / "solutions" / f"{name}.json").exists() and (CONTENT / "scenes" / f"{name}.json").exists()]


def measure(bench, level):
    """(frames, instructions) of the second replay of `level`."""
    with tempfile.TemporaryDirectory(prefix="vantor-instructions-") as tmp:
        out = pathlib.Path(tmp) / "callgrind.out"
        command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", f"--toggle-collect={FRAME}",
                   f"--dump-before={START}", bench, f"--benchmark_filter=^BM_Solved/{level}/",
                   "--benchmark_min_time=0.000001", "--benchmark_repetitions=2", "--benchmark_format=json"]
        run = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, TMPDIR=tmp))
        if run.returncode != 0:
            raise RuntimeError(f"{level}: {run.stderr[-400:]}")
        runs = [b for b in json.loads(run.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
        frames = round(runs[-1]["frames"])
        # Each replay starts a fresh program; its frames are dumped when the next one starts,
        # the last replay's at exit.
        dumps = sorted(pathlib.Path(tmp).glob("callgrind.out*"), key=lambda p: int(p.suffix[1:] or 0)
                       if p.suffix[1:].isdigit() else 1 << 30)
        totals = []
        for dump in dumps:
            match = re.search(r"^summary: (\d+)", dump.read_text(errors="replace"), re.M)
            if match and int(match.group(1)) > 0:
                totals.append(int(match.group(1)))
        if len(totals) < 2:
            raise RuntimeError(f"{level}: expected two replays, found {len(totals)}")
        return frames, totals[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default=str(ROOT / "build" / "release" / "bench" / "level" / "bench_level"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("levels", nargs="*")
    args = parser.parse_args()
    levels = args.levels or solved_levels()
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(measure, args.bench, level): level for level in levels}
        for future in concurrent.futures.as_completed(futures):
            results[futures[future]] = future.result()
            print(f"  {futures[future]} done", file=sys.stderr)
    print(f"{'level':<9} {'frames':>7} {'instr/frame':>12} {'M instr per sim s':>18}")
    for level, (frames, total) in sorted(results.items(), key=lambda kv: -kv[1][1] / kv[1][0]):
        per_frame = total / frames
        print(f"{level:<9} {frames:>7} {per_frame:>12,.0f} {per_frame / STEP / 1e6:>18.2f}")


if __name__ == "__main__":
    main()
