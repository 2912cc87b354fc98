#!/usr/bin/python3
"""The four algorithms of the QGIS plugin on a headless QGIS: seconds and features per second
for a GeoPackage of points in EPSG:6668 (codes of three levels, counts per standard cell with a
sum), a cover of a box at the 1/4 mesh, and the cells of a field of standard codes. Each result
is written to a GeoPackage, as a user's run would. First, before anything else has grown the
process, the memory a cover takes per cell: the peak's growth over a 1° × 1° box at the 1/8 mesh.

Usage: QT_QPA_PLATFORM=offscreen /usr/bin/python3 bench/qgis_plugin_bench.py [build] [points]
(build defaults to build/, points to 200,000).
"""
import os
import random
import resource
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
n = int(sys.argv[2]) if len(sys.argv) > 2 else 200_000
work = tempfile.mkdtemp(prefix="qgis-bench-")
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
os.environ["QGIS_CUSTOM_CONFIG_PATH"] = os.path.join(work, "config")
sys.path[:0] = [os.path.join(build, "qgis_plugin"), "/usr/share/qgis/python/plugins"]

from qgis.core import (  # noqa: E402 (QGIS reads the environment above when it is imported)
    QgsApplication, QgsCoordinateReferenceSystem, QgsCoordinateTransformContext, QgsFeature, QgsField, QgsFields,
    QgsGeometry, QgsPointXY, QgsVectorFileWriter, QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant  # noqa: E402

app = QgsApplication([], False)
app.initQgis()
from processing.core.Processing import Processing  # noqa: E402
Processing.initialize()
import processing  # noqa: E402
from meshcode_processing.provider import MeshCodeProvider  # noqa: E402
provider = MeshCodeProvider()  # held, or Python frees it under the registry
QgsApplication.processingRegistry().addProvider(provider)


def points_layer():
    fields = QgsFields()
    fields.append(QgsField("people", QVariant.Int))
    fields.append(QgsField("code", QVariant.String))
    options = QgsVectorFileWriter.SaveVectorOptions()
    options.driverName, options.layerName = "GPKG", "points"
    path = os.path.join(work, "points.gpkg")
    writer = QgsVectorFileWriter.create(path, fields, QgsWkbTypes.Point, QgsCoordinateReferenceSystem("EPSG:6668"),
                                        QgsCoordinateTransformContext(), options)
    rng = random.Random(1)
    for _ in range(n):
        f = QgsFeature(fields)
        lat, lon = rng.uniform(35.0, 36.0), rng.uniform(139.0, 140.0)
        f.setGeometry(QgsGeometry.fromPointXY(QgsPointXY(lon, lat)))
        code = "5339%d%d%02d" % (rng.randrange(8), rng.randrange(8), rng.randrange(100))
        f.setAttributes([rng.randrange(100), code])
        writer.addFeature(f)
    del writer
    return path + "|layername=points"


def timed(name, algorithm, parameters, count):
    best = None
    for run in range(2):
        out = os.path.join(work, "%s-%d.gpkg" % (algorithm, run))
        start = time.perf_counter()
        processing.run("meshcode:" + algorithm, dict(parameters, OUTPUT=out))
        seconds = time.perf_counter() - start
        best = seconds if best is None else min(best, seconds)
    print("%-40s %7.2f s  %8.0f features/s" % (name, best, count / best))


def peak_kb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss


before = peak_kb()
processing.run("meshcode:cover", {"EXTENT": "139.0,140.0,35.0,36.0 [EPSG:6668]", "LEVEL": 7,
                                  "OUTPUT": os.path.join(work, "memory.gpkg")})
print("%-40s %7.0f bytes a cell at the peak" % ("cover: 1° × 1° box, 1/8 mesh (614,400)",
                                                (peak_kb() - before) * 1024 / 614400))
points = points_layer()
timed("addcodes: %d points, 3 levels" % n, "addcodes", {"INPUT": points, "LEVELS": [1, 4, 7]}, n)
timed("count: %d points, 1 km cells, 1 sum" % n, "count", {"INPUT": points, "LEVEL": 4, "SUM_FIELDS": ["people"]}, n)
timed("cells: %d codes" % n, "cells", {"INPUT": points, "FIELD": "code"}, n)
timed("cover: 0.5° × 0.5° box, 1/4 mesh (57,600)", "cover",
      {"EXTENT": "139.0,139.5,35.0,35.5 [EPSG:6668]", "LEVEL": 6}, 57600)
app.exitQgis()
