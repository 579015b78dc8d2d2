#!/usr/bin/env python3
"""Frame times of the game while one piece is dragged, for boards of N pieces.

For each piece count the bundled assets are copied (links to the real files)
with a content.json whose "easy" size is set to a grid of about that many
pieces (99 = 11 x 9, 999 = 37 x 27, 10005 = 115 x 87; other counts get a grid
of the picture's 4:3 shape). The game is started in a 540 x 960 window on a
fresh data folder, seed 7, straight into "GAME" at the first level, easy:
  - a first run taps the help card away and dumps the board, to pick the top
    piece near the middle of the screen;
  - a second run, with --stats, taps the card away, presses that piece at
    2.0 s, drags it in a circle from 2.25 s to 10 s and lets it go.
Frames from 2.05 s to 10 s are counted. Printed per count: the draw calls of
a frame, the frame's work (median, 99th percentile, share over 16.7 ms), the
engine's tick without drawing (median), and the time from the scene switch
to the end of the first frame: the switch, then the first frame, in which the
board is cut, set up, saved and drawn for the first time.

  bench/bench-drag.py --bin build/src/snapfit [PIECES...]

Run it under a display (xvfb-run); ./run bench-drag does the set-up.
"""
import argparse
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile

KNOWN_GRIDS = {99: (11, 9), 999: (37, 27), 10005: (115, 87)}
SLOW_MS = 1000.0 / 60
WINDOW = "540x960"
HELP_TAP = (270, 264)  # "Let's play" on the help card at 540 x 960
DRAG_FROM, DRAG_TO = 2.25, 10.0


def grid_for(pieces):
    if pieces in KNOWN_GRIDS:
        return KNOWN_GRIDS[pieces]
    columns = max(1, round(math.sqrt(pieces * 4 / 3)))
    return columns, max(1, round(pieces / columns))


def make_assets(root, folder, columns, rows):
    os.makedirs(folder)
    for name in os.listdir(root):
        if name != "content.json":
            os.symlink(os.path.join(root, name), os.path.join(folder, name))
    with open(os.path.join(root, "content.json")) as f:
        content = json.load(f)
    content["sizes"][0]["columns"] = columns
    content["sizes"][0]["rows"] = rows
    with open(os.path.join(folder, "content.json"), "w") as f:
        json.dump(content, f, indent=1)


def play(binary, assets, data, script, stats=None):
    for name in ("GAME.xml", "UNDO.xml", "prefs.xml"):
        try:
            os.remove(os.path.join(data, name))
        except FileNotFoundError:
            pass
    path = os.path.join(data, "script.txt")
    with open(path, "w") as f:
        f.write("\n".join(script) + "\n")
    args = [binary, "--window", WINDOW, "--data-dir", data, "--seed", "7", "--scene", "GAME",
            "--level", "0", "--difficulty", "easy", "--script", path]
    if stats:
        args += ["--stats", stats]
    env = dict(os.environ, SNAPFIT_ASSETS=assets)
    out = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, errors="replace", timeout=600)
    if out.returncode != 0:
        sys.exit(f"bench-drag: the game ended with {out.returncode}:\n{out.stdout[-2000:]}")


def tap_help():
    x, y = HELP_TAP
    return [f"1.0 mouse down {x} {y}", f"1.05 mouse up {x} {y}"]


def pick_piece(dump_path):
    """Screen centre of the top piece near the middle of the screen."""
    with open(dump_path) as f:
        dump = json.load(f)
    best = None
    for piece in dump["pieces"]:
        x0, y0, x1, y1 = piece["body_screen"]
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        if 150 < cx < 390 and 300 < cy < 660 and (best is None or piece["order"] > best[0]):
            best = (piece["order"], cx, cy)
    if best is None:
        sys.exit(f"bench-drag: no piece near the middle of the screen in {dump_path}")
    return best[1], best[2]


