#!/usr/bin/python3
"""Runs the peer programs of bench/peers/ (built by make bench-peers) alternately and prints how
our chart, contour surface and learner index compare with QCustomPlot (Qt 6), Qwt (Qt 5) and
nanoflann on the same jobs.

Chart jobs, each drawn into a 417 x 305 image with antialiasing off: the demonstration chart
(100 marks, 5-pixel discs in two colours, axes, caption), a random-walk line, marks (5-pixel
discs) and one-pixel dots of a normal cloud, at 10^4 .. 10^7 points, and the 42 x 30 colour
surface. For each: the first draw from the arrays (add + autorange + draw), the repaint of the
unchanged chart (median within the process) and the peak memory (VmHWM) above that of the same
program drawing nothing; the memory includes the job's two input arrays of doubles (16 bytes a
point), which every side holds. For the marks and the dots also the pixels drawn in their colour
(navy): a side that leaves marks out to save time (sampling) covers visibly fewer; the plot
areas differ a little (axes, autoscaling), so small differences mean nothing.

The learner's index: the 1260 queries of the 42 x 30 grid, k = 15, on tables of 10^3 .. 10^7
rows, one query at a time; the queries alone (median pass within the process) and the index
build with the first pass (median of fresh builds within the process); the neighbour sets are
compared once for each size. The learner builds a table of 50,000 rows or more on two threads,
as it always does; nanoflann builds on one.

Every run is a fresh process; the sides alternate within a round and the order rotates from
round to round. Times are min-median over the rounds, ratios (peer / ours, above 1: ours is
faster) min-median of the rounds' ratios. The machine may be shared: compare the figures of one
run only.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

# (name, the program and its first arguments)
CHART_SIDES = [("ours", ["peers_ours"]), ("QCustomPlot", ["peers_qcustomplot"]), ("Qwt", ["peers_qwt"])]
KNN_SIDES = [("ours", ["peers_knn", "ours"]), ("nanoflann", ["peers_knn", "nanoflann"])]
SIZES = [10**4, 10**5, 10**6, 10**7]
KNN_SIZES = [10**3, 10**4, 10**5, 10**6, 10**7]
MIB = 1024 * 1024


def chart_jobs(max_n):
    jobs = [("demo chart", "demo", 0)]
    for title, job in (("line", "line"), ("marks", "marks"), ("dots", "dots")):
        jobs += [(f"{n:.0e} {title}".replace("e+0", "e"), job, n) for n in SIZES if n <= max_n]
    return jobs + [("colour surface", "surface", 0)]


class Runner:
    def __init__(self, build):
        self.build = build
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                        XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="peers-xdg-"))

    def run(self, program, *args):
        path = os.path.join(self.build, program)
        done = subprocess.run([path, *map(str, args)], env=self.env, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"compare_peers: {program} {' '.join(map(str, args))} failed:\n{done.stderr}")
        return json.loads(done.stdout.strip().splitlines()[-1])

    def baseline_kb(self, program):
        """The peak memory of the program doing nothing (toolkit and empty chart), least of 3."""
        return min(self.run(program, "empty", 0)["hwm_kb"] for _ in range(3))

    def rounds(self, sides, args, count):
        """{side: [result of each round]}, the sides alternating, their order rotating."""
        results = {name: [] for name, _ in sides}
        for r in range(count):
            k = r % len(sides)
            for name, call in sides[k:] + sides[:k]:
                results[name].append(self.run(*call, *args))
        return results


def span(values, fmt):
    return f"{fmt(min(values))}–{fmt(statistics.median(values))}"


def ms(v):
    if v >= 100:
        return f"{v:.0f}"
    return f"{v:.2f}" if v < 10 else f"{v:.1f}"


def ratio(v):
    return f"{v:.2f}" if v < 10 else f"{v:.0f}"


def ratios(peer, ours, key):
    return [p[key] / o[key] for p, o in zip(peer, ours) if o[key] > 0]


def chart_table(runner, count, max_n, only_jobs):
    base = {name: runner.baseline_kb(call[0]) for name, call in CHART_SIDES}
    peers = [name for name, _ in CHART_SIDES[1:]]
    head = "| job | measure | ours | " + " | ".join(f"{p} | {p} / ours" for p in peers) + " |"
    print(head)
    print("|" + "---|" * (head.count("|") - 1))
    raw = {}
    for title, job, n in chart_jobs(max_n):
        if only_jobs and title not in only_jobs:
            continue
        res = runner.rounds(CHART_SIDES, (job, n), count)
        raw[title] = res
        ours = res["ours"]
        for measure, key in (("first draw, ms", "first_ms"), ("repaint, ms", "repaint_ms")):
            cells = [span([r[key] for r in ours], ms)]
            for p in peers:
                cells += [span([r[key] for r in res[p]], ms), span(ratios(res[p], ours, key), ratio)]
            print(f"| {title} | {measure} | " + " | ".join(cells) + " |")
        # Memory: the median peak above the empty process; for ours also bytes a point.
        mem = {name: statistics.median(r["hwm_kb"] for r in res[name]) - base[name] for name in res}
        # The job's two input arrays (16 bytes a point) are held by every side alike.
        cells = [f"{mem['ours'] * 1024 / MIB:.1f}" +
                 (f" ({mem['ours'] * 1024 / n:.0f} B/pt; {mem['ours'] * 1024 / n - 16:.0f} above the input arrays)" if n else "")]
        for p in peers:
            cells += [f"{mem[p] * 1024 / MIB:.1f}", f"{mem[p] / mem['ours']:.2f}" if mem["ours"] > 0 else "–"]
        print(f"| {title} | peak memory, MiB | " + " | ".join(cells) + " |")
        # Marks and dots: the pixels in their colour; far fewer than ours means marks left out.
        if ours[-1]["ink"] >= 0:
            ink = {name: statistics.median(r["ink"] for r in res[name]) for name in res}
            cells = [f"{ink['ours']:.0f}"]
            for p in peers:
                cells += [f"{ink[p]:.0f}", f"{ink[p] / ink['ours']:.2f}" if ink["ours"] > 0 else "–"]
            print(f"| {title} | pixels in the marks' colour | " + " | ".join(cells) + " |")
        sys.stdout.flush()
    return raw


def knn_table(runner, count):
    print("| N | ours: queries, ms | nanoflann: queries, ms | nanoflann / ours | ours: build + queries, ms"
          " | nanoflann: build + queries, ms | nanoflann / ours | same neighbour sets |")
    print("|" + "---|" * 8)
    raw = {}
    for n in KNN_SIZES:
        res = runner.rounds(KNN_SIDES, (n,), count)
        check = runner.run("peers_knn", "check", n)
        raw[n] = dict(res, check=check)
        ours, nano = res["ours"], res["nanoflann"]
        same = check["queries"] - check["differ"]
        verdict = f"{same} of {check['queries']}" + (f" ({check['ties']} differ by a tie)" if check["differ"] else "")
        print(f"| {n:.0e} | ".replace("e+0", "e")
              + " | ".join([span([r["repaint_ms"] for r in ours], ms), span([r["repaint_ms"] for r in nano], ms),
                            span(ratios(nano, ours, "repaint_ms"), ratio),
                            span([r["first_ms"] for r in ours], ms), span([r["first_ms"] for r in nano], ms),
                            span(ratios(nano, ours, "first_ms"), ratio), verdict]) + " |")
        sys.stdout.flush()
    return raw


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5, help="alternating rounds (default 5)")
    parser.add_argument("--max-n", type=float, default=1e7, help="largest chart job (default 1e7)")
    parser.add_argument("--only", choices=["chart", "knn"], help="one of the two tables")
    parser.add_argument("--jobs", help="only these chart jobs, comma-separated rows' names (\"1e6 line,demo chart\")")
    args = parser.parse_args()
    build = os.environ.get("PEERS_BUILD", os.path.join(root, os.environ.get("BUILD", "build"), "peers"))
    if not os.path.exists(os.path.join(build, "peers_ours")):
        sys.exit(f"compare_peers: {build} has no peer programs (make bench-peers builds them)")
    runner = Runner(build)
    started = time.time()
    print(f"{args.rounds} alternating rounds, one process a run; {os.cpu_count()} cores,"
          f" load average {os.getloadavg()[0]:.1f} at the start")
    raw = {}
    if args.only != "knn":
        print("\nCharts: 417 x 305, antialiasing off; times min–median; ratios peer / ours (above 1: ours faster);"
              " memory: median peak above the same program drawing nothing, input arrays included\n")
        raw["chart"] = chart_table(runner, args.rounds, args.max_n,
                                   set(args.jobs.split(",")) if args.jobs else None)
    if args.only != "chart":
        print("\nThe learner's index against nanoflann: 1260 queries (42 x 30 grid), k = 15, 2-D, Euclidean,"
              " queries on one thread (our build: two threads from 50,000 rows); times min–median;"
              " ratios nanoflann / ours (above 1: ours faster)\n")
        raw["knn"] = knn_table(runner, args.rounds)
    print(f"\n{time.time() - started:.0f} s; load average {os.getloadavg()[0]:.1f} at the end")
    with open(os.path.join(build, "results.json"), "w") as f:
        json.dump(raw, f, indent=1)


if __name__ == "__main__":
    main()
