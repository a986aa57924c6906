#!/usr/bin/python3
"""Times scikit-learn's brute-force k-nearest-neighbour regression on the learner benchmark's
data and grid, and the learner's batched grid in the same run, and prints the ratio.

The training set and the grid are rebuilt exactly as bench/learn_bench.cpp builds them
(splitmix64 and Box-Muller: two Gaussian clouds, class 1 around (13, 13) with deviation 0.8,
class 2 around (15, 15) with deviation 2.0; 42 x 30 pivots over the points' range widened by
5 % on each side). Medians of repeated runs, in milliseconds per grid.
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


def training_set(n):
    state = 20260101
    xs, ys = np.empty((n, 2)), np.empty(n)
    for r in range(n):
        u = []
        for _ in range(2):
            state = (state + 0x9E3779B97F4A7C15) & MASK
            z = state
            z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
            z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
            z ^= z >> 31
            u.append(((z >> 11) + 1) * 2.0 ** -53)
        first = r < n // 2
        radius, angle = math.sqrt(-2.0 * math.log(u[0])), 2.0 * math.pi * u[1]
        centre, sd = (13.0, 0.8) if first else (15.0, 2.0)
        xs[r] = (centre + sd * radius * math.cos(angle), centre + sd * radius * math.sin(angle))
        ys[r] = 1.0 if first else 2.0
    return xs, ys


def grid(xs):
    lo, hi = xs.min(axis=0), xs.max(axis=0)
    e = 5.0 / 100.0 * (hi - lo)
    lo, hi = lo - e, hi + e
    return np.array([((hi[0] - lo[0]) * (i - 1) / 41 + lo[0], (hi[1] - lo[1]) * (j - 1) / 29 + lo[1])
                     for i in range(1, 43) for j in range(1, 31)])


def sklearn_ms(xs, ys, queries, k, jobs):
    model = KNeighborsRegressor(n_neighbors=k, algorithm="brute", n_jobs=jobs).fit(xs, ys)
    model.predict(queries)  # warm-up
    times = []
    for _ in range(REPEATS):
        t0 = time.perf_counter()
        model.predict(queries)
        times.append((time.perf_counter() - t0) * 1e3)
    return float(np.median(times))


def learner_ms(bench, n, k):
    name = f"BM_Grid/N:{n}/k:{k}/model:0/batched:1/real_time"
    out = subprocess.run([bench, f"--benchmark_filter=^{name}$", f"--benchmark_repetitions={REPEATS}",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            return b["real_time"]
    raise RuntimeError("no median in the benchmark output")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    bench = os.environ.get("LEARN_BENCH", os.path.join(root, "build", "bench", "bench", "learn_bench"))
    if not os.path.exists(bench):
        sys.exit(f"compare_sklearn: {bench} is missing (make bench builds it)")
    jobs = os.cpu_count() or 1
    print(f"grid of 1260 queries, 'Average' model; medians of {REPEATS} runs, ms per grid; {jobs} threads")
    print(f"{'N':>7} {'k':>3} {'sklearn brute':>14} {'learner batch':>14} {'ratio':>7}")
    for n in (100, 10000, 100000):
        xs, ys = training_set(n)
        queries = grid(xs)
        for k in (5, 15):
            sk = sklearn_ms(xs, ys, queries, k, jobs)
            ours = learner_ms(bench, n, k)
            print(f"{n:>7} {k:>3} {sk:>14.3f} {ours:>14.3f} {sk / ours:>7.1f}")


if __name__ == "__main__":
    main()
