"""Every text the plugin shows, in Japanese and English, and the names of the levels.

QGIS's own locale setting picks the language (Japanese when it starts with "ja", English
otherwise); the help of each algorithm always holds both, so that either reader finds it.
"""
from qgis.core import QgsApplication

# The levels the package takes, in the order of the grid, with their names in both languages.
LEVELS = (
    ("1", "第1次地域区画 (80 km)", "first-level area (80 km)"),
    ("2", "第2次地域区画 (10 km)", "second-level area (10 km)"),
    ("5x", "5倍地域メッシュ (5 km)", "5× mesh (5 km)"),
    ("2x", "2倍地域メッシュ (2 km)", "2× mesh (2 km)"),
    ("3", "基準地域メッシュ (1 km)", "standard mesh (1 km)"),
    ("4", "2分の1地域メッシュ (500 m)", "half mesh (500 m)"),
    ("5", "4分の1地域メッシュ (250 m)", "quarter mesh (250 m)"),
    ("6", "8分の1地域メッシュ (125 m)", "eighth mesh (125 m)"),
)
STANDARD_LEVEL = 4  # the index of "3" in LEVELS

TEXTS = {
    "provider": ("地域メッシュ", "地域メッシュ"),
    "provider.long": ("地域メッシュ (JIS X 0410 地域メッシュコード)", "地域メッシュ (JIS X 0410 regional mesh codes)"),

    "addcodes": ("点にメッシュコードを付ける", "Add mesh codes to points"),
    "cover": ("レイヤや範囲を覆うメッシュ", "Mesh cells covering a layer or an extent"),
    "count": ("メッシュごとに点を数える", "Count points per mesh cell"),
    "cells": ("コードのメッシュ", "Cells of codes"),

    "input.points": ("点レイヤ", "Point layer"),
    "input.polygons": ("ポリゴンレイヤ (範囲と二者択一)", "Polygon layer (or give an extent)"),
    "input.table": ("コードのあるレイヤ", "Layer with codes"),
    "extent": ("範囲 (レイヤと二者択一)", "Extent (or give a layer)"),
    "levels": ("メッシュの次数", "Mesh levels"),
    "level": ("メッシュの次数", "Mesh level"),
    "prefix": ("コード列の名前の頭", "Prefix of the code fields' names"),
    "mode": ("選ぶメッシュ", "Cells taken"),
    "mode.overlap": ("面積を共有するメッシュ", "cells sharing area with it"),
    "mode.centre": ("中心が内にあるメッシュ", "cells whose centre lies in it"),
    "mode.inside": ("全体が内にあるメッシュ", "cells wholly inside it"),
    "id_field": ("地物ごとに覆い、この列の値を付ける", "Cover each feature alone, labelled with this field"),
    "sum_fields": ("合計する列 (数値、または整数の文字列)", "Fields to sum (numbers, or texts of whole numbers)"),
    "code_field": ("コードの列", "Field of codes"),
    "crs": ("出力の座標参照系", "Output CRS"),
    "output.points": ("コード付きの点", "Points with mesh codes"),
    "output.cells": ("メッシュ", "Mesh cells"),
    "output.counts": ("点の数", "Points per cell"),

    "log.outside": ("{n} 個の点はメッシュコードのある範囲 (北緯6°40′–66°40′, 東経110°–200°) の外にあり、コードは NULL です",
                    "{n} points lie outside the area of mesh codes (6°40′–66°40′ N, 110°–200° E) and got NULL codes"),
    "log.no_point": ("{n} 個の地物は一つの点ではなく (形状なし・空・複数点)、コードは NULL です",
                     "{n} features are no single point (no geometry, empty or several points) and got NULL codes"),
    "log.outside_uncounted": ("{n} 個の点はメッシュコードのある範囲の外にあり、数えていません",
                              "{n} points lie outside the area of mesh codes and were not counted"),
    "log.no_point_uncounted": ("{n} 個の地物は一つの点ではなく (形状なし・空・複数点)、数えていません",
                               "{n} features are no single point (no geometry, empty or several points) and were not "
                               "counted"),
    "log.blank_sum": ("{field}: {n} 個の値が NULL で、合計から除きました", "{field}: {n} values were NULL and left out of the sums"),
    "log.bad_code": ("{n} 個の地物のコードがメッシュではなく、形状は NULL です (最初: {first})",
                     "{n} features hold no code of a cell and got no geometry (first: {first})"),
    "log.no_code": ("{n} 個の地物のコードが NULL で、形状は NULL です", "{n} features have a NULL code and got no geometry"),
    "log.cells": ("{n} 個のメッシュ", "{n} cells"),
    "cancelled": ("取り消されました。出力レイヤは作っていません。", "Cancelled; no output layer was made."),
    "error.layer_or_extent": ("レイヤか範囲のどちらか一つを指定してください", "Give a layer or an extent, one of them"),
    "error.field_exists": ("列 {name} はもうあります。別の頭を指定してください",
                           "The layer has a field {name} already; choose another prefix"),
    "error.no_levels": ("次数を一つ以上選んでください", "Choose one level or more"),
    "error.sum_type": ("列 {field} は数値でも文字列でもなく ({kind})、合計できません",
                       "Field {field} is neither a number nor a text ({kind}) and cannot be summed"),
    "error.sum_text": ("列 {field} の値 \"{value}\" (地物 {fid}) は整数として読めません。文字列の列は、"
                       "値が数字だけ (1327 など) なら整数として合計します。区切り (1,327) や小数のある値は、"
                       "数値の列に変換してから合計してください",
                       "The value \"{value}\" of field {field} (feature {fid}) cannot be read as a whole number: "
                       "a text field is summed as integers when its values are digits only (1327); convert a "
                       "field with separators (1,327) or decimals to a number field first"),
    "error.sum_range": ("列 {field} の値 {value} (地物 {fid}) は 64 ビットの整数の範囲を超えます",
                        "The value {value} of field {field} (feature {fid}) lies beyond 64-bit integers"),
    "error.not_polygons": ("レイヤ {name} はポリゴンのレイヤではありません ({kind})。覆えるのはポリゴンだけです",
                           "Layer {name} is no polygon layer ({kind}); only polygons can be covered"),
    "error.not_polygon": ("地物 {fid} の形状 ({kind}) はポリゴンではありません。覆えるのはポリゴンだけです",
                          "Feature {fid} is a {kind}, no polygon; only polygons can be covered"),
    "error.transform": ("出力の座標参照系に変換できません: {reason}", "Cannot transform to the output CRS: {reason}"),
    "error.to_degrees": ("緯度経度 (JGD2011) に変換できません: {reason}",
                         "Cannot transform to latitude and longitude (JGD2011): {reason}"),
}

