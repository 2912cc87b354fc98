"""What the tests share: the meshcode program to compare with, and exact cell edges.

The tests import the package from PYTHONPATH (CTest sets it to the build's package folder) and
find the program in MESHCODE; without it the comparisons skip."""
import csv
import io
import os
import subprocess
from decimal import Decimal
from fractions import Fraction

import pytest

MESHCODE = os.environ.get("MESHCODE", "")

# 1/8 cells per cell side of each level, and per degree: the grid the edges lie on.
EIGHTHS = {"1": 640, "2": 80, "5x": 40, "2x": 16, "3": 8, "4": 4, "5": 2, "6": 1}
ROWS_PER_DEGREE, COLUMNS_PER_DEGREE = 960, 640


@pytest.fixture(scope="session")
def program():
    if not MESHCODE or not os.access(MESHCODE, os.X_OK):
        pytest.skip("no meshcode program (MESHCODE)")
    return Program(MESHCODE)


class Program:
    def __init__(self, path):
        self.path = path

    def run(self, *args, input=None, status=0):
        done = subprocess.run([self.path, *args], input=input, capture_output=True)
        assert status is None or done.returncode == status, done.stderr.decode()
        return done.stdout.decode(), done.stderr.decode()

    def lines(self, *args, input=None):
        return self.run(*args, input=input)[0].splitlines()

    def codes_of(self, lats, lons, levels):
        """meshcode convert's codes of the levels for position texts, one list per level."""
        rows = io.StringIO()
        writer = csv.writer(rows, lineterminator="\n")
        writer.writerow(["lat", "lon"])
        writer.writerows(zip(lats, lons))
        out, _ = self.run("convert", "-H", "--lat=lat", "--lon=lon", "--levels=" + ",".join(levels),
                          "--output-encoding=utf-8", "--quiet", input=rows.getvalue().encode(), status=None)
        table = list(csv.reader(io.StringIO(out)))[1:]
        return {level: [row[2 + k] for row in table] for k, level in enumerate(levels)}


def exact_text(x):
    """The exact decimal value of a double, as meshcode reads it back."""
    return format(Decimal(float(x)), "f")


def dms(value):
    """An exact angle (a Fraction of degrees with a terminating number of seconds) as a DMS text."""
    sign = "-" if value < 0 else ""
    value = abs(value)
    degrees = int(value)
    minutes = int((value - degrees) * 60)
    seconds = (value - degrees) * 3600 - minutes * 60
    return '%s%d°%d\'%s"' % (sign, degrees, minutes, format(Decimal(seconds.numerator) / seconds.denominator, "f"))


def edges(level, rows, columns):
    """Exact angles on the south-west corners of cells of the level: Fractions of degrees."""
    step = EIGHTHS[level]
    return [(Fraction(r * step, ROWS_PER_DEGREE), 100 + Fraction(c * step, COLUMNS_PER_DEGREE))
            for r, c in zip(rows, columns)]
