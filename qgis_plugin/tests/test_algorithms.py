"""The four algorithms run through processing.run on GeoPackages made here, on a headless QGIS,
against the meshcode program on the same positions; output layers read back by QGIS."""
import json
import random
import re
from fractions import Fraction

import pytest
from qgis.core import (
    QgsApplication, QgsCoordinateReferenceSystem, QgsCoordinateTransform, QgsGeometry, QgsPointXY,
    QgsProcessingContext, QgsProcessingException, QgsProcessingFeedback, QgsProject, QgsSettings, QgsWkbTypes,
)
from qgis.PyQt.QtCore import QDate, QVariant

from conftest import exact, make_layer, read_layer

LEVELS = ["1", "2", "5x", "2x", "3", "4", "5", "6"]
rng = random.Random(23)

pytestmark = pytest.mark.usefixtures("qgis_app")


class Log(QgsProcessingFeedback):
    """A feedback that keeps the warnings and errors, and the progress reported."""

    def __init__(self, cancel_at=None):
        super().__init__()
        self.warnings, self.errors, self.progress = [], [], []
        self.progressChanged.connect(self.progress.append)
        if cancel_at is not None:
            self.progressChanged.connect(lambda p: p >= cancel_at and self.cancel())

    def pushWarning(self, text):  # noqa: N802
        self.warnings.append(text)
        super().pushWarning(text)

    def reportError(self, text, fatal=False):  # noqa: N802
        self.errors.append(text)
        super().reportError(text, fatal)


def run(algorithm, parameters, feedback=None):
    import processing
    feedback = feedback or Log()
    context = QgsProcessingContext()
    context.setProject(QgsProject.instance())
    return processing.run("meshcode:" + algorithm, parameters, feedback=feedback, context=context), feedback


def point(lon, lat):
    return QgsGeometry.fromPointXY(QgsPointXY(lon, lat))


