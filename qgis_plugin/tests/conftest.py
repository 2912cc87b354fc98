"""What the plugin's tests share: a headless QGIS with the provider registered, layers made as
GeoPackages, output layers read back, and the meshcode program to compare with.

CTest gives PLUGIN_DIR (the build's plugin folder), MESHCODE (the program) and QT_QPA_PLATFORM.
Each run has a QGIS profile and a runtime directory of its own."""
import atexit
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
from decimal import Decimal

import pytest

RUNTIME = tempfile.mkdtemp(prefix="qgis-test-")
atexit.register(shutil.rmtree, RUNTIME, True)
os.environ.setdefault("XDG_RUNTIME_DIR", RUNTIME)
os.environ["QGIS_CUSTOM_CONFIG_PATH"] = os.path.join(RUNTIME, "config")
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
PLUGIN_DIR = os.environ.get("PLUGIN_DIR", "")
MESHCODE = os.environ.get("MESHCODE", "")
sys.path[:0] = [PLUGIN_DIR, "/usr/share/qgis/python/plugins"]


def exact(x):
    """The exact decimal value of a double, as meshcode reads a text."""
    return format(Decimal(float(x)), "f")


class Program:
    def __init__(self, path):
        self.path = path

    def run(self, *args, input=None, status=0):
        done = subprocess.run([self.path, *args], input=input, capture_output=True)
        assert status is None or done.returncode == status, done.stderr.decode()
        return done.stdout.decode()

    def table(self, *args, input=None, status=0):
        return list(csv.reader(io.StringIO(self.run(*args, input=input, status=status))))

    @staticmethod
    def positions(rows, header=("lat", "lon")):
        """A CSV of rows under the header, doubles written as their exact decimals."""
        out = io.StringIO()
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(header)
        writer.writerows([[exact(v) if isinstance(v, float) else v for v in row] for row in rows])
        return out.getvalue().encode()


@pytest.fixture(scope="session")
def program():
    if not MESHCODE or not os.access(MESHCODE, os.X_OK):
        pytest.skip("no meshcode program (MESHCODE)")
    return Program(MESHCODE)


@pytest.fixture(scope="session")
def qgis_app():
    from qgis.core import QgsApplication
    app = QgsApplication([], False)
    app.initQgis()
    from processing.core.Processing import Processing
    Processing.initialize()
    from meshcode_processing.provider import MeshCodeProvider
    provider = MeshCodeProvider()
    assert QgsApplication.processingRegistry().addProvider(provider)
    yield app
    QgsApplication.processingRegistry().removeProvider(provider)
    app.exitQgis()


def make_layer(path, name, geometry_type, crs, fields, rows):
    """A GeoPackage layer: fields as (name, QVariant type), rows as (geometry or None, attributes)."""
    from qgis.core import (
        QgsCoordinateReferenceSystem, QgsCoordinateTransformContext, QgsFeature, QgsField, QgsFields,
        QgsVectorFileWriter,
    )
    qfields = QgsFields()
    for field_name, kind in fields:
        qfields.append(QgsField(field_name, kind))
    options = QgsVectorFileWriter.SaveVectorOptions()
    options.driverName = "GPKG"
    options.layerName = name
    options.actionOnExistingFile = (QgsVectorFileWriter.CreateOrOverwriteLayer if os.path.exists(path)
                                    else QgsVectorFileWriter.CreateOrOverwriteFile)
    writer = QgsVectorFileWriter.create(str(path), qfields, geometry_type, QgsCoordinateReferenceSystem(crs),
                                        QgsCoordinateTransformContext(), options)
    assert writer.hasError() == QgsVectorFileWriter.NoError, writer.errorMessage()
    for geometry, attributes in rows:
        f = QgsFeature(qfields)
        f.setAttributes(list(attributes))
        if geometry is not None:
            f.setGeometry(geometry)
        assert writer.addFeature(f)
    del writer
    return "%s|layername=%s" % (path, name)


def read_layer(uri):
    from qgis.core import QgsVectorLayer
    layer = QgsVectorLayer(uri, "out", "ogr")
    assert layer.isValid(), uri
    return layer


def pytest_sessionfinish(session, exitstatus):
    # A run whose every test skipped ends with 77, which CTest shows as skipped, not as passed.
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if exitstatus == 0 and reporter is not None and reporter.stats.get("skipped") and not reporter.stats.get("passed"):
        session.exitstatus = 77
