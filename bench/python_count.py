#!/usr/bin/python3
"""meshcode.count against a code per position counted by np.unique, and cells_frame against its
floor, on positions spread over Japan (a cell per position or so at level 4).

count is timed with text codes and with integer codes (as_int=True), each beside to_code and
np.unique of the same kind of codes. cells_frame of 100,000 codes is timed beside the way it made
its polygons before (bounds and levels read apart, then a Polygon per row) and beside the floor
of shapely.geometry.box on the bounds, whose rings start at another corner. Rounds are
interleaved (each way once per round) and the best of three is kept; prints seconds and ratios,
and whether the results agree. Never fails.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_count.py [positions ...]
"""
import sys
import time

import numpy as np

import meshcode


def spread(n, seed=3):
    rng = np.random.default_rng(seed)
    return rng.uniform(24, 46, n), rng.uniform(123, 146, n)


def best(ways, rounds=3):
    """The best time and the last result of each way, the ways run in turn in every round."""
    times, results = {}, {}
    for _ in range(rounds):
        for name, run in ways.items():
            start = time.perf_counter()
            results[name] = run()
            seconds = time.perf_counter() - start
            times[name] = min(times.get(name, seconds), seconds)
    return times, results


def counts(n):
    lat, lon = spread(n)
    times, got = best({
        "count": lambda: meshcode.count(lat, lon, "4"),
        "to_code + np.unique": lambda: np.unique(meshcode.to_code(lat, lon, "4"), return_counts=True),
        "count, as_int": lambda: meshcode.count(lat, lon, "4", as_int=True),
        "to_code + np.unique, as_int": lambda: np.unique(meshcode.to_code(lat, lon, "4", as_int=True),
                                                          return_counts=True),
    })
    same = np.array_equal(got["count"].code, got["to_code + np.unique"][0]) and \
        np.array_equal(got["count"].count, got["to_code + np.unique"][1]) and \
        np.array_equal(got["count, as_int"].code, got["to_code + np.unique, as_int"][0])
    print("%d positions over Japan, %d level-4 cells; results %s" % (n, len(got["count"].code),
                                                                     "agree" if same else "DIFFER"))
    for name, seconds in times.items():
        print("  %-30s %8.3f s" % (name, seconds))
    print("  count / (to_code + np.unique): texts %.2f, integers %.2f (below 1: count is faster)"
          % (times["count"] / times["to_code + np.unique"],
             times["count, as_int"] / times["to_code + np.unique, as_int"]))


def cells(n=100_000):
    try:
        import geopandas
        from shapely.geometry import Polygon, box
    except ImportError:
        print("no geopandas (python3-geopandas): cells_frame not timed")
        return
    lat, lon = spread(n, 5)
    codes = meshcode.to_code(lat, lon, "4")

    def before():
        # cells_frame as it was: codes read twice, then a Polygon made in Python per row.
        corners, levels = meshcode.bounds(codes), meshcode.level(codes)
        polygons = [Polygon([(w, s), (e, s), (e, n), (w, n), (w, s)]) for s, w, n, e in corners.tolist()]
        return geopandas.GeoDataFrame({"code": np.asarray(codes, dtype=str), "level": levels},
                                      geometry=polygons, crs="EPSG:6668")

    def floor():
        return [box(w, s, e, n) for s, w, n, e in meshcode.bounds(codes).tolist()]

    times, got = best({"cells_frame": lambda: meshcode.cells_frame(codes), "before": before,
                       "floor: shapely box per cell": floor})
    same = [list(p.exterior.coords) for p in got["cells_frame"].geometry] == \
        [list(p.exterior.coords) for p in got["before"].geometry]
    print("cells_frame of %d codes; polygons %s the ones made before" % (n, "equal" if same else "DIFFER from"))
    for name, seconds in times.items():
        print("  %-30s %8.3f s" % (name, seconds))
    print("  before / cells_frame %.2f, floor / cells_frame %.2f" % (times["before"] / times["cells_frame"],
                                                                     times["floor: shapely box per cell"]
                                                                     / times["cells_frame"]))


def main():
    for n in [int(a) for a in sys.argv[1:]] or [1_000_000, 10_000_000]:
        counts(n)
    cells()


if __name__ == "__main__":
    main()
