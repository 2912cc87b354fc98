"""One table of cases through every surface: the meshcode program, SQL on a private server, the
Python package and the QGIS algorithms give the same cells or the same refusal.

A refusal agrees when every surface refuses (meshcode with status 2 or a problem line, SQL with
SQLSTATE 22023, Python with MeshCodeError, QGIS with an algorithm error), its message holds the
model's words for the fault, and the surfaces that name faults (Python's MeshCodeError.fault,
SQL's detail, "Fault: Name.") name the same one.

The environment (set by agreement.sh): MESHCODE, the program; PGHOST, the private server's
socket directory with the extensions installed; PLUGIN_DIR, the QGIS plugin folder; and the
build's package on PYTHONPATH."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from decimal import Decimal

import pytest

sys.path.insert(0, os.path.dirname(__file__))
from cases import CASES  # noqa: E402

import meshcode  # noqa: E402

MESHCODE = os.environ["MESHCODE"]
PSQL = os.environ.get("PSQL", "psql")
PLUGIN_DIR = os.environ.get("PLUGIN_DIR", "")


class Refusal(Exception):
    def __init__(self, message, fault=None):
        super().__init__(message)
        self.message, self.fault = message, fault


def exact(x):
    """A number as an exact decimal text: a double at the value it holds, as the other surfaces
    take it."""
    return format(Decimal(x), "f") if isinstance(x, float) else str(x)


def exact_geometry(geometry):
    def walk(v):
        if isinstance(v, (list, tuple)):
            return "[" + ",".join(walk(x) for x in v) + "]"
        return exact(v)
    return '{"type":"%s","coordinates":%s}' % (geometry["type"], walk(geometry["coordinates"]))


# --- meshcode ---------------------------------------------------------------------------------

def run_meshcode(command, *args, stdin=None, lines=False):
    done = subprocess.run([MESHCODE, command, "--lang=en", *args], capture_output=True, text=True, input=stdin)
    if done.returncode != 0 or done.stderr:
        raise Refusal(done.stderr.strip())
    return done.stdout.splitlines() if lines else done.stdout.split()


def meshcode_surface(op, args, workdir):
    if op == "code":
        lat, lon, level = args
        record = ",".join('"%s"' % t.replace('"', '""') for t in (lat, lon)) + "\n"
        rows = run_meshcode("convert", "--levels=" + level, stdin=record)
        return [rows[0].rsplit(",", 1)[1]]
    if op == "standard_code":
        rows = run_meshcode("cell", "--format=wkt", "--twofold-form=" + args[1], args[0], lines=True)
        return [row.split(",")[0] for row in rows[1:]]
    if op == "children":
        return run_meshcode("children", "--level=" + args[1], args[0])
    if op == "parent":
        return run_meshcode("parent", "--level=" + args[1], args[0])
    if op == "ring":
        return run_meshcode("neighbours", "--ring", "--distance=%d" % args[1], args[0])
    if op == "neighbours":
        return run_meshcode("neighbours", "--distance=%d" % args[1], args[0])
    if op == "cover_box":
        *box, level, mode = args
        return run_meshcode("cover", "--level=" + level, "--mode=" + mode, "--bbox=" + ",".join(map(exact, box)))
    if op == "cover_geometry":
        geometry, level, mode = args
        path = os.path.join(workdir, "area.geojson")
        with open(path, "w") as f:
            f.write(exact_geometry(geometry))
        return run_meshcode("cover", "--level=" + level, "--mode=" + mode, "--geojson=" + path)
    raise NotImplementedError(op)


# --- SQL ----------------------------------------------------------------------------------------

def quote(text):
    return "'" + str(text).replace("'", "''") + "'"


def run_sql(statement):
    done = subprocess.run([PSQL, "-X", "-q", "-At", "-U", "postgres", "-d", "postgres", "-v", "ON_ERROR_STOP=1",
                           "-v", "VERBOSITY=verbose", "-c", statement], capture_output=True, text=True)
    if done.returncode != 0:
        state = re.search(r"^ERROR:  (\w+): (.*)$", done.stderr, re.M)
        assert state and state.group(1) == "22023", (statement, done.stderr)
        detail = re.search(r"^DETAIL:  (.*)$", done.stderr, re.M)
        named = re.search(r"^DETAIL:  .*Fault: (\w+)\.$", done.stderr, re.M)
        raise Refusal(state.group(2) + (" " + detail.group(1) if detail else ""), named.group(1) if named else None)
    return done.stdout.split()


def sql_surface(op, args, workdir):
    if op == "code":
        lat, lon, level = args
        code = run_sql("SELECT coalesce(meshcode(%s::text, %s::text, %s), 'NULL')" % (quote(lat), quote(lon), quote(level)))
        if code == ["NULL"]:
            # SQL's answer for a place without a code: NULL, so that a column of positions codes
            # what it can (1.1 and on); the other surfaces refuse it.
            raise Refusal("no code for this position", "OutsideArea")
        return code
    if op == "standard_code":
        return run_sql("SELECT meshcode_standard_code(%s, %s)" % (quote(args[0]), quote(args[1])))
    if op in ("children", "parent"):
        return run_sql("SELECT meshcode_%s(%s, %s)" % (op, quote(args[0]), quote(args[1])))
    if op in ("ring", "disk"):
        return run_sql("SELECT meshcode_%s(%s, %d)" % (op, quote(args[0]), args[1]))
    if op == "cover_box":
        *box, level, mode = args
        return run_sql("SELECT meshcode_cover(%s, %s, %s)" % (", ".join(exact(v) for v in box), quote(level),
                                                            quote(mode)))
    if op == "cover_geometry":
        geometry, level, mode = args
        # As shp2pgsql leaves a shapefile without .prj: SRID 0, taken as longitude and latitude.
        return run_sql("SELECT meshcode_cover(ST_SetSRID(ST_GeomFromGeoJSON(%s), 0), %s, %s)"
                       % (quote(json.dumps(geometry)), quote(level), quote(mode)))
    raise NotImplementedError(op)


# --- Python -------------------------------------------------------------------------------------

def python_surface(op, args, workdir):
    try:
        if op == "code":
            out = [meshcode.to_code(*args)]
        elif op == "standard_code":
            out = [meshcode.standard_code(args[0], twofold_form=args[1])]
        elif op == "children":
            out = meshcode.children(args[0], args[1])
        elif op == "parent":
            out = [meshcode.parent(args[0], args[1])]
        elif op == "ring":
            out = meshcode.ring(args[0], args[1])
        elif op == "disk":
            out = meshcode.disk(args[0], args[1])
        elif op == "neighbours":
            out = meshcode.neighbours(args[0], args[1])
        elif op == "cover_box":
            *box, level, mode = args
            out = meshcode.cover(tuple(box), level, mode=mode)
        elif op == "cover_geometry":
            geometry, level, mode = args
            out = meshcode.cover(geometry, level, mode=mode)
        else:
            raise NotImplementedError(op)
    except meshcode.MeshCodeError as e:
        raise Refusal(str(e), e.fault)
    return [str(c) for c in out]


# --- QGIS ---------------------------------------------------------------------------------------

_qgis = {}


def qgis_app():
    if not _qgis:
        runtime = tempfile.mkdtemp(prefix="agreement-qgis-")
        os.environ.setdefault("XDG_RUNTIME_DIR", runtime)
        os.environ["QGIS_CUSTOM_CONFIG_PATH"] = os.path.join(runtime, "config")
        os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
        sys.path[:0] = [PLUGIN_DIR, "/usr/share/qgis/python/plugins"]
        from qgis.core import QgsApplication
        app = QgsApplication([], False)
        app.initQgis()
        from processing.core.Processing import Processing
        Processing.initialize()
        from meshcode_processing.provider import MeshCodeProvider
        provider = MeshCodeProvider()
        assert QgsApplication.processingRegistry().addProvider(provider)
        _qgis.update(app=app, provider=provider, runtime=runtime)
    return _qgis["app"]


def qgis_surface(op, args, workdir):
    if op != "cover_geometry":
        raise NotImplementedError(op)
    qgis_app()
    import processing
    from qgis.core import (QgsFeature, QgsGeometry, QgsProcessingContext, QgsProcessingException, QgsProject,
                           QgsVectorLayer)
    geometry, level, mode = args
    # No CRS at all, as QGIS reads a shapefile without .prj: the coordinates go as they are.
    layer = QgsVectorLayer(geometry["type"], "area", "memory")
    f = QgsFeature()
    f.setGeometry(QgsGeometry.fromWkt(_wkt(geometry)))
    layer.dataProvider().addFeatures([f])
    levels = ["1", "2", "5x", "2x", "3", "4", "5", "6"]
    modes = ["overlap", "centre", "inside"]
    context = QgsProcessingContext()
    context.setProject(QgsProject.instance())
    try:
        result = processing.run("meshcode:cover", {"INPUT": layer, "LEVEL": levels.index(level),
                                                   "MODE": modes.index(mode), "OUTPUT": "TEMPORARY_OUTPUT"},
                                context=context)
    except QgsProcessingException as e:
        raise Refusal(str(e))
    return [f["code"] for f in result["OUTPUT"].getFeatures()]


def _wkt(geometry):
    def ring(r):
        return "(" + ",".join("%s %s" % (exact(x), exact(y)) for x, y in r) + ")"

    def polygon(p):
        return "(" + ",".join(ring(r) for r in p) + ")"
    if geometry["type"] == "Polygon":
        return "POLYGON" + polygon(geometry["coordinates"])
    return "MULTIPOLYGON(" + ",".join(polygon(p) for p in geometry["coordinates"]) + ")"


SURFACES = {"meshcode": meshcode_surface, "sql": sql_surface, "python": python_surface, "qgis": qgis_surface}


@pytest.fixture
def workdir():
    path = tempfile.mkdtemp(prefix="agreement-")
    yield path
    shutil.rmtree(path, ignore_errors=True)


@pytest.mark.parametrize("name, op, args, want, skip", CASES, ids=[c[0] for c in CASES])
def test_every_surface_gives_the_same_answer(name, op, args, want, skip, workdir):
    answers = {}
    for surface, call in SURFACES.items():
        if surface in skip:
            continue
        try:
            answers[surface] = ("cells", sorted(call(op, args, workdir)))
        except NotImplementedError:
            continue
        except Refusal as r:
            answers[surface] = ("refused", r.message, r.fault)
    assert len(answers) >= 2, "a case of the agreement table needs two surfaces at least"
    for surface, answer in answers.items():
        if "cells" in want:
            assert answer == ("cells", want["cells"]), (surface, answer)
        else:
            assert answer[0] == "refused", (surface, answer)
            assert want["words"] in answer[1], (surface, answer[1])
            # The surfaces that name faults name the model's.
            if surface in ("python", "sql"):
                assert answer[2] == want["fault"], (surface, answer)
