"""Counts per cell on a Dask cluster of two worker processes equal meshcode count on the rows."""
import random

import numpy as np
import pandas
import pytest

import meshcode
from conftest import exact_text

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("dask.distributed")


def test_counts_on_a_cluster_of_processes(program, tmp_path):
    rng = random.Random(7)
    n = 20000
    lat = np.array([rng.uniform(35.5, 35.9) for _ in range(n)])
    lon = np.array([rng.uniform(139.4, 139.9) for _ in range(n)])
    # Every tenth row on an exact edge of the standard mesh, where floors of doubles go wrong.
    lat[::10] = [float(r / 120) for r in rng.choices(range(4260, 4308), k=len(lat[::10]))]
    rows = pandas.DataFrame({"lat": lat, "lon": lon, "people": [rng.randrange(0, 500) for _ in range(n)]})
    text = rows.assign(lat=[exact_text(v) for v in lat], lon=[exact_text(v) for v in lon])
    (tmp_path / "rows.csv").write_text(text.to_csv(index=False))
    out, _ = program.run("count", "--level=3", "-H", "--lat=lat", "--lon=lon", "--sum=people",
                         str(tmp_path / "rows.csv"))
    want = [line.split(",") for line in out.splitlines()[1:]]

    def cells(part):
        c = meshcode.count(part["lat"].to_numpy(), part["lon"].to_numpy(), "3", part["people"].to_numpy())
        return pandas.DataFrame({"code": c.code, "count": c.count, "people": c.sums})

    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    try:
        with distributed.Client(cluster) as client:
            pids = client.run(lambda: __import__("os").getpid())
            assert len(set(pids.values())) == 2
            parts = dd.from_pandas(rows, npartitions=8)
            per_part = parts.map_partitions(cells, meta={"code": "U11", "count": "i8", "people": "i8"})
            got = per_part.groupby("code").sum().compute().sort_index()
    finally:
        cluster.close()
    assert [[code, str(c), str(p)] for code, c, p in zip(got.index, got["count"], got["people"])] == want
