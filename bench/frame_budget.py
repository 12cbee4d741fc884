#!/usr/bin/env python3
"""The frame and memory budget of the game, measured from outside as a player's machine runs it.

For bench/scenes/Pyramid210 and a list of game scenes, prints launch to first frame,
milliseconds per uncapped frame headless and in a window (under a virtual X server where
there is no display), and peak resident memory of a windowed run, of a headless run and of
a headless run that writes a screenshot. Every later change can be held against its table.

    python3 bench/frame_budget.py [--game build/release/vantor] [--frames 600] [SCENE ...]

Use a Release build. Goals: a windowed level at most 150 MB and a headless run with
screenshots at most 100 MB of resident memory; a 1080p frame of the pyramid no slower
than about 4 ms.
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BENCH_CONTENT = ROOT / "bench" / "scenes"


def run(command, env):
    """Runs `command`; returns (wall seconds, peak resident MB, exit code)."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    return wall, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def best(command, env, repeats):
    """The fastest of `repeats` runs (machines here are noisy) and the largest peak memory."""
    walls, peaks = [], []
    for _ in range(repeats):
        wall, peak, code = run(command, env)
        if code != 0:
            raise SystemExit(f"failed ({code}): {' '.join(command)}")
        walls.append(wall)
        peaks.append(peak)
    return min(walls), max(peaks)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=str(ROOT / "build" / "release" / "vantor"))
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("scenes", nargs="*", default=["Pyramid210", "Level1", "Level40", "Menu"])
    args = parser.parse_args()

    data = tempfile.mkdtemp(prefix="vantor-budget-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    windowed_env = dict(env)
    xvfb = None
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        if not shutil.which("Xvfb"):
            print("No display and no Xvfb (apt-get install xvfb): windowed columns are left out")
            windowed_env = None
        else:
            display = ":97"
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1.0)
            windowed_env["DISPLAY"] = display
    try:
        print(f"{'scene':<12} {'launch ms':>10} {'headless ms/frame':>18} {'window ms/frame':>16} "
              f"{'peak MB window':>15} {'peak MB headless':>17} {'peak MB shot':>13}")
        for scene in args.scenes:
            content = ["--content", str(BENCH_CONTENT)] if scene == "Pyramid210" else []
            base = [args.game, "--scene", scene, "--data-dir", data] + content
            headless = base + ["--headless"]
            launch, peak_headless = best(headless + ["--frames", "1"], env, args.repeats)
            many, _ = best(headless + ["--uncapped", "--frames", str(args.frames + 1)], env, args.repeats)
            headless_ms = (many - launch) / args.frames * 1000
            shot_png = os.path.join(data, "shot.png")
            _, peak_shot = best(headless + ["--seconds", "2", "--screenshot", shot_png, "--screenshot-at", "1"],
                                env, 1)
            window_ms = peak_window = float("nan")
            if windowed_env is not None:
                w1, _ = best(base + ["--uncapped", "--frames", "1"], windowed_env, args.repeats)
                wn, peak_window = best(base + ["--uncapped", "--frames", str(args.frames + 1)], windowed_env,
                                       args.repeats)
                window_ms = (wn - w1) / args.frames * 1000
            print(f"{scene:<12} {launch * 1000:>10.0f} {headless_ms:>18.2f} {window_ms:>16.2f} "
                  f"{peak_window:>15.0f} {peak_headless:>17.0f} {peak_shot:>13.0f}")
    finally:
        if xvfb:
            xvfb.terminate()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
