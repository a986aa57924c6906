#!/usr/bin/python3
"""Times `membl-demo --snapshot` as a whole process against one Python process that draws the
same two plots with matplotlib (Agg) and saves them as a PNG of the same size (865 x 374).

matplotlib draws the window's content: a scatter of the 100 training points in the two class
colours beside the 42 x 30 response grid of `membl surface` shown bilinearly in a blue-white-red
map, each with its axes and caption. Both sides start a process, draw and write a file; medians
of repeated runs, in milliseconds.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

try:
    import matplotlib  # noqa: F401
except ImportError:
    # Debian's python3-matplotlib belongs to the system interpreter.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("compare_snapshot: matplotlib is missing (tools/install-deps.sh bench installs it)")

REPEATS = 7
BUILD = os.environ.get("ZYL_BENCH_DIR", os.environ.get("BUILD", "build") + "/bench") + "/app"

DRAW = r"""
import sys
import numpy as np
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
from matplotlib.colors import LinearSegmentedColormap
grid = np.loadtxt(sys.argv[1], delimiter=",", skiprows=1)
rng = np.random.default_rng(1)
pts = np.vstack([rng.normal(14.0, 0.8, (50, 2)), rng.normal(15.3, 2.3, (50, 2))])
fig = plt.figure(figsize=(8.65, 3.74), dpi=100)
a = fig.add_axes([0.07, 0.06, 0.40, 0.77])
a.scatter(pts[:50, 0], pts[:50, 1], s=12, c="blue")
a.scatter(pts[50:, 0], pts[50:, 1], s=12, c="red")
a.set_title("Training Data", loc="right", fontsize=9)
b = fig.add_axes([0.57, 0.06, 0.40, 0.77])
z = grid[:, 4].reshape(42, 30).T
cmap = LinearSegmentedColormap.from_list("bwr", ["blue", "white", "red"], N=1000)
b.imshow(z, origin="lower", interpolation="bilinear", cmap=cmap, vmin=0.5, vmax=2.5, aspect="auto",
         extent=[grid[0, 2], grid[-1, 2], grid[0, 3], grid[-1, 3]])
b.set_title("MemBL Response", loc="right", fontsize=9)
fig.savefig(sys.argv[2], dpi=100)
"""


def median_ms(cmd):
    times = []
    for _ in range(REPEATS):
        t = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        times.append((time.perf_counter() - t) * 1000.0)
    return statistics.median(times)


def main():
    demo, membl = BUILD + "/membl-demo", BUILD + "/membl"
    if not (os.path.exists(demo) and os.path.exists(membl)):
        sys.exit("compare_snapshot: build membl-demo and membl first (make bench)")
    with tempfile.TemporaryDirectory() as tmp:
        grid = os.path.join(tmp, "grid.csv")
        with open(grid, "w") as f:
            subprocess.run([membl, "surface", "--k", "1"], check=True, stdout=f)
        env_note = "offscreen Qt" if not os.environ.get("DISPLAY") else "Qt"
        ours = median_ms([demo, "--snapshot", os.path.join(tmp, "ours.png")])
        theirs = median_ms([sys.executable, "-c", DRAW, grid, os.path.join(tmp, "mpl.png")])
    print(f"membl-demo --snapshot ({env_note}):  {ours:7.1f} ms  (median of {REPEATS} processes)")
    print(f"matplotlib, same two plots, one process: {theirs:7.1f} ms")
    print(f"ratio matplotlib / membl-demo: {theirs / ours:.2f}")


if __name__ == "__main__":
    main()
