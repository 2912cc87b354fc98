"""Builds the module meshcode._core with the project's CMake build, for the interpreter running
this (pip's). Everything else is in pyproject.toml."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent.parent
# The project's one version, from project() in the top CMakeLists.txt.
VERSION = re.search(r"project\(MeshTools VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DPython_EXECUTABLE=" + sys.executable, "-DMESH_BUILD_PYTHON=ON", "-DMESH_BUILD_UI=OFF",
                     "-DMESH_BUILD_CLI=OFF", "-DMESH_BUILD_BENCH=OFF", "-DBUILD_TESTING=OFF"]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.run(["cmake", "--build", str(build), "--target", "meshcode_python", "--parallel", jobs],
                       check=True)
        target = Path(self.get_ext_fullpath(ext.name))
        built = build / "python" / "meshcode" / target.name
        if not built.exists():
            sys.exit("the CMake build made no %s: is pybind11 (python3-pybind11) installed?" % built)
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(version=VERSION, ext_modules=[Extension("meshcode._core", sources=[])], cmdclass={"build_ext": CMakeBuild})
