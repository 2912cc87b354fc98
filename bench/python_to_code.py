#!/usr/bin/python3
"""meshcode.to_code beside a plain NumPy floor formula on the same million float64 positions.

Prints the time of each (best of three) and how many positions the formula puts into another
standard (third-level) cell than the exact model. A tenth of the positions are the doubles
nearest edges of standard cells, as positions typed to the 30" grid are (35.675, 139.7625);
the rest are uniform over Japan.

With --peer=DIR, the peer library jismesh (MIT-licensed; not part of this project, nothing of it
is kept here) is timed on the same arrays too, from a checkout the user made:
    git clone https://github.com/hni14/jismesh /tmp/jismesh
    PYTHONPATH=build/python /usr/bin/python3 bench/python_to_code.py --peer=/tmp/jismesh

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_to_code.py [--peer=DIR] [positions]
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
    args = [a for a in sys.argv[1:] if not a.startswith("--peer=")]
    peer = next((a[len("--peer="):] for a in sys.argv[1:] if a.startswith("--peer=")), None)
    n = int(args[0]) if args else 1_000_000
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
    if peer is None:
        print("jismesh                        not compared (give --peer=DIR)")
        return
    sys.path.insert(0, peer)
    import jismesh.utils as jismesh

    peer_time, peer_codes = best_of_three(lambda: jismesh.to_meshcode(lat, lon, 3))
    peer_wrong = np.asarray(peer_codes, dtype=np.int64) != exact.astype(np.int64)
    print("jismesh.to_meshcode            %.3f s  %.1f M positions/s  (meshcode.to_code %.1f x faster)" % (
        peer_time, n / peer_time / 1e6, peer_time / exact_time))
    print("jismesh in another cell        %d (%d of them near edges)" % (peer_wrong.sum(), peer_wrong[:edges].sum()))


if __name__ == "__main__":
    main()
