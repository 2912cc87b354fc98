#!/usr/bin/python3
"""Counts per level-4 cell of points spread over 30-40 N on Dask clusters of 1, 2 and 4 worker
processes, against meshcode.count in this one process.

The points are made in the partitions (each from its own seed) and kept on the workers before the
clock starts, so that only counting is timed: meshcode.count_partitions (each partition counted
with integer codes, the partial counts merged in a tree) and, with --groupby, the way a Dask
user first writes it: a code per point and a groupby of the codes, string codes and integer
codes. Rounds are interleaved (every way once per round) and the best round is kept. Prints the
seconds of each and the ratio of the one process to each. Never fails.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_dask_count.py [--groupby] [points [partitions]]
"""
import sys
import time

import numpy as np
import pandas

import meshcode

SOUTH, NORTH, WEST, EAST = 30.0, 40.0, 130.0, 141.0  # 2400 x 1760 level-4 cells, 4.2 million


def points(seed, n):
    rng = np.random.default_rng(seed)
    return pandas.DataFrame({"lat": rng.uniform(SOUTH, NORTH, n), "lon": rng.uniform(WEST, EAST, n)})


def frame_of(n, partitions):
    import dask
    import dask.dataframe as dd

    sizes = [n // partitions + (k < n % partitions) for k in range(partitions)]
    parts = [dask.delayed(points)(k, size) for k, size in enumerate(sizes)]
    return dd.from_delayed(parts, meta={"lat": "f8", "lon": "f8"}), sizes


def groupby_count(frame, as_int):
    def codes(part):
        return pandas.DataFrame({"code": meshcode.to_code(part["lat"].to_numpy(), part["lon"].to_numpy(), "4",
                                                          as_int=as_int)})

    meta = {"code": "i8" if as_int else "U11"}
    return frame.map_partitions(codes, meta=meta).groupby("code").size().compute()


def timed(run):
    start = time.perf_counter()
    result = run()
    return time.perf_counter() - start, result


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    with_groupby = "--groupby" in sys.argv
    n = int(args[0]) if args else 20_000_000
    partitions = int(args[1]) if len(args) > 1 else 20
    try:
        import dask.distributed as distributed
    except ImportError:
        print("no dask.distributed (python3-distributed): nothing to compare")
        return
    _, sizes = frame_of(n, partitions)
    whole = pandas.concat([points(k, size) for k, size in enumerate(sizes)], ignore_index=True)
    lat, lon = whole["lat"].to_numpy(), whole["lon"].to_numpy()
    del whole
    best = {}
    clusters = {}
    try:
        for workers in (1, 2, 4):
            cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                               dashboard_address=None, memory_limit=0)
            client = distributed.Client(cluster)
            frame = frame_of(n, partitions)[0].persist()
            distributed.wait(frame)
            clusters[workers] = (cluster, client, frame)
        want = None
        for _ in range(3):
            seconds, counts = timed(lambda: meshcode.count(lat, lon, "4", as_int=True))
            want = counts
            best["one process, count"] = min(best.get("one process, count", seconds), seconds)
            for workers, (_, client, frame) in clusters.items():
                with client.as_current():
                    seconds, got = timed(lambda: meshcode.count_partitions(frame, level="4", as_int=True))
                    if not np.array_equal(got.code, want.code) or not np.array_equal(got.count, want.count):
                        print("%d workers: count_partitions differs from count" % workers)
                    key = "%d workers, count_partitions" % workers
                    best[key] = min(best.get(key, seconds), seconds)
                    if with_groupby:
                        for as_int in (False, True):
                            seconds, _ = timed(lambda: groupby_count(frame, as_int))
                            key = "%d workers, code per point + groupby (%s)" % (workers, "int" if as_int else "str")
                            best[key] = min(best.get(key, seconds), seconds)
    finally:
        for cluster, client, _ in clusters.values():
            client.close()
            cluster.close()
    one = best["one process, count"]
    print("%d points in %d partitions over %g-%g N, %d level-4 cells; best of 3 interleaved rounds"
          % (n, partitions, SOUTH, NORTH, len(want.code)))
    for key, seconds in best.items():
        print("%-50s %8.3f s   one process / this %5.2f" % (key, seconds, one / seconds))


if __name__ == "__main__":
    main()
