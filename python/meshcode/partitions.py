"""Counts per cell in parts: partial Counts merged, and a Dask DataFrame counted per partition.

A partition's positions never leave the process that holds them: each partition is counted there,
with its codes as numbers, and only the partial counts (a code, a count and a sum per cell, 8
bytes each) travel, each range of codes merged by a task of its own. Imported when first used."""
import numpy as np

from . import Counts, _core, count
from ._core import MeshCodeError


def merge_counts(parts):
    """The Counts of several sets of positions merged into the Counts of all of them: codes in
    code order, counts and integer sums as count gives them for all the positions at once, and
    left_out added up. Float sums are the exact sums of the parts' sums, rounded once."""
    parts = list(parts)
    if any(not isinstance(p, Counts) for p in parts):
        raise MeshCodeError("the counts to merge are Counts from count")
    if len({p.sums is None for p in parts}) > 1:
        raise MeshCodeError("the counts to merge all have sums, or none has")
    if len({p.code.dtype.kind for p in parts if len(p.code)}) > 1:
        raise MeshCodeError("the counts to merge all have codes as numbers, or all as texts")
    texts = not any(p.code.dtype.kind in "iu" for p in parts if len(p.code))
    # Texts of codes are digits, which NumPy reads as numbers in one pass, and writes back in one.
    try:
        codes = [p.code.astype(np.int64) for p in parts]
    except (ValueError, OverflowError):
        raise MeshCodeError("the counts to merge hold codes as count gives them, digits only") from None
    sums = None if not parts or parts[0].sums is None else [p.sums for p in parts]
    code, count, merged, _ = _core.merge_counts(codes, [p.count for p in parts], sums)
    return Counts(code.astype("<U11") if texts else code, count, merged, sum(int(p.left_out) for p in parts))


def _count_partition(part, lat, lon, level, weights, errors):
    return count(part[lat], part[lon], level, None if weights is None else part[weights], errors=errors,
                 as_int=True)


def _edges(counts, ranges):
    """Codes that split the cells into ranges of about as many of one partition's cells each."""
    codes = counts.code
    return codes[[len(codes) * k // ranges for k in range(1, ranges)]] if len(codes) else np.zeros(ranges - 1, np.int64)


def _split(counts, edges):
    """A partition's counts in ranges of codes, its left_out in the first."""
    at = [0] + np.searchsorted(counts.code, edges).tolist() + [len(counts.code)]
    return tuple(Counts(counts.code[a:b], counts.count[a:b], None if counts.sums is None else counts.sums[a:b],
                        counts.left_out if k == 0 else 0) for k, (a, b) in enumerate(zip(at, at[1:])))


def count_partitions(frame, lat="lat", lon="lon", level="3", weights=None, *, errors="raise", as_int=False,
                     ranges=8, compute=True):
    import dask

    counted = [dask.delayed(_count_partition)(part, lat, lon, level, weights, errors) for part in frame.to_delayed()]
    if not counted:
        return merge_counts([])._replace(code=np.empty(0, np.int64 if as_int else "<U11"))
    # Each range of codes is merged in a task of its own, from that range of every partition, so
    # that every partial count is merged once, on the workers; the ranges follow in code order.
    ranges = max(1, int(ranges))
    edges = dask.delayed(_edges)(counted[0], ranges)
    pieces = [dask.delayed(_split, nout=ranges)(c, edges) for c in counted]
    merged = [dask.delayed(merge_counts)([piece[k] for piece in pieces]) for k in range(ranges)]
    if not compute:
        return dask.delayed(_joined)(merged, as_int)
    # Each range comes to the client from where it was merged, and is joined here.
    return _joined(dask.compute(*merged), as_int)


def _joined(ranges, as_int):
    """Merged ranges of codes, one after the other, as one Counts."""
    codes = np.concatenate([r.code for r in ranges])
    sums = None if ranges[0].sums is None else np.concatenate([r.sums for r in ranges])
    return Counts(codes if as_int else codes.astype("<U11"), np.concatenate([r.count for r in ranges]), sums,
                  sum(r.left_out for r in ranges))
