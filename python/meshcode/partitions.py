"""Counts per cell in parts: partial Counts merged, and a Dask DataFrame counted per partition.

A partition's positions never leave the process that holds them: each partition is counted there,
with its codes as numbers, and only the partial counts (a code, a count and a sum per cell, 8
bytes each) travel, merged in a tree of tasks. Imported when first used."""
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


def _texts(counts, as_int):
    return counts if as_int else counts._replace(code=counts.code.astype("<U11"))


def count_partitions(frame, lat="lat", lon="lon", level="3", weights=None, *, errors="raise", as_int=False,
                     split_every=8, compute=True):
    import dask

    parts = [dask.delayed(_count_partition)(part, lat, lon, level, weights, errors) for part in frame.to_delayed()]
    if not parts:
        return merge_counts([])._replace(code=np.empty(0, np.int64 if as_int else "<U11"))
    split_every = max(2, int(split_every))
    while len(parts) > 1:
        parts = [dask.delayed(merge_counts)(parts[k:k + split_every]) for k in range(0, len(parts), split_every)]
    result = dask.delayed(_texts)(parts[0], as_int)
    return result.compute() if compute else result
