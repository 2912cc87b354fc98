"""The Python examples of README.md, run as a user would run them: one script, in a fresh folder."""
import os
import re
import subprocess
import sys

README = os.environ.get("README") or os.path.join(os.path.dirname(__file__), "..", "..", "README.md")


def python_section():
    text = open(README, encoding="utf-8").read()
    start = text.index("## Python: the package meshcode")
    end = text.index("\n## ", start + 1)
    return text[start:end]


def test_the_examples_run(tmp_path):
    blocks = re.findall(r"^```python\n(.*?)^```", python_section(), re.S | re.M)
    assert len(blocks) >= 3
    for k, block in enumerate(blocks):
        script = tmp_path / ("example_%d.py" % k)
        # Worker processes import a script again, as multiprocessing does; only the main one prints.
        script.write_text(block + "\nif __name__ == '__main__':\n    print('example ran')\n", encoding="utf-8")
        done = subprocess.run([sys.executable, str(script)], cwd=tmp_path, capture_output=True, text=True,
                              timeout=120)
        assert done.returncode == 0, block + done.stderr
        assert done.stdout.count("example ran") == 1, block + done.stdout
    assert (tmp_path / "cells.gpkg").exists()


def test_the_install_command_names_the_interpreter():
    section = python_section()
    commands = re.findall(r"^```\n(/usr/bin/python3 .*)\n```", section, re.M)
    assert commands == ["/usr/bin/python3 -m venv --system-site-packages .venv && "
                        ".venv/bin/python -m pip install --no-build-isolation ./python"]
