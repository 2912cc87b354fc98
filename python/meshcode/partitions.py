"""Counts per cell in parts: partial Counts merged, and a Dask DataFrame counted per partition.

A partition's positions never leave the process that holds them: each partition is counted there,
with its codes as numbers, and only the partial counts (a code, a count and a sum per cell, 8
bytes each) travel, merged pairwise in a tree of tasks. Imported when first used."""
import numpy as np

from . import Counts, count
from ._core import MeshCodeError

_INT64 = np.iinfo(np.int64)


def _empty(as_int, sums):
    return Counts(np.empty(0, np.int64 if as_int else "<U11"), np.empty(0, np.int64),
                  None if sums is None else np.empty(0, sums), 0)


def _merged_sums(sums, order, starts, ends, codes):
    """The sums of each run of equal codes: integers exactly (a sum beyond 64 bits raises, as in
    count), floats added with NaN standing for no weight."""
    sums = sums[order]
    if sums.dtype.kind == "f":
        given = ~np.isnan(sums)
        total = np.add.reduceat(np.where(given, sums, 0.0), starts)
        return np.where(np.add.reduceat(given, starts) > 0, total, np.nan)
    total = np.add.reduceat(sums, starts)
    # int64 wraps silently. Float sums of no more parts than memory holds are within far less than
    # 2^62 of the exact ones, so only runs whose float sum passes 2^62 can have left 64 bits.
    rough = np.add.reduceat(sums.astype(np.float64), starts)
    for k in np.flatnonzero(np.abs(rough) > 2.0**62):
        exact = sum(int(v) for v in sums[starts[k]:ends[k]])
        if not _INT64.min <= exact <= _INT64.max:
            raise MeshCodeError("the sum of the weights of %s lies beyond 64 bits" % codes[k])
    return total


def merge_counts(parts):
    """The Counts of several sets of positions merged into the Counts of all of them: codes in
    code order, counts and integer sums as count gives them for all the positions at once, and
    left_out added up. Float sums are each part's sum added up, so they may differ from count's
    (one rounding of the exact sum) in the last bits. The parts are Counts of one level from
    count, all with sums or all without, and all with codes as numbers (as_int=True) or all with
    texts; the merged codes are of the same kind."""
    parts = [p for p in parts]
    if not parts:
        return _empty(False, None)
    if len({p.sums is None for p in parts}) > 1:
        raise MeshCodeError("the counts to merge all have sums, or none has")
    if len({p.code.dtype.kind for p in parts if len(p.code)}) > 1:
        raise MeshCodeError("the counts to merge all have codes as numbers, or all as texts")
    left_out = sum(int(p.left_out) for p in parts)
    codes = np.concatenate([p.code for p in parts])
    if not len(codes):
        empty = _empty(parts[0].code.dtype.kind == "i", None if parts[0].sums is None else parts[0].sums.dtype)
        return empty._replace(left_out=left_out)
    # Each part is sorted already: a stable sort of their concatenation merges runs.
    order = np.argsort(codes, kind="stable")
    codes = codes[order]
    starts = np.flatnonzero(np.concatenate(([True], codes[1:] != codes[:-1])))
    ends = np.append(starts[1:], len(codes))
    counts = np.add.reduceat(np.concatenate([p.count for p in parts])[order], starts)
    sums = None
    if parts[0].sums is not None:
        sums = _merged_sums(np.concatenate([p.sums for p in parts]), order, starts, ends, codes[starts])
    return Counts(codes[starts], counts, sums, left_out)


def _count_partition(part, lat, lon, level, weights, errors):
    return count(part[lat], part[lon], level, None if weights is None else part[weights], errors=errors,
                 as_int=True)


def _texts(counts, as_int):
    return counts if as_int else counts._replace(code=counts.code.astype("<U11"))


def count_partitions(frame, lat="lat", lon="lon", level="3", weights=None, *, errors="raise", as_int=False,
                     split_every=8, compute=True):
    import dask

    parts = [dask.delayed(_count_partition)(part, lat, lon, level, weights, errors) for part in frame.to_delayed()]
    if not parts:
        return _empty(as_int, None)
    split_every = max(2, int(split_every))
    while len(parts) > 1:
        parts = [dask.delayed(merge_counts)(parts[k:k + split_every]) for k in range(0, len(parts), split_every)]
    result = dask.delayed(_texts)(parts[0], as_int)
    return result.compute() if compute else result
