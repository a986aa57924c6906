#!/usr/bin/python3
"""Draws the chart benchmark's three pictures with matplotlib (Agg) and runs bench/chart_bench for
the same pictures in the same session, then prints both times and their ratio.

- the demonstration chart: 417 x 305 pixels, 100 marks in two colours, two axes and a caption;
- a random walk of 10^6 points as one line (path simplification on, matplotlib's default);
- 10^6 marks of one shape (a filled circle).

Times are medians of repeated full draws (fig.canvas.draw()), wall clock and processor time, in
milliseconds; the chart's are the medians Google Benchmark reports for the same cases.
"""
import json
import os
import statistics
import subprocess
import sys
import time

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy as np
except ImportError:
    # Debian's python3-matplotlib belongs to the system interpreter.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("compare_matplotlib: matplotlib is missing (tools/install-deps.sh bench installs it)")

REPEATS = 7
DPI = 100


def timed_draw(fig):
    """Median wall and processor milliseconds of a full draw of fig."""
    walls, cpus = [], []
    fig.canvas.draw()  # first draw builds caches, as the chart's first paint would
    for _ in range(REPEATS):
        w0, c0 = time.perf_counter(), time.process_time()
        fig.canvas.draw()
        walls.append((time.perf_counter() - w0) * 1e3)
        cpus.append((time.process_time() - c0) * 1e3)
    return statistics.median(walls), statistics.median(cpus)


def figure():
    fig = plt.figure(figsize=(417 / DPI, 305 / DPI), dpi=DPI)
    ax = fig.add_axes([50 / 417, 40 / 305, 347 / 417, 245 / 305])
    return fig, ax


def demo_chart():
    rng = np.random.default_rng(1)
    fig, ax = figure()
    a = rng.normal(14, 0.8, (50, 2))
    b = rng.normal(16, 2.5, (50, 2))
    ax.scatter(a[:, 0], a[:, 1], s=16, c="blue")
    ax.scatter(b[:, 0], b[:, 1], s=16, c="red")
    ax.set_title("Training Data", loc="right", fontsize=9)
    return fig


def random_walk():
    rng = np.random.default_rng(2)
    fig, ax = figure()
    y = np.cumsum(rng.normal(0, 1, 1_000_000))
    ax.plot(np.arange(y.size), y, color="black", linewidth=1)
    return fig


def marks():
    rng = np.random.default_rng(3)
    fig, ax = figure()
    ax.plot(rng.normal(0, 1, 1_000_000), rng.normal(0, 1, 1_000_000), "o", markersize=2.5, color="navy")
    return fig


def chart_ms(bench, name):
    out = subprocess.run([bench, f"--benchmark_filter=^{name}$", f"--benchmark_repetitions={REPEATS}",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            f = scale[b["time_unit"]]
            return b["real_time"] * f, b["cpu_time"] * f
    raise RuntimeError("no median in the benchmark output")


def response_surface():
    """The contour plot's demo surface: 42 x 30 values drawn with Gouraud shading in the same 1000
    colours (the 64-step blue-white-red gradient over 0.5..2.5) into a 417 x 305 figure."""
    from matplotlib.colors import ListedColormap

    rng = np.random.default_rng(4)
    x = np.linspace(10.5, 22.0, 42)
    y = np.linspace(9.8, 21.6, 30)
    z = 1.5 + 0.5 * np.tanh((x[None, :] - 16) / 2 + (y[:, None] - 15) / 3) + rng.normal(0, 0.05, (30, 42))
    # FillGradient(64, [blue, white, red]) on 1000 entries: 65 bands.
    colors = []
    for i in range(1, 1001):
        k = round(round(i / 1000 * 64) * (1000 / 64))
        seg = min(max(int((k - 1) * 2 / 1000), 0), 1)
        t = 2 * k / 1000 - seg
        c0, c1 = [(0, 0, 255), (255, 255, 255), (255, 0, 0)][seg:seg + 2]
        colors.append([int(a + (b - a) * t) / 255 for a, b in zip(c0, c1)])
    fig, ax = figure()
    ax.pcolormesh(x, y, z, shading="gouraud", cmap=ListedColormap(colors), vmin=0.5, vmax=2.5)
    ax.set_title("MemBL Response", loc="right", fontsize=9)
    return fig


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    bench = os.environ.get("CHART_BENCH", os.path.join(root, "build", "bench", "bench", "chart_bench"))
    if not os.path.exists(bench):
        sys.exit(f"compare_matplotlib: {bench} is missing (make bench builds it)")
    cases = [
        ("demo chart", demo_chart, "BM_DemoChartPaint", 150),
        ("10^6-point random walk", random_walk, "BM_RandomWalkPaint/1000000", 5),
        ("10^6 marks", marks, "BM_MarksPaint/1000000/0", 10),
        ("10^6 marks, thinned", marks, "BM_MarksPaint/1000000/1", 10),
    ]
    print(f"{'case':28s} {'matplotlib ms':>22s} {'chart ms':>22s} {'ratio':>14s} target")
    print(f"{'':28s} {'wall / cpu':>22s} {'wall / cpu':>22s} {'wall / cpu':>14s}")
    drawn = {}
    for title, make, name, target in cases:
        if make not in drawn:
            fig = make()
            drawn[make] = timed_draw(fig)
            plt.close(fig)
        mw, mc = drawn[make]
        cw, cc = chart_ms(bench, name)
        print(f"{title:28s} {mw:10.3f} / {mc:9.3f} {cw:10.3f} / {cc:9.3f} {mw / cw:6.1f} / {mc / cc:5.1f} >= {target}x")

    # The contour plot: a whole refresh (estimation by the learner included) and the surface pass
    # alone against matplotlib drawing the same surface.
    contour = os.environ.get("CONTOUR_BENCH", os.path.join(root, "build", "bench", "bench", "contour_bench"))
    if os.path.exists(contour):
        fig = response_surface()
        mw, mc = timed_draw(fig)
        plt.close(fig)
        # The refresh also estimates every pivot, which matplotlib is not asked to do: it is shown
        # for scale; the target is the surface pass's.
        for title, name, target in (("contour: demo refresh", "BM_ContourDemoRefresh", "(estimation included)"),
                                    ("contour: surface pass", "BM_ContourSurfacePass", ">= 50x")):
            cw, cc = chart_ms(contour, name)
            print(f"{title:28s} {mw:10.3f} / {mc:9.3f} {cw:10.3f} / {cc:9.3f} {mw / cw:6.1f} / {mc / cc:5.1f} {target}")


if __name__ == "__main__":
    main()
