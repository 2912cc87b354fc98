#!/usr/bin/python3
"""A CSV of positions to a CSV of counts per level-4 cell through pandas, with text codes and with
integer codes: the whole way a user takes, end to end.

Each way reads the CSV with pandas (float_precision="round_trip", so that every double is the one
written), adds the codes of levels 3 and 4 as columns, counts the rows per level-4 cell with a
groupby, and writes the counts as CSV; a third way counts with meshcode.count instead of the
groupby. Rounds are interleaved and the best of three is kept; prints seconds, the ratio of texts
to integers, and whether the outputs agree. Never fails.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_csv_counts.py [rows]
"""
import os
import sys
import tempfile
import time

import numpy as np
import pandas

import meshcode


def by_groupby(source, target, as_int):
    rows = pandas.read_csv(source, float_precision="round_trip")
    lat, lon = rows["lat"].to_numpy(), rows["lon"].to_numpy()
    rows["mesh3"] = meshcode.to_code(lat, lon, "3", as_int=as_int)
    rows["mesh4"] = meshcode.to_code(lat, lon, "4", as_int=as_int)
    rows.groupby("mesh4").size().rename("count").to_csv(target)


def by_count(source, target):
    rows = pandas.read_csv(source, float_precision="round_trip")
    lat, lon = rows["lat"].to_numpy(), rows["lon"].to_numpy()
    rows["mesh3"] = meshcode.to_code(lat, lon, "3", as_int=True)
    counts = meshcode.count(lat, lon, "4", as_int=True)
    pandas.DataFrame({"mesh4": counts.code, "count": counts.count}).to_csv(target, index=False)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rng = np.random.default_rng(7)
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "points.csv")
        pandas.DataFrame({"id": np.arange(n), "lat": rng.uniform(24, 46, n), "lon": rng.uniform(123, 146, n)}) \
            .to_csv(source, index=False)
        ways = {
            "text codes + groupby": lambda t: by_groupby(source, t, False),
            "integer codes + groupby": lambda t: by_groupby(source, t, True),
            "integer codes + count": lambda t: by_count(source, t),
        }
        times = {}
        for _ in range(3):
            for k, (name, run) in enumerate(ways.items()):
                target = os.path.join(folder, "counts%d.csv" % k)
                start = time.perf_counter()
                run(target)
                seconds = time.perf_counter() - start
                times[name] = min(times.get(name, seconds), seconds)
        outputs = [open(os.path.join(folder, "counts%d.csv" % k)).read() for k in range(len(ways))]
    print("%d rows: CSV -> pandas -> codes of levels 3 and 4 -> counts per level-4 cell -> CSV; outputs %s"
          % (n, "agree" if len(set(outputs)) == 1 else "DIFFER"))
    for name, seconds in times.items():
        print("  %-28s %8.3f s" % (name, seconds))
    texts = times["text codes + groupby"]
    print("  texts / integers %.2f; texts / count %.2f"
          % (texts / times["integer codes + groupby"], texts / times["integer codes + count"]))


if __name__ == "__main__":
    main()