def edge_positions(n):
    """Doubles nearest exact cell corners of every level, and the doubles beside them: where
    arithmetic in doubles puts a point into the wrong cell."""
    eighths = {"1": 640, "2": 80, "5x": 40, "2x": 16, "3": 8, "4": 4, "5": 2, "6": 1}
    out = []
    for k in range(n):
        step = eighths[LEVELS[k % len(LEVELS)]]
        lat = float(Fraction(rng.randrange(6400 // step, 64000 // step) * step, 960))
        lon = float(100 + Fraction(rng.randrange(6400 // step, 64000 // step) * step, 640))
        out.append((lat, lon))
    return out


@pytest.fixture(scope="module")
def points(tmp_path_factory):
    """Points in EPSG:6668: over the whole area and beyond it, on and beside cell edges, the
    documented edge case; a point without geometry and a multipoint of two points; with an integer
    and a real field, some NULL."""
    positions = [(rng.uniform(20.0, 46.0), rng.uniform(122.0, 154.0)) for _ in range(300)]
    positions += edge_positions(200) + [(35.675, 139.7625), (35.681236, 139.767125)]
    positions += [(5.0, 139.0), (36.0, 201.0), (-35.0, 139.0)]  # outside the area of codes
    rows = []
    for k, (lat, lon) in enumerate(positions):
        people = None if k % 7 == 3 else rng.randrange(-50, 5000)
        weight = None if k % 5 == 1 else rng.choice([0.1, 0.25, 1e-3, 3.5, 1234.5678])
        rows.append((point(lon, lat), ["p%d" % k, people, weight]))
    two = QgsGeometry.fromMultiPointXY([QgsPointXY(139.7, 35.6), QgsPointXY(139.8, 35.7)])
    rows += [(None, ["nowhere", 1, 1.0]), (two, ["two", 2, 2.0])]
    uri = make_layer(tmp_path_factory.mktemp("points") / "points.gpkg", "points", QgsWkbTypes.MultiPoint,
                     "EPSG:6668", [("name", QVariant.String), ("people", QVariant.Int), ("weight", QVariant.Double)],
                     rows)
    return uri, positions, rows


def null(value):
    return value is None or (isinstance(value, QVariant) and value.isNull())


def attributes(layer, name):
    return [None if null(f[name]) else f[name] for f in layer.getFeatures()]


def check_layer(layer, geometry_type, crs, types, count):
    assert QgsWkbTypes.geometryType(layer.wkbType()) == geometry_type
    assert layer.crs().authid() == crs
    assert layer.featureCount() == count
    fields = layer.fields()
    for name, kind in types.items():
        assert fields.lookupField(name) >= 0, name
        assert fields.field(name).type() == kind, name


def test_codes_of_points_equal_the_programs(program, points, tmp_path):
    uri, positions, rows = points
    out = str(tmp_path / "coded.gpkg")
    result, log = run("addcodes", {"INPUT": uri, "LEVELS": list(range(8)), "OUTPUT": out})
    layer = read_layer(result["OUTPUT"])
    check_layer(layer, QgsWkbTypes.PointGeometry, "EPSG:6668",
                {"name": QVariant.String, "people": QVariant.Int, **{"code_" + l: QVariant.String for l in LEVELS}},
                len(rows))
    table = program.table("convert", "-H", "--jis", "--lat=lat", "--lon=lon", "--levels=" + ",".join(LEVELS),
                          "--quiet", "--output-encoding=utf-8", input=program.positions(positions), status=1)[1:]
    for level_index, level in enumerate(LEVELS):
        got = attributes(layer, "code_" + level)
        want = [row[2 + level_index] or None for row in table]
        assert got[:len(positions)] == want, level
        assert got[len(positions):] == [None, None], level
    assert log.warnings == ["3 points lie outside the area of mesh codes (6°40′–66°40′ N, 110°–200° E) "
                            "and got NULL codes",
                            "2 features are no single point (no geometry, empty or several points) "
                            "and got NULL codes"]
    # The points as they came, as multipoints of one point like the layer's.
    assert [QgsPointXY(f.geometry().vertexAt(0)) for f in layer.getFeatures()][:len(positions)] == \
        [QgsPointXY(lon, lat) for lat, lon in positions]


def test_points_in_a_plane_rectangular_crs(program, tmp_path):
    # Points near Tokyo in EPSG:6677 (JGD2011 / Japan Plane Rectangular CS IX): QGIS reprojects them
    # to latitude and longitude, and the codes are those of the positions it gets.
    xy = [(rng.uniform(-20000, 20000), rng.uniform(-60000, -20000)) for _ in range(200)]
    rows = [(point(x, y), [k]) for k, (x, y) in enumerate(xy)]
    uri = make_layer(tmp_path / "plane.gpkg", "plane", QgsWkbTypes.Point, "EPSG:6677", [("k", QVariant.Int)], rows)
    out = str(tmp_path / "coded.gpkg")
    result, _ = run("addcodes", {"INPUT": uri, "LEVELS": [4, 7], "PREFIX": "m", "TARGET_CRS": "EPSG:6677",
                                 "OUTPUT": out})
    layer = read_layer(result["OUTPUT"])
    check_layer(layer, QgsWkbTypes.PointGeometry, "EPSG:6677", {"m3": QVariant.String, "m6": QVariant.String}, 200)
    to_degrees = QgsCoordinateTransform(QgsCoordinateReferenceSystem("EPSG:6677"),
                                        QgsCoordinateReferenceSystem("EPSG:6668"), QgsProject.instance())
    degrees = [to_degrees.transform(QgsPointXY(x, y)) for x, y in xy]
    table = program.table("convert", "-H", "--lat=lat", "--lon=lon", "--levels=3,6", "--quiet",
                          input=program.positions([(p.y(), p.x()) for p in degrees]))[1:]
    assert attributes(layer, "m3") == [row[2] for row in table]
    assert attributes(layer, "m6") == [row[3] for row in table]
    assert [f.geometry().asPoint() for f in layer.getFeatures()] == [QgsPointXY(x, y) for x, y in xy]


@pytest.fixture(scope="module")
def districts(tmp_path_factory):
    """Two districts in EPSG:6677 around Tokyo station: one a square of 6 km with a hole of 2 km,
    one a triangle overlapping it."""
    def ring(points):
        return [QgsPointXY(x, y) for x, y in points + points[:1]]
    square = QgsGeometry.fromPolygonXY([
        ring([(-9000.0, -40000.0), (-3000.0, -40000.0), (-3000.0, -34000.0), (-9000.0, -34000.0)]),
        ring([(-7000.0, -38000.0), (-7000.0, -36000.0), (-5000.0, -36000.0), (-5000.0, -38000.0)])])
    triangle = QgsGeometry.fromPolygonXY([ring([(-4000.0, -39000.0), (1500.0, -37000.0), (-3500.0, -33000.0)])])
    rows = [(square, ["中央", 1]), (triangle, ["東", 2])]
    uri = make_layer(tmp_path_factory.mktemp("districts") / "districts.gpkg", "districts",
                     QgsWkbTypes.Polygon, "EPSG:6677", [("name", QVariant.String), ("n", QVariant.Int)], rows)
    # The same polygons as QGIS puts them into latitude and longitude, as GeoJSON with the doubles'
    # exact decimals, for the program.
    to_degrees = QgsCoordinateTransform(QgsCoordinateReferenceSystem("EPSG:6677"),
                                        QgsCoordinateReferenceSystem("EPSG:6668"), QgsProject.instance())
    features = []
    for geometry, (name, _) in rows:
        g = QgsGeometry(geometry)
        g.transform(to_degrees)
        coordinates = ",".join("[%s]" % ",".join("[%s,%s]" % (exact(p.x()), exact(p.y())) for p in r)
                               for r in g.asPolygon())
        features.append('{"type":"Feature","properties":{"name":%s},"geometry":{"type":"Polygon",'
                        '"coordinates":[%s]}}' % (json.dumps(name), coordinates))
    geojson = tmp_path_factory.mktemp("geojson") / "districts.geojson"
    geojson.write_text('{"type":"FeatureCollection","features":[%s]}' % ",".join(features), encoding="utf-8")
    return uri, str(geojson), square


@pytest.mark.parametrize("level, mode", [(4, 0), (5, 0), (5, 1), (6, 2), (2, 0)])
def test_cover_of_a_polygon_with_a_hole_equals_the_programs(program, districts, tmp_path, level, mode):
    uri, geojson, _ = districts
    modes = ["overlap", "centre", "inside"]
    out = str(tmp_path / "cells.gpkg")
    result, _ = run("cover", {"INPUT": uri, "LEVEL": level, "MODE": mode, "OUTPUT": out})
    layer = read_layer(result["OUTPUT"])
    want = program.run("cover", "--level=" + LEVELS[level], "--geojson=" + geojson,
                       "--mode=" + modes[mode]).split()
    check_layer(layer, QgsWkbTypes.PolygonGeometry, "EPSG:6668",
                {"code": QVariant.String, "level": QVariant.String}, len(want))
    assert attributes(layer, "code") == want and len(want) > 0
    assert set(attributes(layer, "level")) == {LEVELS[level]}


def test_the_hole_is_left_out(districts, tmp_path):
    uri, _, square = districts
    result, _ = run("cover", {"INPUT": uri, "LEVEL": 6, "MODE": 2, "TARGET_CRS": "EPSG:6677",
                              "OUTPUT": str(tmp_path / "cells.gpkg")})
    layer = read_layer(result["OUTPUT"])
    hole = QgsGeometry.fromPolygonXY([square.asPolygon()[1]])
    cells = [f.geometry() for f in layer.getFeatures()]
    assert layer.crs().authid() == "EPSG:6677" and cells
    assert not any(c.intersection(hole).area() > 1.0 for c in cells)


def test_cover_per_feature_equals_the_programs(program, districts, tmp_path):
    uri, geojson, _ = districts
    result, _ = run("cover", {"INPUT": uri, "LEVEL": 5, "ID_FIELD": "name", "OUTPUT": str(tmp_path / "c.gpkg")})
    layer = read_layer(result["OUTPUT"])
    want = program.table("cover", "--level=4", "--geojson=" + geojson, "--per-feature=name")[1:]
    check_layer(layer, QgsWkbTypes.PolygonGeometry, "EPSG:6668",
                {"code": QVariant.String, "level": QVariant.String, "name": QVariant.String}, len(want))
    assert [[f["code"], f["name"]] for f in layer.getFeatures()] == want
    assert {"中央", "東"} == {row[1] for row in want}


@pytest.mark.parametrize("name", ["box.gpkg", "box.shp", "box.geojson", "box.csv", "TEMPORARY_OUTPUT"])
def test_cover_of_an_extent_equals_the_programs_in_any_format(program, tmp_path, name):
    west, east, south, north = 139.7, 139.78, 35.65, 35.7
    output = name if name == "TEMPORARY_OUTPUT" else str(tmp_path / name)
    result, _ = run("cover", {"EXTENT": "%r,%r,%r,%r [EPSG:6668]" % (west, east, south, north), "LEVEL": 5,
                              "OUTPUT": output})
    layer = result["OUTPUT"] if name == "TEMPORARY_OUTPUT" else read_layer(result["OUTPUT"])
    want = program.run("cover", "--level=4", "--bbox=" + ",".join(exact(v) for v in (south, west, north, east)))
    assert attributes(layer, "code") == want.split() and layer.featureCount() == len(want.split())
    if not name.endswith(".csv"):  # GDAL writes a CSV without its geometry unless asked
        assert layer.crs().authid() == "EPSG:6668" and layer.geometryType() == QgsWkbTypes.PolygonGeometry


@pytest.mark.parametrize("layer, parameters, message", [
    (False, {"LEVEL": 4}, "Give a layer or an extent"),
    (True, {"EXTENT": "139,140,35,36 [EPSG:6668]", "LEVEL": 4}, "Give a layer or an extent"),
    (False, {"EXTENT": "100,200,0,80 [EPSG:6668]", "LEVEL": 7}, "more than max_cells=10000000"),
])
def test_cover_refusals_make_no_layer(districts, tmp_path, layer, parameters, message):
    out = tmp_path / "none.gpkg"
    if layer:
        parameters = dict(parameters, INPUT=districts[0])
    with pytest.raises(QgsProcessingException, match=message):
        run("cover", dict(parameters, OUTPUT=str(out)))
    assert not out.exists()


def test_counts_equal_the_programs(program, points, tmp_path):
    uri, positions, rows = points
    result, log = run("count", {"INPUT": uri, "LEVEL": 4, "SUM_FIELDS": ["people", "weight"],
                                "OUTPUT": str(tmp_path / "counts.gpkg")})
    layer = read_layer(result["OUTPUT"])
    data = [(lat, lon, "" if r[1][1] is None else r[1][1], "" if r[1][2] is None else r[1][2])
            for (lat, lon), r in zip(positions, rows)]
    want = program.table("count", "--level=3", "-H", "--lat=lat", "--lon=lon", "--sum=people", "--sum=weight",
                         "--quiet", input=program.positions(data, ("lat", "lon", "people", "weight")), status=1)[1:]
    check_layer(layer, QgsWkbTypes.PolygonGeometry, "EPSG:6668",
                {"code": QVariant.String, "count": QVariant.LongLong, "people": QVariant.LongLong,
                 "weight": QVariant.Double}, len(want))
    got = [[f["code"], f["count"], f["people"], f["weight"]] for f in layer.getFeatures()]
    for mine, theirs in zip(got, want):
        assert mine[:2] == [theirs[0], int(theirs[1])]
        assert (None if null(mine[2]) else mine[2]) == (int(theirs[2]) if theirs[2] else None), mine
        assert (None if null(mine[3]) else mine[3]) == (float(theirs[3]) if theirs[3] else None), mine
    # Three outside the area, one without geometry and the multipoint of two are not counted.
    assert log.warnings == ["3 points lie outside the area of mesh codes and were not counted",
                            "2 features are no single point (no geometry, empty or several points) and were not "
                            "counted"]
    assert sum(r[1] for r in got) == len(positions) - 3


@pytest.fixture
def facilities(program, tmp_path):
    """The program's own GeoJSON of points with a column 人数: a column with a value that is no
    JSON number ("007", "1,327") is a column of texts there, and a text field in QGIS."""
    def make(people):
        rows = [(35.68 + 0.01 * (k % 3), 139.76 + 0.02 * (k % 3), p) for k, p in enumerate(people)]
        table = program.positions(rows, ("緯度", "経度", "人数"))
        path = tmp_path / "facilities.geojson"
        path.write_text(program.run("convert", "-H", "--lat=緯度", "--lon=経度", "--levels=3", "--format=geojson",
                                    input=table), encoding="utf-8")
        assert read_layer(str(path)).fields().field("人数").type() == QVariant.String
        return str(path), table
    return make


def test_a_text_field_of_whole_numbers_sums_as_integers_like_the_programs(program, facilities, tmp_path):
    # Blank values and NULL are left out of the sum, as the program leaves out blanks.
    uri, table = facilities(["12", "007", "+8", "-3", "", None, " 40 ", "9223372036854775000", "5"])
    result, _ = run("count", {"INPUT": uri, "SUM_FIELDS": ["人数"], "OUTPUT": str(tmp_path / "counts.gpkg")})
    layer = read_layer(result["OUTPUT"])
    want = program.table("count", "--level=3", "-H", "--lat=緯度", "--lon=経度", "--sum=人数", "--quiet",
                         input=table)[1:]
    check_layer(layer, QgsWkbTypes.PolygonGeometry, "EPSG:6668", {"人数": QVariant.LongLong}, len(want))
    assert [[f["code"], f["count"], f["人数"]] for f in layer.getFeatures()] == \
        [[code, int(n), int(total)] for code, n, total in want]


@pytest.mark.parametrize("people, message", [
    # The program's GeoJSON where one value has a thousands separator: feature 1 (from 0) holds it.
    (["12", "1,327", "5"], 'The value "1,327" of field 人数 (feature 1) cannot be read as a whole number'),
    (["007", "12.5"], 'The value "12.5" of field 人数 (feature 1) cannot be read'),
    (["3", "5", "１３２７"], 'The value "１３２７" of field 人数 (feature 2) cannot be read'),
    (["", "abc", "x"], 'The value "abc" of field 人数 (feature 1) cannot be read'),
    (["007", "9223372036854775808"], "The value 9223372036854775808 of field 人数 (feature 1) lies beyond 64-bit"),
    (["007", "-" + "9" * 5000], "The value -%s of field 人数 (feature 1) lies beyond 64-bit" % ("9" * 5000)),
])
def test_a_text_field_that_is_not_all_whole_numbers_is_refused(facilities, tmp_path, people, message):
    uri, _ = facilities(people)
    out = tmp_path / "counts.gpkg"
    with pytest.raises(QgsProcessingException, match=re.escape(message)) as refused:
        run("count", {"INPUT": uri, "SUM_FIELDS": ["人数"], "OUTPUT": str(out)})
    assert "Traceback" not in str(refused.value) and not out.exists()


@pytest.mark.parametrize("fields, values, message", [
    ([("day", QVariant.Date)], [QDate(2024, 4, 1)], r"Field day is neither a number nor a text \(Date\)"),
    # The package's own refusal, in its words.
    ([("n", QVariant.LongLong)], [2 ** 63 - 1], r"the sum of the weights of \d{8} lies beyond 64 bits"),
])
def test_count_refusals_make_no_layer(tmp_path, fields, values, message):
    rows = [(point(139.7625, 35.675), values)] * 2
    uri = make_layer(tmp_path / "p.gpkg", "p", QgsWkbTypes.Point, "EPSG:6668", fields, rows)
    out = tmp_path / "counts.gpkg"
    with pytest.raises(QgsProcessingException, match=message) as refused:
        run("count", {"INPUT": uri, "SUM_FIELDS": [fields[0][0]], "OUTPUT": str(out)})
    assert "Traceback" not in str(refused.value) and not out.exists()


SQUARE = QgsGeometry.fromPolygonXY([[QgsPointXY(139.7, 35.6), QgsPointXY(139.8, 35.6), QgsPointXY(139.8, 35.7),
                                      QgsPointXY(139.7, 35.6)]])
LINE = QgsGeometry.fromPolylineXY([QgsPointXY(139.7, 35.6), QgsPointXY(139.8, 35.7)])


@pytest.mark.parametrize("geometry_type, geometries, lang, message", [
    (QgsWkbTypes.LineString, [LINE], "en_US",
     "Layer lines is no polygon layer (LineString); only polygons can be covered"),
    (QgsWkbTypes.Point, [point(139.7625, 35.675)], "en_US",
     "Layer lines is no polygon layer (Point); only polygons can be covered"),
    (QgsWkbTypes.MultiPoint, [point(139.7625, 35.675)], "ja",
     "レイヤ lines はポリゴンのレイヤではありません (MultiPoint)。覆えるのはポリゴンだけです"),
    (QgsWkbTypes.NoGeometry, [None], "en_US", "Layer lines is no polygon layer (NoGeometry)"),
    # A layer of any geometry: each feature is looked at; GeoPackage numbers them from 1.
    (QgsWkbTypes.Unknown, [SQUARE, None, LINE], "en_US", "Feature 3 is a LineString, no polygon"),
])
def test_cover_refuses_a_layer_that_is_no_polygon_layer(locale, tmp_path, geometry_type, geometries, lang, message):
    locale(lang)
    uri = make_layer(tmp_path / "lines.gpkg", "lines", geometry_type, "EPSG:6668", [("n", QVariant.Int)],
                     [(g, [k]) for k, g in enumerate(geometries)])
    for parameters in ({}, {"ID_FIELD": "n"}):
        out = tmp_path / "cells.gpkg"
        with pytest.raises(QgsProcessingException, match=re.escape(message)):
            run("cover", dict(parameters, INPUT=uri, LEVEL=4, OUTPUT=str(out)))
        assert not out.exists()


def no_crs_shapefile(path, wkt):
    """A shapefile written by GDAL without a .prj: QGIS gives it no CRS and passes its coordinates
    through as they are."""
    from osgeo import ogr
    source = ogr.GetDriverByName("ESRI Shapefile").CreateDataSource(str(path))
    layer = source.CreateLayer(path.stem, None, ogr.wkbPolygon)
    f = ogr.Feature(layer.GetLayerDefn())
    f.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
    layer.CreateFeature(f)
    source = None
    assert not path.with_suffix(".prj").exists() and not read_layer(str(path)).crs().isValid()
    return str(path)


@pytest.mark.parametrize("ring, message", [
    # A plane in metres read as degrees would be the whole area of codes: 8100 first-level cells.
    ([(-10000, -10000), (10000, -10000), (10000, 10000), (-10000, -10000)],
     r"10000(\.0*)? is no longitude or latitude in degrees"),
    # Paris: no cells at all.
    ([(2, 48), (3, 48), (3, 49), (2, 48)], "the area lies wholly outside the area that has codes"),
])
def test_cover_refuses_a_layer_without_crs_that_is_no_area_of_codes(tmp_path, ring, message):
    uri = no_crs_shapefile(tmp_path / "area.shp", "POLYGON((%s))" % ",".join("%r %r" % p for p in ring))
    out = tmp_path / "cells.gpkg"
    with pytest.raises(QgsProcessingException, match=message) as refused:
        run("cover", {"INPUT": uri, "LEVEL": 0, "OUTPUT": str(out)})
    assert "Traceback" not in str(refused.value) and not out.exists()


def test_a_layer_without_crs_in_degrees_is_covered_as_degrees(program, tmp_path):
    ring = [(139.7, 35.65), (139.78, 35.65), (139.78, 35.7), (139.7, 35.65)]
    uri = no_crs_shapefile(tmp_path / "degrees.shp", "POLYGON((%s))" % ",".join("%r %r" % p for p in ring))
    result, _ = run("cover", {"INPUT": uri, "LEVEL": 4, "OUTPUT": str(tmp_path / "cells.gpkg")})
    geojson = tmp_path / "area.geojson"
    geojson.write_text('{"type":"Polygon","coordinates":[[%s]]}' % ",".join(
        "[%s,%s]" % (exact(x), exact(y)) for x, y in ring))
    want = program.run("cover", "--level=3", "--geojson=" + str(geojson)).split()
    assert attributes(read_layer(result["OUTPUT"]), "code") == want and want


@pytest.mark.parametrize("kind", [QVariant.String, QVariant.LongLong])
def test_cells_of_codes_are_the_programs_cells(program, tmp_path, kind):
    codes = ["5339", "533946", "533946005", "53394611", "533946113", "5339461132", "53394611324", "644142"]
    if kind == QVariant.String:
        codes += ["533948", "53x9", ""]  # 533948: a second-level area has columns 0 to 7
    rows = [(None, [c if kind == QVariant.String else int(c), k]) for k, c in enumerate(codes)] + [(None, [None, 99])]
    uri = make_layer(tmp_path / "codes.gpkg", "codes", QgsWkbTypes.NoGeometry, "EPSG:6668",
                     [("code", kind), ("level", QVariant.Int)], rows)
    result, log = run("cells", {"INPUT": uri, "FIELD": "code", "TARGET_CRS": "EPSG:4326",
                                "OUTPUT": str(tmp_path / "cells.gpkg")})
    layer = read_layer(result["OUTPUT"])
    check_layer(layer, QgsWkbTypes.PolygonGeometry, "EPSG:4326",
                {"code": kind, "level": QVariant.Int, "mesh_level": QVariant.String}, len(rows))
    good = codes[:8]
    cells = json.loads(program.run("cell", "--format=geojson", *good))["features"]
    features = list(layer.getFeatures())
    for f, cell in zip(features, cells):
        ring = [[p.x(), p.y()] for p in f.geometry().asPolygon()[0]]
        assert ring == cell["geometry"]["coordinates"][0], f["code"]
        assert f["mesh_level"] == cell["properties"]["level"]
    # GDAL gives a feature written without geometry back with an empty one.
    assert all(f.geometry().isEmpty() and null(f["mesh_level"]) for f in features[8:]), \
        [(f.attributes(), f.geometry().asWkt()) for f in features[8:]]
    if kind == QVariant.String:
        assert log.warnings[0].startswith("2 features hold no code of a cell and got no geometry (first: 533948")
        assert log.warnings[1] == "2 features have a NULL code and got no geometry"


@pytest.fixture(scope="module")
def many_points(tmp_path_factory):
    """Enough points for several batches, with a field of codes."""
    rows = [(point(139.0 + k * 1e-4, 35.0 + k * 1e-4), ["5339%04d" % (k % 10000)]) for k in range(20000)]
    return make_layer(tmp_path_factory.mktemp("many") / "many.gpkg", "many", QgsWkbTypes.Point, "EPSG:6668",
                      [("code", QVariant.String)], rows)


@pytest.mark.parametrize("algorithm, parameters, cancel_at", [
    ("addcodes", {"LEVELS": [4]}, 0),
    ("count", {"LEVEL": 7}, 0),
    ("cells", {"FIELD": "code"}, 0),
    ("cover", {"EXTENT": "139.0,139.25,35.0,35.25 [EPSG:6668]", "LEVEL": 7}, 0),
    # Cover writes its cells as it makes them: a cancel half-way through takes the layer along.
    ("cover", {"EXTENT": "139.0,139.25,35.0,35.25 [EPSG:6668]", "LEVEL": 7}, 60),
])
def test_a_cancelled_run_stops_and_leaves_no_layer(many_points, tmp_path, algorithm, parameters, cancel_at):
    out = tmp_path / "cancelled.gpkg"
    if algorithm != "cover":
        parameters = dict(parameters, INPUT=many_points)
    log = Log(cancel_at=cancel_at)
    with pytest.raises(QgsProcessingException, match="Cancelled; no output layer was made."):
        run(algorithm, dict(parameters, OUTPUT=str(out)), log)
    assert max(log.progress) < max(60, cancel_at + 10), log.progress  # it stopped at the first look after it
    assert not out.exists()
    # Uncancelled, the same run makes its layer and reports progress up to 100.
    log = Log()
    result, _ = run(algorithm, dict(parameters, OUTPUT=str(out)), log)
    assert read_layer(result["OUTPUT"]).featureCount() > 0 and log.progress[-1] == 100


@pytest.fixture
def locale():
    settings = QgsSettings()
    settings.setValue("locale/overrideFlag", True)

    def set_locale(name):
        settings.setValue("locale/userLocale", name)
    yield set_locale
    settings.setValue("locale/overrideFlag", False)


@pytest.mark.parametrize("lang, names", [
    ("ja", ["点にメッシュコードを付ける", "レイヤや範囲を覆うメッシュ", "メッシュごとに点を数える", "コードのメッシュ"]),
    ("en_US", ["Add mesh codes to points", "Mesh cells covering a layer or an extent", "Count points per mesh cell",
               "Cells of codes"]),
])
def test_names_and_help_in_both_languages(locale, lang, names):
    locale(lang)
    registry = QgsApplication.processingRegistry()
    assert registry.providerById("meshcode").name() == "地域メッシュ"
    algorithms = [registry.createAlgorithmById("meshcode:" + a) for a in ("addcodes", "cover", "count", "cells")]
    assert [a.displayName() for a in algorithms] == names
    for algorithm in algorithms:
        japanese, english = algorithm.shortHelpString().split("\n\n")[:2]
        assert re.search("[ぁ-ん]{2}", japanese) and re.fullmatch("[ -~×…]+", english)
    levels = algorithms[0].parameterDefinition("LEVELS").options()
    assert levels[4] == ("基準地域メッシュ (1 km)" if lang == "ja" else "standard mesh (1 km)")
