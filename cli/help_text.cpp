// The help of `meshcode`: stretches of prose, each followed by the lines of the options that the
// option table places there.
#include "cli/help_text.h"

#include "cli/option_table.h"

#include <array>
#include <string>

namespace mesh::cli {

namespace {

// Pairs the two language versions of one stretch of help, so that a single index stands for the
// same point in either text. build() walks the pairs in order and weaves the rows of the option
// table between them; helpText() keeps the two joined results and hands out views of them, while
// usageHint() uses neither and returns a fixed line. The views here point at string literals,
// which live as long as the program, so a pair owns nothing and can sit in a constexpr array.
struct Prose {
    // Comes first in each initialiser: the literals up to the first comma join into this one text.
    // Were that comma lost, the English literals would join on to the Japanese ones and `english`
    // would be left empty, and it would still compile. Each stretch ends in a line end, because
    // build() puts nothing between a stretch and the option rows after it. A length taken from
    // this view counts bytes, not characters, so it does not serve for lining up columns.
    std::string_view japanese;
    // Must break off at the same point as `japanese`, since the option rows are placed by index
    // and not by heading: the ninth pair ends in "そのほか" and in "Other options", and the same rows
    // then follow either one. A leading line end sets a blank line after the rows before it;
    // stretches without one, such as those that open with an example, carry straight on from those
    // rows. Both languages have to agree in this as well, or their layouts drift apart.
    std::string_view english;
};

// Prose k is followed by the options of HelpPlace k + 1; the last closes the help.
constexpr std::array<Prose, 10> kProse = {{
    {"meshcode - 地域メッシュコード (JIS X 0410) を多数の位置についてまとめて求め、\n"
     "コードから区画を調べ、範囲の区画・区画ごとの集計を GIS 向けに書く\n"
     "\n"
     "どのコマンドも JIS X 0410 どおりの厳密なコードを書きます。convert --window-texts は、\n"
     "Nordaq・Velmor の画面が同じ位置について表示するものを一字一句そのまま書きます。\n"
     "\n"
     "使い方:\n"
     "  meshcode convert [オプション]... [ファイル]...\n"
     "  meshcode cell [オプション]... [コード]...\n"
     "  meshcode cover --level=レベル (--bbox=南,西,北,東 | --geojson=ファイル) [オプション]...\n"
     "  meshcode parent [--level=レベル] [コード]...\n"
     "  meshcode children --level=レベル [コード]...\n"
     "  meshcode neighbours [--distance=K] [--ring] [コード]...\n"
     "  meshcode distance コード コード [オプション]...\n"
     "  meshcode compact [コード]...\n"
     "  meshcode uncompact --level=レベル [コード]...\n"
     "  meshcode dissolve [--format=geojson|wkt] [コード]...\n"
     "  meshcode count --level=レベル [オプション]... [ファイル]...\n"
     "  meshcode --help[=ja|en]\n"
     "  meshcode --version\n"
     "\n"
     "convert\n"
     "  ファイル (ないとき、または \"-\" は標準入力) から CSV または TSV のレコードを読み、\n"
     "  各レコードの後ろに位置のコードの列を加えて書き出します: 既定では第2次地域区画・5倍・\n"
     "  2倍・基準・1/2・1/4地域メッシュの六つ (--levels でほかのレベルも)。入力の 1 レコードが\n"
     "  出力の 1 レコードになり、順序も変わりません。\n"
     "\n"
     "  位置の読み方\n"
     "    (既定)               度の小数 (GPS や GIS の 35.681236、3.5681236e1)、または記号付きの\n"
     "                         度分秒 (35°44'5.4\"、35度44分5.4秒。どの欄も何桁でもよく、最後の記号は\n"
     "                         省けます)。全角の数字と記号も読みます。緯度 0 以上 90 未満、経度\n"
     "                         0 以上 200 未満。空の欄、60 以上の分や秒、記号のない 4 桁以上の整数部\n"
     "                         (354030.5) は不正なレコードです\n",
     "meshcode - regional mesh codes (JIS X 0410) for many positions at once, the cell that\n"
     "a code names, and for GIS: the cells of an area and counts per cell\n"
     "\n"
     "Every command writes strict JIS X 0410 codes. convert --window-texts writes, text for text,\n"
     "what the Nordaq and Velmor windows show for the same position.\n"
     "\n"
     "Usage:\n"
     "  meshcode convert [OPTION]... [FILE]...\n"
     "  meshcode cell [OPTION]... [CODE]...\n"
     "  meshcode cover --level=LEVEL (--bbox=SOUTH,WEST,NORTH,EAST | --geojson=FILE) [OPTION]...\n"
     "  meshcode parent [--level=LEVEL] [CODE]...\n"
     "  meshcode children --level=LEVEL [CODE]...\n"
     "  meshcode neighbours [--distance=K] [--ring] [CODE]...\n"
     "  meshcode distance CODE CODE [OPTION]...\n"
     "  meshcode compact [CODE]...\n"
     "  meshcode uncompact --level=LEVEL [CODE]...\n"
     "  meshcode dissolve [--format=geojson|wkt] [CODE]...\n"
     "  meshcode count --level=LEVEL [OPTION]... [FILE]...\n"
     "  meshcode --help[=ja|en]\n"
     "  meshcode --version\n"
     "\n"
     "convert\n"
     "  Reads CSV or TSV records from the FILEs (standard input when there is none, or for \"-\") and\n"
     "  writes each record followed by the codes of its position: by default those of the second\n"
     "  level and the 5x, 2x, standard, half and quarter mesh (--levels for others). One record in,\n"
     "  one record out, in the same order.\n"
     "\n"
     "  Reading the position\n"
     "    (default)            decimal degrees as GPS and GIS write them (35.681236, 3.5681236e1), or\n"
     "                         degrees, minutes and seconds by their marks (35°44'5.4\", 35度44分5.4秒;\n"
     "                         fields of any width, the last mark optional); full-width digits and\n"
     "                         marks too. Latitude 0 to below 90, longitude 0 to below 200. An empty\n"
     "                         field, minutes or seconds of 60 or more, or a bare number of four or\n"
     "                         more whole digits (354030.5) makes a bad record\n"},
    {"\n"
     "  コード\n"
     "    (既定)               JIS X 0410 どおり (統計データと突き合わせるとき): どの段階も位置の\n"
     "                         正確な値の整数の厳密計算で求め、境界線上の点はその北または東の区画に\n"
     "                         入ります。2倍地域メッシュは南西端の第3次の偶数の数字 (0、2、4、6、8) に\n"
     "                         \"5\" を続けます (例 553963445)。北緯 6°40′〜66°40′、東経 110°〜200°\n"
     "                         (第1次地域区画が 2 桁ずつ) の外の位置は不正なレコードです\n",
     "\n"
     "  Codes\n"
     "    (default)            strict JIS X 0410, for joining with national statistics: every level\n"
     "                         comes from exact integer arithmetic on the exact value of the position,\n"
     "                         a point on an edge belongs to the cell north or east of it, and the 2x\n"
     "                         code carries the even third-level digits (0, 2, 4, 6, 8) of its\n"
     "                         south-west corner followed by \"5\" (553963445). Positions outside\n"
     "                         6°40'-66°40' N, 110°-200° E (two-digit first-level codes) are bad records\n"},
    {"\n"
     "  画面の文字列\n",
     "\n"
     "  The windows' texts\n"},
    {"    画面を開いたときと同じく、「標高」と「拡張区画」は既定でチェックが付いています。二つは\n"
     "    Velmor の画面のように独立しています。Nordaq の画面では「標高」を外すと「拡張区画」も\n"
     "    外れるので、それに合わせるには両方を指定します。\n"
     "\n"
     "  出力\n",
     "    標高 and 拡張区画 are ticked by default, as when the window opens. The two options are\n"
     "    independent, as in the Velmor window; in the Nordaq window unticking 標高 unticks 拡張区画\n"
     "    as well, so give both options to match it.\n"
     "\n"
     "  Output\n"},
    {"\n"
     "  変換できないレコードは加えた列が空になります (--position-texts と --window-texts では北緯の\n"
     "  列が「不正データです」)。その行番号と理由は標準エラーに出て、処理は続きます。同じ理由の\n"
     "  メッセージは 10 件まで出し、残りは数だけを最後に示します。最後に読んだ・不正・書いた\n"
     "  レコードの数を一行で示します。最初の 1000 レコードがすべて同じ理由で不正なら、ヒントを\n"
     "  示して止めます。区切り文字・二重引用符・改行を含む欄は二重引用符で囲み、中の二重引用符は\n"
     "  二つ重ねます。\n"
     "\n"
     "cell\n"
     "  コード (ないときは標準入力の各行) ごとに、区画の種類と、南西端・北東端・中心を\n"
     "  度分秒と度の小数で示します。4、6、7、8、9 (2倍地域メッシュは最後が 5、1/2地域メッシュは\n"
     "  1〜4)、10、11 (1/8地域メッシュ) 桁のコードを、拡張区画 (.11、.11N、N) があってもなくても\n"
     "  読みます。拡張区画は画面が付けるとおりの形だけです: \".\" と標高コード (2 桁以上、100 m 未満の\n"
     "  下は -1 など)、続けて \"N\" も。\"N\" だけ、\".\" だけもよく、\".1\" や \".N\" は誤りです。\n",
     "\n"
     "  A record that cannot be converted gets empty new columns (with --position-texts and\n"
     "  --window-texts, 不正データです in the latitude column); its line number and the reason go to\n"
     "  standard error, and the run goes on. Ten messages of one reason are shown, the rest only\n"
     "  counted at the end; a last line tells how many records were read, bad and written. When the\n"
     "  first 1000 records are all bad for the same reason, the run stops with a hint. Fields holding\n"
     "  the delimiter, a double quote or a line break are quoted, with their double quotes doubled.\n"
     "\n"
     "cell\n"
     "  Tells for each CODE (or each line of standard input) its level, and the south-west corner,\n"
     "  north-east corner and centre of its cell in degrees, minutes and seconds and in decimal\n"
     "  degrees. Reads codes of 4, 6, 7, 8, 9 (ending in 5 for the 2x mesh, in 1 to 4 for the half\n"
     "  mesh), 10 and 11 (the eighth mesh) digits, with or without an extension (.11, .11N, N). The\n"
     "  extension is read only in the forms the windows write: \".\" with the elevation code (two\n"
     "  digits or more, or \"-\" and digits below -99 m), optionally followed by \"N\"; \"N\" alone; \".\"\n"
     "  alone. \".1\" and \".N\" are errors.\n"},
    {"  例: meshcode cell --format=geojson 53394611 > 区画.geojson\n"
     "\n"
     "レベル\n"
     "  1 (第1次地域区画、約 80 km、4 桁)、2 (第2次地域区画、10 km、6 桁)、5x (5倍地域メッシュ、\n"
     "  5 km、7 桁)、2x (2倍地域メッシュ、2 km、9 桁: 偶数の数字と 5)、3 (基準地域メッシュ、1 km、\n"
     "  8 桁)、4 (1/2地域メッシュ、500 m、9 桁)、5 (1/4地域メッシュ、250 m、10 桁)、\n"
     "  6 (1/8地域メッシュ、125 m、11 桁)。ここから下のコマンドは、どれも JIS X 0410 どおりに、\n"
     "  位置の整数の厳密計算で区画を求めます。境界線上の点はその北または東の区画に入ります。\n"
     "\n"
     "cover\n"
     "  範囲に面積のある重なりを持つレベルのすべての区画 (--mode で、中心が範囲にある区画や全体が\n"
     "  範囲にある区画) を、コードの順に書きます。辺や角で接するだけの区画は入りません。範囲の数は\n"
     "  書かれた十進の値そのもので計算します。\n"
     "  緯度・経度でありえない数 (南,西,北,東 の順でない --bbox、[経度, 緯度] の度でない GeoJSON\n"
     "  の位置、ほかの座標系を示す crs) と、コードのある区域 (北緯6°40′〜66°40′・東経110°〜200°)\n"
     "  の完全に外の範囲は、空の結果ではなく誤りになります。\n",
     "  Example: meshcode cell --format=geojson 53394611 > cell.geojson\n"
     "\n"
     "Levels\n"
     "  1 (first level, about 80 km, 4 digits), 2 (second level, 10 km, 6), 5x (5x mesh, 5 km, 7),\n"
     "  2x (2x mesh, 2 km, 9: even digits and 5), 3 (standard mesh, 1 km, 8), 4 (half mesh, 500 m,\n"
     "  9), 5 (quarter mesh, 250 m, 10), 6 (eighth mesh, 125 m, 11). The commands below are all\n"
     "  strict JIS X 0410: cells come from exact integer arithmetic on the position, and a point on\n"
     "  an edge belongs to the cell north or east of it.\n"
     "\n"
     "cover\n"
     "  Writes every cell of the level whose area overlaps the region by more than zero, in code\n"
     "  order (or, with --mode, those whose centre lies in it or that lie wholly in it); a cell that\n"
     "  only touches it along an edge or at a corner is not in it. The numbers of the region count\n"
     "  with the exact value of their decimal text. Numbers that cannot be\n"
     "  latitudes and longitudes (a --bbox not in the order SOUTH,WEST,NORTH,EAST, GeoJSON positions\n"
     "  that are no [longitude, latitude] in degrees, a crs member that names another system), and\n"
     "  a region wholly outside the area that has codes (6°40'-66°40' N, 110°-200° E), are errors\n"
     "  rather than an empty result.\n"},
    {"  例: meshcode cover --level=3 --bbox=35.5,139.5,36,140 > 区画.txt\n"
     "\n"
     "parent、children、neighbours\n"
     "  parent はコードの区画を含む上のレベルの区画 (--level がないときは、2倍・5倍・基準は\n"
     "  第2次、1/2 は基準、1/4 は 1/2、1/8 は 1/4、第2次は第1次)、children はコードの区画を\n"
     "  分ける --level の区画 (コードの順)、neighbours は周りの八つの区画 (--distance=K なら K 歩\n"
     "  以内のすべての区画。第1次地域区画の境界を越えて。コードのある範囲の端では少なくなります)\n"
     "  をコードの順に書きます。5倍と2倍の区画は互いに含み合いません。コードがないときは標準入力の\n"
     "  各行をコードとして読みます。標準入力から読むときとコードが二つ以上のときは、結果をもとの\n"
     "  コードと組にします: codes では CSV の code,parent (code,child、code,neighbour)、geojson\n"
     "  では属性 parent_of (child_of、neighbour_of)、wkt では列。--format、--crs、-o は cover と\n"
     "  同じです。\n",
     "  Example: meshcode cover --level=3 --bbox=35.5,139.5,36,140 > cells.txt\n"
     "\n"
     "parent, children, neighbours\n"
     "  parent writes the cell of a coarser level that holds the CODE's cell (without --level: the\n"
     "  second level for the 2x, 5x and standard mesh, the standard mesh for the half, the half for\n"
     "  the quarter, the quarter for the eighth, the first level for the second); children the\n"
     "  cells of --level that divide it, in code order; neighbours the eight cells around it, across\n"
     "  first-level edges too (fewer at the edge of the coded area), in code order; with\n"
     "  --distance=K every cell within K steps. 5x and 2x cells do not hold each other. Without a\n"
     "  CODE the codes are the lines of standard input. With codes from standard input, or two codes\n"
     "  or more, each result stands beside its code: CSV code,parent (code,child, code,neighbour) in\n"
     "  the codes format, a property parent_of (child_of, neighbour_of) in geojson, a column in wkt.\n"
     "  --format, --crs and -o as for cover.\n"},
    {"\n"
     "distance、compact、uncompact、dissolve\n"
     "  distance は同じレベルの二つの区画の間の歩数 (一歩は斜めを含む周りの八つの区画へ。行と列の\n"
     "  差の大きいほう) を書きます。compact はコードの区画 (レベルは混じってもよい) を、同じ範囲を\n"
     "  ちょうど覆う最も少ない区画にまとめます: 第1次 ⊃ 第2次 ⊃ 5倍 ⊃ 基準 ⊃ 1/2 ⊃ 1/4 ⊃ 1/8 の\n"
     "  順に、ある区画を分ける区画がすべてそろえばその区画に置き換え、コードの文字列の順に書きます。\n"
     "  2倍の区画は 5倍の区画に収まらないので、含む四つの基準地域メッシュとして読み、2倍の区画は\n"
     "  書きません。uncompact はコードの区画を --level の区画に分け、重なりを除いてコードの順に\n"
     "  書きます (2倍は第1次・第2次・2倍の区画からだけ)。dissolve はコードの区画を合わせた範囲を、辺で\n"
     "  つながる区画ごとに穴のある多角形として書きます。頂点は格子の厳密な角に最も近い倍精度の値、\n"
     "  外周は反時計回り・穴は時計回り (RFC 7946)。角だけで接する区画は別の多角形、穴どうしや穴と\n"
     "  外周が接するのは一点でだけです。コードがないときは標準入力の各行を読みます。\n"
     "\n"
     "  例: meshcode parent --level=2x 53394611234\n"
     "      meshcode children --level=4 53394611\n"
     "      meshcode neighbours --distance=2 53390000\n"
     "      meshcode parent --level=3 < コード.txt\n"
     "      meshcode distance 53390000 52387799\n"
     "      meshcode compact < コード.txt\n"
     "      meshcode uncompact --level=6 53394611\n"
     "      meshcode dissolve < コード.txt\n"
     "\n"
     "count\n"
     "  convert と同じように位置の CSV を読み (度の小数も度分秒も記号で読みます。--lat、--lon、\n"
     "  -H、--tsv、--delimiter、--encoding、--output-encoding、--rejects、-q、-o)、点のある区画\n"
     "  ごとに code,count をコードの順に書きます。位置の読めないレコードは convert と同じく\n"
     "  行番号と理由を標準エラーに出し、数えません。メモリは行の数ではなく区画の数に比例します。\n",
     "\n"
     "distance, compact, uncompact, dissolve\n"
     "  distance writes the number of steps between two cells of one level (a step goes to any of\n"
     "  the eight cells around, diagonals included: the larger of the row and column differences).\n"
     "  compact writes the fewest cells that cover exactly the area of the CODEs' cells (of any\n"
     "  levels): along first > second > 5x > standard > half > quarter > eighth, all the cells that\n"
     "  divide one cell are replaced by it; in the order of the code texts. A 2x cell does not fit in\n"
     "  a 5x cell, so it is read as the four standard cells it holds, and no 2x cell is written.\n"
     "  uncompact writes the cells of --level that make up the CODEs' cells, each once, in code\n"
     "  order (2x cells only from first-level, second-level and 2x cells). dissolve writes the union\n"
     "  of the CODEs' cells as polygons with holes, one for each set of cells joined by their sides:\n"
     "  vertices are the doubles nearest exact grid corners, exteriors counter-clockwise and holes\n"
     "  clockwise (RFC 7946); cells touching at a corner only make separate polygons, and rings touch\n"
     "  one another at single points only. Without a CODE the codes are the lines of standard input.\n"
     "\n"
     "  Examples: meshcode parent --level=2x 53394611234\n"
     "            meshcode children --level=4 53394611\n"
     "            meshcode neighbours --distance=2 53390000\n"
     "            meshcode parent --level=3 < codes.txt\n"
     "            meshcode distance 53390000 52387799\n"
     "            meshcode compact < codes.txt\n"
     "            meshcode uncompact --level=6 53394611\n"
     "            meshcode dissolve < codes.txt\n"
     "\n"
     "count\n"
     "  Reads position CSV as convert does (decimal degrees, and degrees-minutes-seconds by their\n"
     "  marks; --lat, --lon, -H, --tsv, --delimiter, --encoding, --output-encoding, --rejects, -q,\n"
     "  -o) and writes code,count for every cell with points, in code order. A record whose position\n"
     "  cannot be read is reported with its line and reason as in convert, and not counted.\n"
     "  Memory grows with the number of cells, not of rows.\n"},
    {"  例: meshcode count --level=3 -H --lat=緯度 --lon=経度 --sum=人数 点.csv\n"
     "\n"
     "GIS の出力\n"
     "  geojson は RFC 7946 の FeatureCollection 一つで、区画ごとに Polygon の Feature を書きます\n"
     "  (外周は反時計回りに南西端から始めて南西端で閉じ、[経度, 緯度]。properties は code と\n"
     "  level)。座標はどれも、厳密な角にいちばん近い倍精度の値を読み戻せる最も短い十進の数です。\n"
     "  wkt は見出し code,wkt の下に、区画ごとに一行、コードと引用符で囲んだ POLYGON((経度 緯度,\n"
     "  ...)) を書く CSV です (count と同じ形)。--crs=EPSG:6668 (EPSG:4326、EPSG:4612、CRS84) は\n"
     "  GDAL や QGIS が読む crs をコレクションに加えます。座標は変わりません。\n"
     "\n"
     "そのほか\n",
     "  Example: meshcode count --level=3 -H --lat=lat --lon=lon --sum=people observations.csv\n"
     "\n"
     "GIS output\n"
     "  geojson is one RFC 7946 FeatureCollection with a Polygon Feature per cell (the exterior\n"
     "  ring counter-clockwise from the south-west corner back to it, [longitude, latitude];\n"
     "  properties code and level). Every coordinate is the shortest decimal that reads back as the\n"
     "  double nearest the exact corner. wkt writes CSV under the header code,wkt: a line per cell,\n"
     "  its code and its POLYGON((longitude latitude, ...)) quoted, as count does. --crs=EPSG:6668\n"
     "  (EPSG:4326, EPSG:4612, CRS84) adds to the collection the crs member that GDAL and QGIS read;\n"
     "  the coordinates stay the same.\n"
     "\n"
     "Other options\n"},
    {"\n"
     "終了コード: 0 すべてのレコード・コードを読めた。1 読めないもの、または求める区画のない\n"
     "コードがあった (標準エラー参照)。2 オプションの誤り、読み書きできないファイル、GeoJSON の\n"
     "多角形でない範囲、緯度・経度でない範囲やコードのある区域の完全に外の範囲、または\n"
     "--max-cells を超える区画の数。\n"
     "\n"
     "例\n"
     "  meshcode convert -H --lat=緯度 --lon=経度 地点.csv > 地点メッシュ.csv\n"
     "  meshcode convert --format=geojson -H --lat=緯度 --lon=経度 地点.csv > 地点.geojson\n"
     "  meshcode convert --window-texts --elv=3 --tsv < 画面の位置.tsv\n"
     "  meshcode cell 5539631 553963225 55396344.11N\n"
     "  meshcode cell --jis 553963445\n"
     "  meshcode cover --level=3 --geojson=市.geojson --format=geojson > 市の区画.geojson\n"
     "  meshcode cover --level=3 --geojson=市.geojson --per-feature=name --format=geojson --crs=EPSG:6668\n"
     "  meshcode count --level=6 gps.csv\n",
     "\n"
     "Exit status: 0 every record or code was read; 1 some were not, or a code has no such\n"
     "relative (see standard error); 2 wrong options, a file that cannot be read or written, an\n"
     "area that is no GeoJSON polygon, a region that is no latitude and longitude or lies wholly\n"
     "outside the area that has codes, or more cells than --max-cells.\n"
     "\n"
     "Examples\n"
     "  meshcode convert -H --lat=緯度 --lon=経度 points.csv > points-mesh.csv\n"
     "  meshcode convert --format=geojson -H --lat=緯度 --lon=経度 points.csv > points.geojson\n"
     "  meshcode convert --window-texts --elv=3 --tsv < window-positions.tsv\n"
     "  meshcode cell 5539631 553963225 55396344.11N\n"
     "  meshcode cell --jis 553963445\n"
     "  meshcode cover --level=3 --geojson=city.geojson --format=geojson > city-cells.geojson\n"
     "  meshcode cover --level=3 --geojson=city.geojson --per-feature=name --format=geojson --crs=EPSG:6668\n"
     "  meshcode count --level=6 gps.csv\n"},
}};
// Ties the number of stretches to the places an option can name. With 10 stretches it holds when
// HelpPlace::Other is 9: the ninth stretch (k = 8) then takes the rows of Other, and the tenth
// follows them. A place added before Other shifts it to 10 and stops the build here until the
// array grows too. The check sees the declared size and not the number of initialisers, so raising
// the 10 without writing the new pair would compile and leave an empty stretch; a new pair also
// has to go in at the index of its place less one.
static_assert(kProse.size() == static_cast<std::size_t>(HelpPlace::Other) + 1);

// Puts together the whole help of one language as a new string, in a single pass over kProse with
// a pass over the option table inside it. It keeps nothing between calls, so helpText() is what
// saves the work from being done again. A row's place decides where it lands: a row of place 0, or
// of a place above the number of stretches, matches no k + 1 and would be missing from the help
// without any message.
std::string build(Language language)
{
    // Settles the language once for prose and option rows alike, so the two cannot mix within one
    // text. Whatever is not Japanese gets English, and helpText() and usageHint() fall back in the
    // same way; a further language would need a change in all three, besides a new text in every
    // pair and every row.
    const bool ja = language == Language::Japanese;
    std::string text;
    // The order of the array is the order of the printed help, so moving a pair moves its text and
    // also changes which options stand under it.
    for (std::size_t k = 0; k < kProse.size(); ++k) {
        // The prose goes in before the rows of its place because several stretches end in the
        // heading that those rows belong under, as the fourth does with "Output". Both arms are
        // views of literals, so choosing between them copies no text; the append does.
        text += ja ? kProse[k].japanese : kProse[k].english;
        // Goes through the full table for every stretch instead of keeping a position in it, so
        // the rows of one place need not stand together. Within a place they keep their table
        // order: rows with places 1, 2, 1 come out as the first and third after kProse[0], then
        // the second after kProse[1]. The row's text is appended as it stands, so it has to bring
        // its own indentation and line end. The repeated passes cost little, as build() runs once
        // for each language.
        for (const OptionRow& o : optionTable())
            if (static_cast<std::size_t>(o.place) == k + 1)
                text += ja ? o.japanese : o.english;
    }
    // For the last stretch, k = 9, the loop has looked for place 10, one past Other. As long as no
    // row carries a place beyond Other, nothing is added there and the help ends with its
    // examples.
    return text;
}

} // namespace

// Gives a view into a string that this function keeps, so the caller neither frees nor copies it,
// and repeated calls return the same bytes. The view stays good until static objects are destroyed
// at exit. A static object built before the first call here is destroyed after these strings, so
// its destructor must not use the view.
std::string_view helpText(Language language)
{
    // The first call builds both languages, whichever one was asked for; later calls only choose.
    // Being local to the function, the strings are not made before that first call, so the option
    // table is not read while other files may still be setting up their globals. The language lets
    // one thread do the building while others wait, and if build() throws, the string counts as
    // not yet made and the next call tries again. Changes to the table after that first call would
    // not show in the help.
    static const std::string japanese = build(Language::Japanese);
    static const std::string english = build(Language::English);
    // Both arms are named strings of the same type, so the choice refers to one of the two statics
    // and the view looks into that. Putting a string literal in one arm would turn the result into
    // a temporary string, and the returned view would dangle as soon as the function ends.
    return language == Language::Japanese ? japanese : english;
}

// Needs neither the option table nor the built help, so asking for this hint does not set off the
// work that the first helpText() call does. The text already ends in a line end, so a caller that
// adds its own would print a blank line.
std::string_view usageHint(Language language)
{
    // The two literals differ in length, so the choice between them yields a plain character
    // pointer, and the view finds its length by looking for the terminating zero. Literals last
    // for the whole run, so this view, unlike the one from helpText(), stays valid even during the
    // destruction of static objects.
    return language == Language::Japanese ? "詳しくは meshcode --help を見てください。\n" : "See meshcode --help.\n";
}

} // namespace mesh::cli
