#!/usr/bin/python3
"""Times scikit-learn's k-nearest-neighbour regression (brute force, and its k-d tree: fit and
predict) on the learner benchmark's data and grid, and the learner on the same grid (batched and
through single ApplyModel calls, and its index build), side by side in one run: for each table
size the peers run first, then the learner's benchmark program. Prints the ratios.

The training set and the grid are rebuilt exactly as bench/learn_bench.cpp builds them
(splitmix64 and Box-Muller: two Gaussian clouds, class 1 around (13, 13) with deviation 0.8,
class 2 around (15, 15) with deviation 2.0; 42 x 30 pivots over the points' range widened by
5 % on each side). Medians of repeated runs, in milliseconds of wall time per grid. The machine
may be shared: compare the figures of one run only.
"""
import json
import math
import os
import subprocess
import sys
import time

try:
    import numpy as np
    from sklearn.neighbors import KNeighborsRegressor
except ImportError:
    # Debian's python3-sklearn belongs to the system interpreter.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("compare_sklearn: scikit-learn is missing (tools/install-deps.sh bench installs it)")

MASK = (1 << 64) - 1
REPEATS = 7
K = 15


def uniforms(count):
    """count splitmix64 draws in (0, 1], as TSplitMix::Uniform gives them."""
    state = np.uint64(20260101)
    steps = np.arange(1, count + 1, dtype=np.uint64)
    with np.errstate(over="ignore"):
        z = state + steps * np.uint64(0x9E3779B97F4A7C15)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    z ^= z >> np.uint64(31)
    return ((z >> np.uint64(11)) + np.uint64(1)).astype(np.float64) * 2.0 ** -53


def training_set(n):
    u = uniforms(2 * n)
    xs, ys = np.empty((n, 2)), np.empty(n)
    log, sqrt, cos, sin, pi = math.log, math.sqrt, math.cos, math.sin, math.pi  # the C library's, as the benchmark's
    for r in range(n):
        first = r < n // 2
        radius, angle = sqrt(-2.0 * log(u[2 * r])), 2.0 * pi * u[2 * r + 1]
        centre, sd = (13.0, 0.8) if first else (15.0, 2.0)
        xs[r] = (centre + sd * radius * cos(angle), centre + sd * radius * sin(angle))
        ys[r] = 1.0 if first else 2.0
    return xs, ys


def grid(xs):
    lo, hi = xs.min(axis=0), xs.max(axis=0)
    e = 5.0 / 100.0 * (hi - lo)
    lo, hi = lo - e, hi + e
    return np.array([((hi[0] - lo[0]) * (i - 1) / 41 + lo[0], (hi[1] - lo[1]) * (j - 1) / 29 + lo[1])
                     for i in range(1, 43) for j in range(1, 31)])


def median_ms(f, repeats=REPEATS, clock=time.perf_counter):
    times = []
    for _ in range(repeats):
        t0 = clock()
        f()
        times.append((clock() - t0) * 1e3)
    return float(np.median(times))


def sklearn_ms(xs, ys, queries, algorithm, jobs, clock=time.perf_counter):
    """(fit, predict) medians; a brute-force 'fit' only stores the points."""
    make = lambda: KNeighborsRegressor(n_neighbors=K, algorithm=algorithm, n_jobs=jobs).fit(xs, ys)
    fit = median_ms(make, 3, clock)
    model = make()
    model.predict(queries)  # warm-up
    return fit, median_ms(lambda: model.predict(queries), REPEATS, clock)


def learner_ms(bench, n):
    """Medians of the learner's grid (batched, single calls; the search the automatic choice
    takes: the scan below IndexMinRows, otherwise the index) and of its index build."""
    search = 1 if n < 500 else 2
    grid_name = f"BM_ScanVsIndex/N:{n}/k:{K}/model:0/batched:(0|1)/search:{search}/real_time"
    names = grid_name + (f"|BM_IndexBuild/N:{n}/real_time" if search == 2 else "")
    out = subprocess.run([bench, f"--benchmark_filter=^({names})$", f"--benchmark_repetitions={REPEATS}",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    found = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            found[b["run_name"]] = b
    def get(name, clock="real_time"):
        return found[name][clock] if name in found else float("nan")
    single = get(f"BM_ScanVsIndex/N:{n}/k:{K}/model:0/batched:0/search:{search}/real_time")
    single_cpu = get(f"BM_ScanVsIndex/N:{n}/k:{K}/model:0/batched:0/search:{search}/real_time", "cpu_time")
    batch = get(f"BM_ScanVsIndex/N:{n}/k:{K}/model:0/batched:1/search:{search}/real_time")
    build = get(f"BM_IndexBuild/N:{n}/real_time")
    memory = found.get(f"BM_IndexBuild/N:{n}/real_time", {}).get("memory", float("nan"))
    return single, batch, build, memory, single_cpu


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    bench = os.environ.get("LEARN_BENCH", os.path.join(root, "build", "bench", "bench", "learn_bench"))
    if not os.path.exists(bench):
        sys.exit(f"compare_sklearn: {bench} is missing (make bench builds it)")
    jobs = os.cpu_count() or 1
    print(f"grid of 1260 queries, k = {K}, 'Average' model; medians of {REPEATS} runs, ms of wall time per grid;"
          f" {jobs} threads; load average {os.getloadavg()[0]:.1f}")
    print("sklearn: KNeighborsRegressor predict (brute, kd_tree) and kd_tree fit; learner: batch, single"
          " ApplyModel calls, index build (auto search: the scan below 500 rows)")
    head = (f"{'N':>8} {'sk brute':>9} {'sk kd':>8} {'sk fit':>8} {'batch':>8} {'single':>8} {'build':>8}"
            f" {'mem':>5} {'kd/batch':>9} {'kd/single':>10} {'fit+kd/build+batch':>19}")
    print(head)
    cpu = []
    for n in (100, 10000, 100000, 1000000):
        xs, ys = training_set(n)
        queries = grid(xs)
        brute = sklearn_ms(xs, ys, queries, "brute", jobs)[1] if n <= 100000 else float("nan")
        fit, kd = sklearn_ms(xs, ys, queries, "kd_tree", jobs)
        kd_cpu = sklearn_ms(xs, ys, queries, "kd_tree", 1, time.process_time)[1]
        single, batch, build, memory, single_cpu = learner_ms(bench, n)
        ours_total = batch + (build if build == build else 0.0)
        print(f"{n:>8} {brute:>9.3f} {kd:>8.3f} {fit:>8.3f} {batch:>8.3f} {single:>8.3f} {build:>8.3f}"
              f" {memory:>5.2f} {kd / batch:>9.1f} {kd / single:>10.1f} {(fit + kd) / ours_total:>19.1f}")
        cpu.append((n, kd_cpu, single_cpu))
    # On a busy machine wall times mostly measure the wait for a core: the processor time of one
    # thread on each side compares the work itself.
    print("one thread, processor time (ms per grid): sklearn kd_tree predict (n_jobs=1) and single ApplyModel calls")
    print(f"{'N':>8} {'sk kd':>8} {'single':>8} {'ratio':>7}")
    for n, kd_cpu, single_cpu in cpu:
        print(f"{n:>8} {kd_cpu:>8.3f} {single_cpu:>8.3f} {kd_cpu / single_cpu:>7.1f}")


if __name__ == "__main__":
    main()
