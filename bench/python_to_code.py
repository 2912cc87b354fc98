#!/usr/bin/python3
"""meshcode.to_code beside a plain NumPy floor formula on the same million float64 positions.

Prints the time of each (best of three) and how many positions the formula puts into another
standard (third-level) cell than the exact model. A tenth of the positions are the doubles
nearest edges of standard cells, as positions typed to the 30" grid are (35.675, 139.7625);
the rest are uniform over Japan. The peer library's NumPy path is not compared here: it is not
part of this project and nothing is downloaded for a benchmark.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_to_code.py [positions]
"""
import sys
import time

import numpy as np

import meshcode


def floor_formula(lat, lon):
    """The standard mesh code the way it is usually written in NumPy: digits from floors of
    doubles, each step multiplying the remainder of the one before."""
    y = lat * 1.5
    p = np.floor(y)
    q = np.floor((y - p) * 8)
    r = np.floor(((y - p) * 8 - q) * 10)
    x = lon - 100
    u = np.floor(x)
    v = np.floor((x - u) * 8)
    w = np.floor(((x - u) * 8 - v) * 10)
    return (p * 1000000 + u * 10000 + q * 1000 + v * 100 + r * 10 + w).astype(np.int64)


def best_of_three(run):
    times = []
    for _ in range(3):
        start = time.perf_counter()
        result = run()
        times.append(time.perf_counter() - start)
    return min(times), result


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rng = np.random.default_rng(22)
    lat = rng.uniform(24.0, 46.0, n)
    lon = rng.uniform(123.0, 146.0, n)
    edges = n // 10
    lat[:edges] = rng.integers(24 * 120, 46 * 120, edges) / 120  # the doubles nearest k/120
    lon[:edges] = 100 + rng.integers(23 * 80, 46 * 80, edges) / 80
    exact_time, exact = best_of_three(lambda: meshcode.to_code(lat, lon, "3"))
    floor_time, floor = best_of_three(lambda: floor_formula(lat, lon))
    wrong = floor != exact.astype(np.int64)
    print("positions                      %d (%d on or nearest cell edges)" % (n, edges))
    print("meshcode.to_code (exact)       %.3f s  %.1f M positions/s" % (exact_time, n / exact_time / 1e6))
    print("NumPy floor formula            %.3f s  %.1f M positions/s" % (floor_time, n / floor_time / 1e6))
    print("floor formula in another cell  %d (%d of them near edges)" % (wrong.sum(), wrong[:edges].sum()))
    print("peer library                   not compared (not part of this project; nothing downloaded)")


if __name__ == "__main__":
    main()
