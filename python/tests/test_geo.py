"""GeoPandas glue: cells as polygons that GDAL reads back from a GeoPackage, codes of points."""
import os
import shutil
import subprocess

import geopandas
import numpy as np
import pytest
from shapely.geometry import Point, Polygon

import meshcode


def ogrinfo():
    path = shutil.which("ogrinfo")
    if not path:
        if os.environ.get("MESH_E2E_REQUIRED"):
            pytest.fail("no ogrinfo (gdal-bin)")
        pytest.skip("no ogrinfo (gdal-bin)")
    return path


@pytest.mark.parametrize("crs, srs", [("EPSG:6668", "JGD2011"), ("EPSG:4326", "WGS 84")])
def test_cells_in_a_geopackage_read_by_gdal(tmp_path, crs, srs):
    codes = ["53394611", "5339461123", "533946005", "5339", "53394611234"]
    frame = meshcode.cells_frame(codes, crs=crs)
    path = tmp_path / "cells.gpkg"
    frame.to_file(path, layer="cells", driver="GPKG")
    out = subprocess.run([ogrinfo(), "-al", "-ro", str(path)], capture_output=True, text=True, check=True).stdout
    assert "Feature Count: 5" in out and "Geometry: Polygon" in out and srs in out
    assert "code: String" in out and "level: String" in out
    s, w, n, e = meshcode.bounds("53394611")
    # The first cell's ring, counter-clockwise from its south-west corner, as GDAL prints it (15
    # digits); the doubles themselves come back through GeoPandas below.
    ring = ",".join("%.15g %.15g" % p for p in [(w, s), (e, s), (e, n), (w, n), (w, s)])
    assert "  code (String) = 53394611\n  level (String) = 3\n  POLYGON ((%s))" % ring in out
    assert "  code (String) = 53394611234\n  level (String) = 6\n" in out
    back = geopandas.read_file(path)
    assert list(back.code) == codes and back.crs.to_epsg() == int(crs.split(":")[1])
    assert back.geometry.bounds.to_numpy().tolist() == [[b[1], b[0], b[3], b[2]] for b in meshcode.bounds(codes)]


def test_codes_of_points():
    lat, lon = np.array([35.681236, 35.675, 43.0621]), np.array([139.767125, 139.7625, 141.3544])
    points = geopandas.GeoDataFrame({"name": ["a", "b", "c"]}, geometry=[Point(x, y) for x, y in zip(lon, lat)],
                                    crs="EPSG:6668")
    assert list(meshcode.codes_of_points(points, "4")) == list(meshcode.to_code(lat, lon, "4"))
    assert list(meshcode.codes_of_points(points.to_crs(4326).geometry)) == list(meshcode.to_code(lat, lon))
    with pytest.raises(meshcode.MeshCodeError, match=r"reproject them first, e.g. points.to_crs\(6668\)"):
        meshcode.codes_of_points(points.to_crs(6677))
    with pytest.raises(meshcode.MeshCodeError, match="EPSG:6668 or EPSG:4326"):
        meshcode.cells_frame(["5339"], crs="EPSG:6677")


@pytest.mark.parametrize("crs", ["EPSG:6668", "EPSG:4326", "EPSG:4612", "OGC:CRS84"])
def test_points_in_any_longitude_latitude_system(crs):
    points = geopandas.GeoDataFrame(geometry=[Point(139.767125, 35.681236)], crs=crs)
    assert points.crs is not None
    assert meshcode.codes_of_points(points).tolist() == ["53394611"]
    assert meshcode.cells_frame(["5339"], crs=crs).crs == points.crs


# A missing geometry or an empty point is a missing position: masked, or refused by its index.
@pytest.mark.parametrize("gap, shown", [(None, "None"), (Point(), "EMPTY")])
def test_a_missing_point_is_a_missing_position(gap, shown):
    points = geopandas.GeoSeries([Point(139.767125, 35.681236), gap, Point(141.3544, 43.0621)], crs="EPSG:4326")
    got = meshcode.codes_of_points(points, errors="none")
    assert got.mask.tolist() == [False, True, False] and got.compressed().tolist() == ["53394611", "64414278"]
    with pytest.raises(meshcode.MeshCodeError, match=r"^index 1: .*%s: the position is empty$" % shown) as e:
        meshcode.codes_of_points(points)
    assert e.value.fault == "PositionEmpty"
    assert meshcode.codes_of_points(points[[0, 2]]).tolist() == ["53394611", "64414278"]  # no mask without gaps


def test_other_geometries_are_named_by_index():
    points = geopandas.GeoSeries([Point(139.7, 35.6), Polygon([(139, 35), (140, 35), (140, 36)])], crs="EPSG:4326")
    for errors in ("raise", "none"):
        with pytest.raises(meshcode.MeshCodeError, match="^index 1: codes are of points, not of a Polygon$"):
            meshcode.codes_of_points(points, errors=errors)


def test_cells_frame_polygons_are_the_corners_doubles():
    codes = ["53394611", "5339461123", "533946005", "5339", "53394611234", "3036", "68405500"]
    rings = [[(w, s), (e, s), (e, n), (w, n), (w, s)] for s, w, n, e in meshcode.bounds(codes).tolist()]
    for given in (codes, np.array(codes), np.array([int(c) for c in codes]), [int(c) for c in codes]):
        frame = meshcode.cells_frame(given)
        assert [list(p.exterior.coords) for p in frame.geometry] == rings
        assert [p.interiors for p in frame.geometry if len(p.interiors)] == []
        assert frame.code.tolist() == codes and frame.level.tolist() == meshcode.level(codes).tolist()
    numbers = meshcode.cells_frame(codes + ["53394611.12N"], as_int=True)
    assert numbers.code.dtype == np.int64 and numbers.code.tolist() == [int(c) for c in codes] + [53394611]


def test_cells_frame_rows_of_missing_codes_are_none():
    frame = meshcode.cells_frame(np.ma.array([53394611, 0, 5339], mask=[False, True, False]))
    assert frame.code.tolist() == ["53394611", None, "5339"] and frame.level.tolist() == ["3", None, "1"]
    assert frame.geometry.isna().tolist() == [False, True, False]
    assert list(frame.geometry[2].exterior.coords)[0] == (139.0, 35.333333333333336)
    assert len(meshcode.cells_frame([])) == 0 and len(meshcode.cells_frame(np.array([], np.int64))) == 0
