"""The QGIS page's qgis_process commands (docs/qgis.md), run as a user would run them in a home of
their own: the plugin installed by the install component, and the zip unpacked into a profile as
"Install from ZIP" does."""
import os
import re
import shutil
import sqlite3
import subprocess
import zipfile
from pathlib import Path

import pytest

from conftest import MESHCODE, Program

PAGE = os.environ.get("QGIS_PAGE") or str(Path(__file__).resolve().parents[2] / "docs" / "qgis.md")
BUILD = os.environ.get("MESH_BUILD_DIR", "")
ZIP = os.environ.get("PLUGIN_ZIP", "")
PROFILE = ".local/share/QGIS/QGIS3/profiles/default"
FACILITIES = [("東京駅", "35.681236", "139.767125"), ("札幌駅", "43.0686", "141.3508"), ("那覇", "26.2124", "127.6809"),
              ("沖ノ鳥島", "20.4253", "136.0806"), ("南極", "-69.0", "39.58")]


def commands():
    """The lines of the page's block that runs qgis_process, less the build (CTest runs inside it)."""
    text = open(PAGE, encoding="utf-8").read()
    block = next(b for b in re.findall(r"^```\n(.*?)^```", text, re.S | re.M) if "qgis_process.bin run" in b)
    return [line for line in block.splitlines() if line and not line.startswith("cmake --build")]


def make_home(tmp_path):
    """A home with facilities.gpkg (points in EPSG:6668) in it, and the environment of a user there."""
    home = tmp_path / "home"
    home.mkdir()
    csv = home / "facilities.csv"
    csv.write_text("name,lat,lon\n" + "".join("%s,%s,%s\n" % f for f in FACILITIES), encoding="utf-8")
    subprocess.run(["ogr2ogr", "-f", "GPKG", str(home / "facilities.gpkg"), str(csv), "-nln", "facilities",
                    "-oo", "X_POSSIBLE_NAMES=lon", "-oo", "Y_POSSIBLE_NAMES=lat", "-a_srs", "EPSG:6668"],
                   check=True, capture_output=True)
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    env = {k: v for k, v in os.environ.items()
           if k not in ("QGIS_CUSTOM_CONFIG_PATH", "PYTHONPATH", "XDG_DATA_HOME", "XDG_CONFIG_HOME")}
    env.update(HOME=str(home), XDG_RUNTIME_DIR=str(runtime), QT_QPA_PLATFORM="offscreen")
    return home, env


def run_line(line, home, env):
    line = re.sub(r"(?<= )build(?= )", BUILD, line)
    done = subprocess.run(["bash", "-c", line], cwd=home, env=env, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, line + "\n" + done.stdout[-2000:] + done.stderr[-2000:]
    return done.stdout


def check_codes(home):
    """The codes in the output GeoPackage are meshcode's for the doubles the points hold."""
    with sqlite3.connect(home / "facilities-mesh.gpkg") as db:
        got = db.execute('SELECT name, code_3, code_6 FROM "facilities-mesh" ORDER BY fid').fetchall()
    want = Program(MESHCODE).table(
        "convert", "-H", "--lat=lat", "--lon=lon", "--levels=3,6", "--quiet", "--output-encoding=utf-8",
        input=Program.positions([(name, float(lat), float(lon)) for name, lat, lon in FACILITIES],
                                ("name", "lat", "lon")), status=1)[1:]
    assert got == [(row[0], row[3] or None, row[4] or None) for row in want]
    assert got[0] == ("東京駅", "53394611", "53394611323") and got[-1][1:] == (None, None)


@pytest.fixture(scope="module")
def needs():
    if not (BUILD and MESHCODE and shutil.which("qgis_process.bin") and shutil.which("ogr2ogr")):
        if os.environ.get("MESH_E2E_REQUIRED"):
            pytest.fail("no build, meshcode, qgis_process.bin (qgis) or ogr2ogr (gdal-bin), and MESH_E2E_REQUIRED is set")
        pytest.skip("no build, meshcode, qgis_process.bin (qgis) or ogr2ogr (gdal-bin)")


def test_readme_commands_with_the_install_component(needs, tmp_path):
    home, env = make_home(tmp_path)
    for line in commands():
        out = run_line(line, home, env)
    assert "OUTPUT:\tfacilities-mesh.gpkg" in out
    check_codes(home)
    assert "meshcode_processing=true" in (home / PROFILE / "QGIS/QGIS3.ini").read_text()


def test_the_zip_installs_alone(needs, tmp_path):
    home, env = make_home(tmp_path)
    plugins = home / PROFILE / "python/plugins"
    with zipfile.ZipFile(ZIP) as z:
        names = sorted(n for n in z.namelist() if not n.endswith("/"))
        z.extractall(plugins)
    assert all(n.startswith("meshcode_processing/") for n in names)
    assert {"meshcode_processing/metadata.txt", "meshcode_processing/__init__.py",
            "meshcode_processing/lib/meshcode/__init__.py"} <= set(names)
    assert any(re.fullmatch(r"meshcode_processing/lib/meshcode/_core\..*\.so", n) for n in names)
    # What the install component puts into a profile is what the zip holds.
    installed = tmp_path / "installed"
    subprocess.run(["cmake", "--install", BUILD, "--component", "qgis_plugin", "--prefix", str(installed)],
                   check=True, capture_output=True)
    base = installed / "python/plugins"
    assert sorted(str(p.relative_to(base)) for p in base.rglob("*") if p.is_file()) == names
    metadata = (plugins / "meshcode_processing/metadata.txt").read_text(encoding="utf-8")
    assert "hasProcessingProvider=yes" in metadata and "qgisMinimumVersion=3.22" in metadata
    # The plugin computes with the zip's own copy of the package, whatever else is installed.
    where = subprocess.run(["/usr/bin/python3", "-c", "from meshcode_processing.engine import meshcode; "
                            "print(meshcode.__file__)"], cwd=plugins, env=env, capture_output=True, text=True,
                           check=True).stdout.strip()
    assert where == str(plugins / "meshcode_processing/lib/meshcode/__init__.py")
    for line in commands()[1:]:
        out = run_line(line, home, env)
    assert "OUTPUT:\tfacilities-mesh.gpkg" in out
    check_codes(home)


def test_the_folder_of_the_debian_package_uses_the_installed_package(needs, tmp_path):
    # The component the Debian package qgis-plugin-meshcode holds, found by QGIS in QGIS_PLUGINPATH
    # as it finds /usr/share/qgis/python/plugins, with the build's package standing for
    # python3-meshcode.
    home, env = make_home(tmp_path)
    prefix = tmp_path / "usr"
    subprocess.run(["cmake", "--install", BUILD, "--component", "qgis_plugin_system", "--prefix", str(prefix)],
                   check=True, capture_output=True)
    plugins = prefix / "share/qgis/python/plugins"
    assert not (plugins / "meshcode_processing/lib/meshcode").exists()
    env.update(QGIS_PLUGINPATH=str(plugins), PYTHONPATH=os.path.join(BUILD, "python"))
    where = subprocess.run(["/usr/bin/python3", "-c", "from meshcode_processing.engine import meshcode; "
                            "print(meshcode.__file__)"], cwd=plugins, env=env, capture_output=True, text=True,
                           check=True).stdout.strip()
    assert where == os.path.join(BUILD, "python/meshcode/__init__.py")
    for line in commands()[1:]:
        out = run_line(line, home, env)
    assert "OUTPUT:\tfacilities-mesh.gpkg" in out
    check_codes(home)
