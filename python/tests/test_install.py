"""The package installs the two ways its page (python/README.md) gives: pip offline into a venv
that sees Debian's packages (the page's one command, on a copy of the source tree so that pip's
build files stay out of it), and cmake --install of the build's component python."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
CHECK = "import meshcode, sys; print(meshcode.__file__); print(meshcode.to_code('35.675', '139.7625', '6'))"
DESCRIPTION = "from importlib.metadata import metadata; m = metadata('meshcode'); " \
              "print(m['Description-Content-Type']); print(m.get_payload(), end='')"


def test_pip_install_offline_in_a_venv(tmp_path):
    tree = tmp_path / "source"
    shutil.copytree(SOURCE, tree, ignore=shutil.ignore_patterns(".git", "build*", "*.egg-info", "__pycache__"))
    command = "/usr/bin/python3 -m venv --system-site-packages .venv && " \
              ".venv/bin/python -m pip install --no-build-isolation ./python"
    assert command in (SOURCE / "python" / "README.md").read_text(encoding="utf-8")
    env = dict(os.environ, PIP_NO_INDEX="1", CMAKE_BUILD_PARALLEL_LEVEL="2")
    env.pop("PYTHONPATH", None)
    done = subprocess.run(command, shell=True, cwd=tree, env=env, capture_output=True, text=True, timeout=900)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    out = subprocess.run([str(tree / ".venv/bin/python"), "-c", CHECK], cwd=tmp_path, env=env,
                         capture_output=True, text=True, check=True).stdout.split()
    assert out[0].startswith(str(tree / ".venv")) and out[1] == "53394611111"
    # The package's page is its description, as pip show and an index show it.
    metadata = subprocess.run([str(tree / ".venv/bin/python"), "-c", DESCRIPTION], cwd=tmp_path, env=env,
                              capture_output=True, text=True, check=True).stdout
    content_type, description = metadata.split("\n", 1)
    assert content_type == "text/markdown"
    assert description == (SOURCE / "python" / "README.md").read_text(encoding="utf-8")


def test_cmake_install_component(tmp_path):
    build = os.environ.get("MESH_BUILD_DIR")
    if not build:
        pytest.skip("no build directory (MESH_BUILD_DIR)")
    subprocess.run(["cmake", "--install", build, "--component", "python", "--prefix", str(tmp_path)],
                   check=True, capture_output=True)
    site = tmp_path / "lib" / ("python%d.%d" % sys.version_info[:2]) / "site-packages"
    assert sorted(p.name for p in (site / "meshcode").iterdir() if p.suffix != ".so") == \
        ["__init__.py", "__init__.pyi", "_core.pyi", "geo.py", "partitions.py", "py.typed"]
    env = dict(os.environ, PYTHONPATH=str(site))
    out = subprocess.run(["/usr/bin/python3", "-c", CHECK], cwd=tmp_path, env=env, capture_output=True, text=True,
                         check=True).stdout.split()
    assert out[0].startswith(str(site)) and out[1] == "53394611111"
