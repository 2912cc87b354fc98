"""The one table of cases every surface answers alike: the same cells, or the same refusal.

A case is an operation, its arguments, and what every surface must give: a list of codes, or a
refusal (the model's fault by name, and words of its description that every surface writes).
A surface that cannot make the request leaves the case out by name in `skip`."""

def cells(*codes):
    return {"cells": sorted(codes)}


def refused(fault, words):
    return {"fault": fault, "words": words}


def polygon(*rings):
    return {"type": "Polygon", "coordinates": [list(map(list, r)) for r in rings]}


def multipolygon(*polygons):
    return {"type": "MultiPolygon", "coordinates": [p["coordinates"] for p in polygons]}


def square(west, south, east, north):
    return [(west, south), (east, south), (east, north), (west, north), (west, south)]


CASES = [
    # Positions as texts (decimal degrees, degrees-minutes-seconds by their marks, full-width).
    ("a position", "code", ("35.681236", "139.767125", "3"), cells("53394611"), ()),
    ("a position in DMS", "code", ("35°40'30\"", "139°45'45\"", "6"), cells("53394611111"), ()),
    ("a full-width position", "code", ("３５．６８１２３６", "１３９．７６７１２５", "3"), cells("53394611"), ()),
    ("a latitude beyond 90°", "code", ("95", "139", "3"), refused("LatitudeRange", "the latitude 95 is beyond ±90°"), ()),
    ("a place without a code", "code", ("75", "139", "3"), refused("OutsideArea", "no code for this position"), ()),
    ("minutes of 60", "code", ("35°60'", "139", "3"), refused("MinutesRange", "has minutes of 60 or more"), ()),
    # Exact arithmetic costs the square of a number's digits: past 10,000 it is refused unread.
    ("a position of too many digits", "code", ("35." + "1" * 10001, "139.5", "3"),
     refused("DigitsTooMany", "has more than 10000 significant digits"), ()),
    ("a position of many zeros", "code", ("35.5" + "0" * 20000, "139.5", "3"), cells("53392400"), ()),
    ("a longitude that cannot be read", "code", ("35", "139x", "3"),
     refused("PositionSyntax", "the position \"139x\" cannot be read at 'x'"), ()),
    # Codes in the standard's form (2x: even digits), with the windows' extension, and wrong.
    ("2x code read in the standard's form", "children", ("533946445", "3"),
     cells("53394644", "53394645", "53394654", "53394655"), ()),
    ("a code as the windows copy it", "parent", ("53394611.12N", "2"), cells("533946"), ()),
    ("the Tokyo datum mark alone", "parent", ("53394611N", "1"), cells("5339"), ()),
    ("an extension dot alone", "parent", ("5339461.", "1"), cells("5339"), ()),
    ("5x cells hold no 2x cells", "children", ("5339461", "2x"),
     refused("NotFiner", "level 2x is not a level of cells that divide this one"), ()),
    ("the windows' 2x form, asked for by name", "standard_code", ("553963225.12N", "row-column"), cells("553963445"), ()),
    ("a 2x form that is none", "standard_code", ("553963225", "rows"),
     refused("TwofoldFormUnknown", 'no 2x form "rows": it is standard or row-column'), ()),
    ("an odd 2x digit", "parent", ("533946335", "2"), refused("TwofoldOdd", "is odd: it is one of 0, 2, 4, 6, 8"), ()),
    ("a bad extension", "parent", ("53394611.1", "2"), refused("CodeExtension", "bad extension"), ()),
    ("a character that is no digit", "parent", ("5339x611", "1"), refused("CodeCharacter", "'x' is not a digit (character 5)"), ()),
    ("5x and 2x do not hold each other", "parent", ("533946005", "5x"),
     refused("NotCoarser", "level 5x is not a level of cells that hold this one"), ()),
    ("children at a coarser level", "children", ("5339461", "2"),
     refused("NotFiner", "level 2 is not a level of cells that divide this one"), ()),
    ("no such level", "children", ("5339", "7"), refused("LevelUnknown", 'no level "7"'), ()),
    # Steps.
    ("ring 0 is the cell", "ring", ("5339", 0), cells("5339"), ("meshcode",)),
    ("ring of 1", "ring", ("53394611", 1),
     cells("53394600", "53394601", "53394602", "53394610", "53394612", "53394620", "53394621", "53394622"), ()),
    ("a negative ring", "ring", ("5339", -1), refused("StepsNegative", "the number of steps -1 is below 0"), ()),
    ("a negative disk", "disk", ("5339", -5), refused("StepsNegative", "the number of steps -5 is below 0"),
     ("meshcode",)),
    ("neighbours within 0 steps", "neighbours", ("5339", 0),
     refused("NeighboursDistance", "neighbours lie 1 step away or more"), ("sql",)),
    # Boxes: south, west, north, east.
    ("a box", "cover_box", (35.5, 139.5, 35.51, 139.51, "3", "overlap"), cells("53392400", "53392410"), ()),
    ("a box of no area", "cover_box", (35, 139, 35, 140, "3", "overlap"), cells(), ()),
    ("a box side of too many digits", "cover_box", ("35." + "1" * 10001, 139.5, 35.2, 139.51, "3", "overlap"),
     refused("DigitsTooMany", "has more than 10000 significant digits"), ()),
    ("a box longitude first", "cover_box", (139.5, 35.5, 140, 36, "3", "overlap"),
     refused("LatitudeRange", "the latitude 139.5 is beyond ±90°"), ()),
    ("a box south above north", "cover_box", (36, 139.5, 35.5, 140, "3", "overlap"),
     refused("BoxSouthNorth", "the south lies north of the north"), ()),
    ("a box west east of east", "cover_box", (35.5, 140, 36, 139.5, "3", "overlap"),
     refused("BoxWestEast", "the west lies east of the east"), ()),
    ("a box beyond the poles", "cover_box", (95, 139, 96, 140, "3", "overlap"),
     refused("LatitudeRange", "the latitude 95 is beyond ±90°"), ()),
    ("a box outside the area", "cover_box", (-10, 0, 0, 10, "3", "overlap"),
     refused("AreaOutside", "the area lies wholly outside the area that has codes"), ()),
    # Geometries: [longitude, latitude].
    ("a projected square (SRID 0)", "cover_geometry", (polygon(square(-10000, -10000, 10000, 10000)), "1", "overlap"),
     refused("NotDegrees", "is no longitude or latitude in degrees"), ()),
    ("a polygon latitude first", "cover_geometry", (polygon(square(35.5, 139.5, 36, 140)), "3", "overlap"),
     refused("NotDegrees", "the coordinate 139.5 is no longitude or latitude in degrees"), ()),
    ("a polygon outside the area", "cover_geometry", (polygon(square(2, 48, 3, 49)), "1", "overlap"),
     refused("AreaOutside", "the area lies wholly outside the area that has codes"), ()),
    ("a polygon east of 180°", "cover_geometry", (polygon(square(185.5, 66, 186.5, 66.5)), "1", "overlap"),
     cells("9985", "9986"), ()),
]

# Two boxes sharing the edge at 139.52 cover, in every mode, what the one box they make covers:
# a cell across the shared edge lies wholly inside the union though in neither part.
_WHOLE = polygon(square(139.5, 35.5, 139.54, 35.51))
_PARTS = multipolygon(polygon(square(139.5, 35.5, 139.52, 35.51)), polygon(square(139.52, 35.5, 139.54, 35.51)))
_COVERS = {
    "overlap": ("53392400", "53392401", "53392402", "53392403", "53392410", "53392411", "53392412", "53392413"),
    "centre": ("53392400", "53392401", "53392402"),
    "inside": ("53392400", "53392401", "53392402"),
}
for _mode, _codes in _COVERS.items():
    CASES.append(("one box, " + _mode, "cover_geometry", (_WHOLE, "3", _mode), cells(*_codes), ()))
    CASES.append(("two boxes sharing an edge, " + _mode, "cover_geometry", (_PARTS, "3", _mode), cells(*_codes), ()))