HELP = {
    "addcodes": (
        "点ごとに、選んだ次数の JIS X 0410 地域メッシュコードを列に加えます (次数ごとに一列、名前は頭と次数: "
        "code_3 など)。どの座標参照系の点も JGD2011 の緯度経度に変換してからコードを求めます。"
        "辺の上の点は北または東のメッシュに属します。メッシュのある範囲の外の点と一つの点でない地物のコードは "
        "NULL で、その数をログに書きます。",
        "Adds the JIS X 0410 regional mesh code of each point at the chosen levels, one field per level named by "
        "the prefix and the level (code_3, …). Points in any CRS are transformed to latitude and longitude on "
        "JGD2011 first. A point on a cell edge belongs to the cell north or east of it. Points outside the area of "
        "mesh codes, and features that are no single point, get NULL codes and are counted in the log."),
    "cover": (
        "ポリゴンレイヤの地物 (穴は除く) または範囲と重なる、選んだ次数のすべてのメッシュをポリゴンにします。"
        "列は code と level、列を選ぶと地物ごとに覆ってその値も付けます。辺や角で接するだけのメッシュは含みません。"
        "「中心が内にある」なら隣り合う区域がメッシュを重ならずに分け合います。",
        "Makes a polygon of every cell of the chosen level that overlaps the features of a polygon layer (their "
        "holes left out) or an extent, with fields code and level; with a field chosen, each feature is covered "
        "alone and its cells carry the feature's value. A cell that only touches the area along an edge or at a "
        "corner is not taken. With \"cells whose centre lies in it\", areas that meet share out the cells, each "
        "cell to one."),
    "count": (
        "点をメッシュごとに数え、選んだ列を合計して、メッシュのポリゴンにします (列は code、count と合計)。"
        "整数の合計は正確に、実数の合計は正確に求めてから一度だけ丸めます。文字列の列は値が数字だけなら整数として"
        "合計し、それ以外の値 (1,327、12.5 など) があれば出力を作らずに止めます。NULL と空の値は合計から除きます。"
        "メッシュのある範囲の外の点は数えず、その数をログに書きます。",
        "Counts the points in each cell of the chosen level and sums the chosen fields, as polygons of the "
        "cells with fields code, count and the sums. Integer sums are exact; real sums are computed exactly and "
        "rounded once. A text field is summed as integers when its values are digits only; any other value "
        "(1,327, 12.5) stops the run, and no output is made. NULL and blank values are left out of the sums. "
        "Points outside the area of mesh codes are not counted; the log says how many."),
    "cells": (
        "コードの列 (どの次数でも) から、地物ごとにそのメッシュのポリゴンを作ります。元の列はそのままで、level "
        "を加えます。メッシュでないコードの地物は形状なしで残し、ログに書きます。",
        "Makes the polygon of the cell of each feature's code (of any level), keeping the feature's fields and "
        "adding level. A feature whose code is no cell keeps its fields without a geometry and is told in the log."),
}

_DEFAULT_OUTPUT = "出力の座標参照系は既定で EPSG:6668 (JGD2011) です。/ The output CRS is EPSG:6668 (JGD2011) unless chosen."


def japanese():
    """Whether QGIS speaks Japanese: the language the desktop shows (its --lang or its locale
    setting), or where nothing set one (qgis_process, a script), QGIS's locale setting or the
    system's."""
    app = QgsApplication.instance()
    language = (app.translation() if app is not None else "") or QgsApplication.locale()
    return language.lower().startswith("ja")


def text(key, **values):
    ja, en = TEXTS[key]
    return (ja if japanese() else en).format(**values)


def both(key):
    """A text in both languages, for the searches of the toolbox."""
    return TEXTS[key]


def help_text(key):
    ja, en = HELP[key]
    return "%s\n\n%s\n\n%s" % (ja, en, _DEFAULT_OUTPUT)


def level_names():
    return [ja if japanese() else en for _, ja, en in LEVELS]


def level_keys():
    return [key for key, _, _ in LEVELS]
