"""Counts per cell on a Dask cluster of two worker processes equal meshcode count on the rows;
nullable pandas columns and the package's errors cross the processes whole."""
import random

import numpy as np
import pandas
import pytest

import meshcode
from conftest import exact_text

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("dask.distributed")


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    try:
        with distributed.Client(cluster) as c:
            pids = c.run(lambda: __import__("os").getpid())
            assert len(set(pids.values())) == 2
            yield c
    finally:
        cluster.close()


def test_counts_on_a_cluster_of_processes(program, tmp_path, client):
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

    parts = dd.from_pandas(rows, npartitions=8)
    per_part = parts.map_partitions(cells, meta={"code": "U11", "count": "i8", "people": "i8"})
    got = per_part.groupby("code").sum().compute().sort_index()
    assert [[code, str(c), str(p)] for code, c, p in zip(got.index, got["count"], got["people"])] == want


def nullable_cells(part):
    # The columns as the partition holds them: Float64 and Int64 with NA, passed on unchanged.
    c = meshcode.count(part["lat"], part["lon"], "3", part["people"])
    return pandas.DataFrame({"code": c.code, "count": c.count, "people": c.sums,
                             "left_out": [c.left_out] + [0] * (len(c.code) - 1)})


def test_nullable_columns_on_a_cluster_of_processes(client):
    rng = random.Random(11)
    n = 4000
    lat = [pandas.NA if k % 17 == 0 else rng.uniform(35.5, 35.9) for k in range(n)]
    people = [pandas.NA if k % 13 == 0 else rng.randrange(0, 500) for k in range(n)]
    rows = pandas.DataFrame({"lat": pandas.array(lat, dtype="Float64"),
                             "lon": pandas.array([rng.uniform(139.4, 139.9) for _ in range(n)], dtype="Float64"),
                             "people": pandas.array(people, dtype="Int64")})
    parts = dd.from_pandas(rows, npartitions=8)
    assert str(parts.dtypes["lat"]) == "Float64" and str(parts.dtypes["people"]) == "Int64"
    meta = {"code": "U11", "count": "i8", "people": "i8", "left_out": "i8"}
    got = parts.map_partitions(nullable_cells, meta=meta).groupby("code").sum().compute().sort_index()
    # The same rows without their missing values, as plain NumPy columns, in this process.
    present = rows[rows["lat"].notna()]
    want = meshcode.count(present["lat"].to_numpy("float64"), present["lon"].to_numpy("float64"), "3",
                          present["people"].fillna(0).to_numpy("int64"))
    assert got.index.tolist() == want.code.tolist()
    assert got["count"].tolist() == want.count.tolist() and got["people"].tolist() == want.sums.tolist()
    assert got["left_out"].sum() == n // 17 + 1


def test_an_error_in_a_worker_reaches_the_client_with_its_fault(client):
    codes = pandas.DataFrame({"code": pandas.array(["5339", pandas.NA, "5339x", "5340"], dtype="string")})
    parts = dd.from_pandas(codes, npartitions=2)
    with pytest.raises(meshcode.MeshCodeError) as e:
        parts.map_partitions(lambda p: pandas.DataFrame({"level": np.ma.filled(meshcode.level(p["code"]), "")}),
                             meta={"level": "U2"}).compute()
    assert e.value.fault == "CodeCharacter" and str(e.value) == "index 0: 5339x: 'x' is not a digit (character 5)"


def test_counts_per_partition_merged_on_the_workers(client):
    rng = np.random.default_rng(13)
    n = 60000
    rows = pandas.DataFrame({"lat": rng.uniform(30, 40, n), "lon": rng.uniform(130, 140, n),
                             "people": rng.integers(0, 500, n)})
    rows.loc[::1000, "lat"] = 95.0
    frame = dd.from_pandas(rows, npartitions=20)
    want = meshcode.count(rows["lat"].to_numpy(), rows["lon"].to_numpy(), "4", rows["people"].to_numpy(),
                          errors="none")
    for as_int in (False, True):
        got = meshcode.count_partitions(frame, "lat", "lon", "4", "people", errors="none", as_int=as_int,
                                        ranges=3)
        assert got.code.tolist() == (want.code.astype(np.int64) if as_int else want.code).tolist()
        assert got.code.dtype == (np.int64 if as_int else want.code.dtype)
        assert got.count.tolist() == want.count.tolist() and got.sums.tolist() == want.sums.tolist()
        assert got.left_out == want.left_out == n // 1000
    lazy = meshcode.count_partitions(frame, level="1", errors="none", compute=False)
    whole = meshcode.count(rows["lat"].to_numpy(), rows["lon"].to_numpy(), "1", errors="none")
    assert lazy.compute().count.tolist() == whole.count.tolist()
    with pytest.raises(meshcode.MeshCodeError) as e:
        meshcode.count_partitions(frame, level="4")
    assert e.value.fault == "LatitudeRange" and str(e.value).startswith("index 0: the latitude 95 is beyond")
