#!/usr/bin/python3
"""A municipal GIS analyst's whole job with meshcode, checked against an exact referee.

A Shift_JIS spreadsheet export with CRLF line ends (header 施設名,緯度,経度,人数) holds decimal
degrees, unpadded degrees-minutes-seconds, 度分秒 texts, full-width digits, positions exactly on
cell edges, blank cells, quoted numbers with thousands separators and texts that are no position.
The analyst adds codes per row, puts the points on a map, counts people per 500 m cell and covers
the town with 250 m cells. Every code is compared with one computed here in exact rational
arithmetic; every bad record must be reported with its reason and be in the rejects file byte for
byte; the summary line's figures must be right; GDAL's ogrinfo must read the GeoJSON outputs with
the right feature counts and field types.

Usage: analyst_test.py MESHCODE WORKDIR (exit 77 when ogrinfo is missing and not required).
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
from fractions import Fraction

MESHCODE, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
failures = []


def fail(what):
    failures.append(what)
    print("FAIL " + what, file=sys.stderr)


# The exact referee: codes from exact rational degrees; a point on an edge belongs to the cell
# north or east of it, which floor gives.
def floor(x):
    return x.numerator // x.denominator


def standard_parts(lat, lon):
    y = lat * Fraction(3, 2)
    p = floor(y)
    x = lon - 100
    u = floor(x)
    fy, fx = (y - p) * 8, (x - u) * 8
    q, v = floor(fy), floor(fx)
    gy, gx = (fy - q) * 10, (fx - v) * 10
    r, w = floor(gy), floor(gx)
    return p, u, q, v, r, w, gy - r, gx - w


def code(lat, lon, level):
    p, u, q, v, r, w, hy, hx = standard_parts(lat, lon)
    standard = "%02d%02d%d%d%d%d" % (p, u, q, v, r, w)
    if level == "3":
        return standard
    half = standard + str(floor(hy * 2) * 2 + floor(hx * 2) + 1)
    if level == "4":
        return half
    qy, qx = hy * 2 - floor(hy * 2), hx * 2 - floor(hx * 2)
    return half + str(floor(qy * 2) * 2 + floor(qx * 2) + 1)


FULL = str.maketrans("0123456789.-", "０１２３４５６７８９．－")


def dms_text(value, style):
    """A marked text of an exact value in tenths of a second."""
    tenths = floor(value * 36000)
    assert Fraction(tenths, 36000) == value
    d, rest = divmod(tenths, 36000)
    m, rest = divmod(rest, 600)
    s, t = divmod(rest, 10)
    if style == "marks":
        return "%d°%d'%d.%d\"" % (d, m, s, t)  # unpadded, as people type them
    return "%d度%d分%d.%d秒" % (d, m, s, t)


def position_text(value, rng):
    """An exact value and one of the texts people write for it."""
    styles = []
    if (value * 10**6).denominator == 1:
        styles += ["decimal", "decimal", "full"]
    if (value * 36000).denominator == 1:
        styles += ["marks", "kanji"]
    style = rng.choice(styles)
    if style in ("marks", "kanji"):
        return dms_text(value, style)
    text = "%.6f" % (value.numerator / value.denominator)
    assert Fraction(text) == value
    return text.translate(FULL) if style == "full" else text


def make_rows(rng, count):
    """The records, each (fields, kind): kind is None for a good one, else the expected reason."""
    rows = []
    for i in range(count):
        name = "施設%d" % i
        if rng.random() < 0.25:
            # Exactly on a cell edge: a multiple of the half mesh's 15" and 22.5".
            lat = Fraction(rng.randrange(35 * 240, 36 * 240), 240)
            lon = Fraction(rng.randrange(139 * 160, 140 * 160), 160)
        elif rng.random() < 0.5:
            lat = Fraction(rng.randrange(35 * 36000, 36 * 36000), 36000)
            lon = Fraction(rng.randrange(139 * 36000, 140 * 36000), 36000)
        else:
            lat = Fraction(rng.randrange(35000000, 36000000), 10**6)
            lon = Fraction(rng.randrange(139000000, 140000000), 10**6)
        people = rng.choice(["12", "0", "1,327", "", "3", "250", "1,000"])
        kind = None
        roll = rng.random()
        if roll < 0.02:
            lat_text, kind = "", "latitude: the position is empty"
        elif roll < 0.03:
            lat_text, kind = "354030.5", "latitude: the bare number"
        elif roll < 0.04:
            lat_text, kind = "35°60'00\"", "minutes of 60 or more"
        elif roll < 0.05:
            lat_text, kind = "北緯35度", "cannot be read"
        else:
            lat_text = position_text(lat, rng)
        lon_text = position_text(lon, rng)
        rows.append(([name, lat_text, lon_text, people], kind, lat, lon))
    return rows


def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


rng = random.Random(19)
rows = make_rows(rng, 20000)
header = "施設名,緯度,経度,人数\r\n".encode("cp932")
records = [(",".join(csv_field(f) for f in fields) + "\r\n").encode("cp932") for fields, _, _, _ in rows]
source = os.path.join(WORK, "facilities.csv")
with open(source, "wb") as f:
    f.write(header + b"".join(records))


def run(*args):
    return subprocess.run([MESHCODE, *args], capture_output=True, env=dict(os.environ, LANG="C"))


# 1. Codes per row: each good record gets the referee's codes; each bad one is reported, has empty
#    codes and is in the rejects file as it came.
out = os.path.join(WORK, "facilities-mesh.csv")
rejects = os.path.join(WORK, "bad.csv")
r = run("convert", "--lat=緯度", "--lon=経度", "--levels=3,4,5", "--output-encoding=utf-8",
        "--rejects=" + rejects, "-o", out, source)
if r.returncode != 1:
    fail("convert: exit status %d, want 1: %s" % (r.returncode, r.stderr.decode()[-500:]))
lines = open(out, "rb").read().decode("utf-8").split("\r\n")
if lines[0] != "施設名,緯度,経度,人数,基準地域メッシュ,1/2地域メッシュ,1/4地域メッシュ":
    fail("convert header: " + lines[0])
bad_lines = []
wrong = 0
for number, ((fields, kind, lat, lon), line) in enumerate(zip(rows, lines[1:]), start=2):
    codes = line.rsplit(",", 3)[1:]
    if kind is None:
        want = [code(lat, lon, level) for level in ("3", "4", "5")]
        if codes != want:
            wrong += 1
            if wrong <= 5:
                fail("line %d %s: codes %s, want %s" % (number, fields, codes, want))
    else:
        bad_lines.append(number)
        if codes != ["", "", ""]:
            fail("line %d: a bad record got codes %s" % (number, codes))
if wrong:
    fail("%d records got a wrong code" % wrong)
want_rejects = header + b"".join(records[n - 2] for n in bad_lines)
if open(rejects, "rb").read() != want_rejects:
    fail("the rejects file is not the header and the bad records byte for byte")
errors = r.stderr.decode("utf-8").splitlines()
shown = [e for e in errors if "不正データです" in e]
more = sum(int(m.group(1)) for m in (re.search(r": (\d+) more bad records", e) for e in errors) if m)
if len(shown) + more != len(bad_lines):
    fail("%d messages shown and %d counted, want %d bad records" % (len(shown), more, len(bad_lines)))
for e in shown:
    number = int(re.search(r"facilities.csv:(\d+):", e).group(1))
    kind = rows[number - 2][1]
    if kind is None or kind not in e:
        fail("message for a record that is not bad in that way: " + e)
summary = "meshcode: %d records read, %d bad, %d written; the first bad record is at %s:%d" % (
    len(rows), len(bad_lines), len(rows), source, bad_lines[0])
if errors[-1] != summary:
    fail("summary line %r, want %r" % (errors[-1], summary))

# 2. The points on a map, as GDAL reads them.
ogrinfo = shutil.which("ogrinfo")
if not ogrinfo:
    if os.environ.get("MESH_E2E_REQUIRED"):
        fail("ogrinfo is not installed and MESH_E2E_REQUIRED is set")
    else:
        print("ogrinfo is not installed (Debian package gdal-bin): its checks skipped")


def layer_summary(path):
    s = subprocess.run([ogrinfo, "-ro", "-al", "-so", path], capture_output=True, text=True)
    if s.returncode != 0:
        fail("ogrinfo cannot read %s: %s" % (path, s.stderr))
    return s.stdout


def expect_layer(name, path, features, *fields):
    if not ogrinfo:
        return
    summary = layer_summary(path)
    for want in ("Feature Count: %d" % features, *fields):
        if want not in summary:
            fail("%s: no %r in ogrinfo's summary:\n%s" % (name, want, summary))


points = os.path.join(WORK, "facilities.geojson")
r = run("convert", "--format=geojson", "--crs=EPSG:6668", "--lat=緯度", "--lon=経度", "--levels=4", "--quiet", "-o",
        points, source)
if r.returncode != 1:
    fail("convert --format=geojson: exit status %d" % r.returncode)
good = [row for row in rows if row[1] is None]
collection = json.load(open(points, encoding="utf-8"))
if [f["properties"]["code_4"] for f in collection["features"]] != [code(lat, lon, "4") for _, _, lat, lon in good]:
    fail("the points' codes are not the referee's")
expect_layer("points", points, len(good), "Geometry: Point", "施設名: String", "code_4: String", "人数: String",
             'ID["EPSG",6668]')

# 3. People per 500 m cell: every good record counted, a blank 人数 left out of its sum alone, a
#    number with thousands separators read.
counts = os.path.join(WORK, "people.geojson")
r = run("count", "--level=4", "--lat=緯度", "--lon=経度", "--sum=人数", "--format=geojson", "-o", counts, source)
if r.returncode != 1:
    fail("count: exit status %d" % r.returncode)
want = {}
blank = 0
for fields, kind, lat, lon in good:
    cell = want.setdefault(code(lat, lon, "4"), [0, None])
    cell[0] += 1
    people = fields[3].replace(",", "")
    if people:
        cell[1] = (cell[1] or 0) + int(people)
    else:
        blank += 1
got = {f["properties"]["code"]: [f["properties"]["count"], f["properties"]["人数"]]
       for f in json.load(open(counts, encoding="utf-8"))["features"]}
if got != want:
    wrong = [c for c in set(got) | set(want) if got.get(c) != want.get(c)]
    fail("count: %d cells differ from the referee, e.g. %s: %s, want %s" % (
        len(wrong), wrong[0], got.get(wrong[0]), want.get(wrong[0])))
if ("人数: %d values were blank or no number" % blank) not in r.stderr.decode():
    fail("count: no line telling of %d blank values: %s" % (blank, r.stderr.decode()[-300:]))
expect_layer("counts", counts, len(want), "Geometry: Polygon", "code: String", "count: Integer", "人数: Integer")

# 4. The town covered with 250 m cells: a rectangle with a rectangular park cut out of it, in
#    exact decimal degrees; a cell is in the cover when it overlaps the town by more than zero.
town = (Fraction("35.6213"), Fraction("139.7031"), Fraction("35.6789"), Fraction("139.7712"))
park = (Fraction("35.6402"), Fraction("139.7204"), Fraction("35.6617"), Fraction("139.7488"))
decimal = lambda x: "%.4f" % (x.numerator / x.denominator)  # the four-place decimal, exactly
ring = lambda s, w, n, e: [[decimal(w), decimal(s)], [decimal(e), decimal(s)], [decimal(e), decimal(n)],
                           [decimal(w), decimal(n)], [decimal(w), decimal(s)]]
area = os.path.join(WORK, "town.geojson")
with open(area, "w", encoding="utf-8") as f:
    f.write('{"type":"Feature","properties":{"name":"町"},"geometry":{"type":"Polygon","coordinates":[%s,%s]}}'
            % (json.dumps(ring(*town)).replace('"', ''), json.dumps(ring(*park)[::-1]).replace('"', '')))
height, width = Fraction(1, 480), Fraction(1, 320)  # a quarter cell: 7.5" by 11.25"


def cells_across(lo, hi, size, inside):
    """Cell indices along one axis: overlapping (lo, hi), or lying within [lo, hi]."""
    first, last = floor(lo / size), -floor(-hi / size)  # [first, last): overlapping
    if inside:
        first, last = -floor(-lo / size), floor(hi / size)
    return max(0, last - first)


overlapping = cells_across(town[0], town[2], height, False) * cells_across(town[1], town[3], width, False)
in_park = cells_across(park[0], park[2], height, True) * cells_across(park[1], park[3], width, True)
cover = os.path.join(WORK, "town-cells.geojson")
r = run("cover", "--level=5", "--geojson=" + area, "--format=geojson", "-o", cover)
if r.returncode != 0:
    fail("cover: exit status %d: %s" % (r.returncode, r.stderr.decode()))
expect_layer("cover", cover, overlapping - in_park, "Geometry: Polygon", "code: String", "level: String")
cells = json.load(open(cover, encoding="utf-8"))["features"]
if len(cells) != overlapping - in_park:
    fail("cover: %d cells, the referee %d" % (len(cells), overlapping - in_park))

if failures:
    print("%d failures" % len(failures), file=sys.stderr)
    sys.exit(1)
print("the analyst's job: %d records, %d bad, every code right; %d cells counted, %d covering the town" % (
    len(rows), len(bad_lines), len(want), len(cells)))
