"""The Python examples of README.md, the package's own page and the manual, run as a user would
run them: each block a script of its own, in a fresh folder."""
import os
import re
import subprocess
import sys
from pathlib import Path

SOURCE = Path(os.environ.get("MESH_SOURCE_DIR") or Path(__file__).resolve().parents[2])
PACKAGE_PAGE = SOURCE / "python" / "README.md"


def pages():
    """README.md, python/README.md and every page of docs/, each once (docs/python.md is the
    package's page under another name)."""
    found = [SOURCE / "README.md", PACKAGE_PAGE] + sorted((SOURCE / "docs").glob("*.md"))
    return list({page.resolve(): page for page in found})


def blocks(page):
    return re.findall(r"^```python\n(.*?)^```", page.read_text(encoding="utf-8"), re.S | re.M)


def test_the_examples_run(tmp_path):
    examples = [(page, block) for page in pages() for block in blocks(page)]
    assert len(blocks(PACKAGE_PAGE)) >= 6 and blocks(SOURCE / "README.md")
    for k, (page, block) in enumerate(examples):
        script = tmp_path / ("example_%d.py" % k)
        # Worker processes import a script again, as multiprocessing does; only the main one prints.
        script.write_text(block + "\nif __name__ == '__main__':\n    print('example ran')\n", encoding="utf-8")
        done = subprocess.run([sys.executable, str(script)], cwd=tmp_path, capture_output=True, text=True,
                              timeout=120)
        assert done.returncode == 0, "%s:\n%s%s" % (page, block, done.stderr)
        assert done.stdout.count("example ran") == 1, "%s:\n%s%s" % (page, block, done.stdout)
    assert (tmp_path / "cells.gpkg").exists()


def test_the_install_command_names_the_interpreter():
    text = PACKAGE_PAGE.read_text(encoding="utf-8")
    commands = re.findall(r"^```\n(/usr/bin/python3 .*)\n```", text, re.M)
    assert commands == ["/usr/bin/python3 -m venv --system-site-packages .venv && "
                        ".venv/bin/python -m pip install --no-build-isolation ./python"]