def drag_script(cx, cy, data):
    lines = tap_help() + [f"2.0 mouse down {cx:.1f} {cy:.1f}"]
    t, k, x, y = DRAG_FROM, 0, cx, cy
    while t < DRAG_TO:
        t += 1 / 60
        k += 1
        a = k / 60 * 1.5
        x, y = cx + 80 * math.sin(a), cy + 80 * (1 - math.cos(a))
        lines.append(f"{t:.4f} mouse move {x:.1f} {y:.1f}")
        if k == 225:
            lines.append(f"{t:.4f} dump {os.path.join(data, 'mid.json')}")
    lines += [f"{DRAG_TO + 0.05:.2f} mouse up {x:.1f} {y:.1f}",
              f"{DRAG_TO + 0.5:.2f} dump {os.path.join(data, 'end.json')}",
              f"{DRAG_TO + 0.6:.2f} quit"]
    return lines


def percentile(sorted_values, q):
    return sorted_values[min(len(sorted_values) - 1, int(q * len(sorted_values)))]


def measure(binary, root, pieces, work):
    columns, rows = grid_for(pieces)
    assets = os.path.join(work, f"assets-{pieces}")
    data = os.path.join(work, f"data-{pieces}")
    make_assets(root, assets, columns, rows)
    os.makedirs(data)
    first = os.path.join(data, "first.json")
    play(binary, assets, data, tap_help() + [f"2.0 dump {first}", "2.1 quit"])
    cx, cy = pick_piece(first)
    stats = os.path.join(data, "stats.tsv")
    play(binary, assets, data, drag_script(cx, cy, data), stats)

    with open(stats) as f:
        header = f.readline().rstrip("\n").split("\t")
        rows_ = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]
    frames = [r for r in rows_ if 2.05 <= float(r["time"]) <= DRAG_TO]
    work_ms = sorted(float(r["work_ms"]) for r in frames)
    tick_ms = sorted(float(r["tick_ms"]) for r in frames)
    # The switch into "GAME" comes before the first frame; the log says how long it took.
    switch_ms = 0.0
    with open(os.path.join(data, "snapfit.log"), errors="replace") as f:
        for line in f:
            found = re.search(r"Scene GAME opened in ([0-9.]+) ms", line)
            if found:
                switch_ms = float(found.group(1))
    with open(os.path.join(data, "mid.json")) as f:
        held = sum(1 for p in json.load(f)["pieces"] if p.get("isDown"))
    return {
        "pieces": columns * rows,
        "grid": f"{columns}x{rows}",
        "frames": len(frames),
        "draw_calls": statistics.median(int(r["draw_calls"]) for r in frames),
        "median": statistics.median(work_ms),
        "p99": percentile(work_ms, 0.99),
        "slow": sum(1 for w in work_ms if w > SLOW_MS) / len(work_ms),
        "tick": statistics.median(tick_ms),
        "first": switch_ms + float(rows_[0]["work_ms"]),
        "held": held,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the snapfit program")
    parser.add_argument("--assets", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets"), help="the bundled assets")
    parser.add_argument("--keep", help="keep the data folders and stats in this folder")
    parser.add_argument("pieces", nargs="*", type=int, default=[99, 999, 10005])
    args = parser.parse_args()
    if any(p < 2 for p in args.pieces):
        sys.exit("bench-drag: a board needs at least 2 pieces")
    root = os.path.abspath(args.assets)
    work = args.keep or tempfile.mkdtemp(prefix="snapfit-bench-drag-")
    os.makedirs(work, exist_ok=True)
    print("| pieces | grid | draw calls / frame | frame work, median / p99 | frames over 16.7 ms "
          "| engine tick (median) | switch to first frame |")
    print("|---|---|---|---|---|---|---|")
    for pieces in args.pieces:
        r = measure(os.path.abspath(args.bin), root, pieces, os.path.join(work, str(pieces)))
        note = "" if r["held"] == 1 else f" (the piece was not held: {r['held']} down)"
        print(f"| {r['pieces']:,} | {r['grid']} | {r['draw_calls']:g} | {r['median']:.1f} / "
              f"{r['p99']:.1f} ms | {r['slow'] * 100:.0f}% of {r['frames']} | {r['tick']:.2f} ms "
              f"| {r['first']:.0f} ms |{note}", flush=True)
    if args.keep:
        print(f"data folders and stats: {work}")
    else:
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
