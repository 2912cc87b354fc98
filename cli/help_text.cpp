// The help of `meshcode`, one text per language.
#include "help_text.h"

namespace mesh::cli {

namespace {

constexpr std::string_view kJapanese = R"(meshcode - 地域メッシュコード (JIS X 0410) を多数の位置についてまとめて求め、
コードから区画を調べ、範囲の区画・区画ごとの集計を GIS 向けに書く

Nordaq・Velmor の画面と同じエンジンで動きます。既定では、どの文字列も同じ位置について
画面が表示するものと一字一句同じです。

使い方:
  meshcode convert [オプション]... [ファイル]...
  meshcode cell [オプション]... [コード]...
  meshcode cover --level=レベル (--bbox=南,西,北,東 | --geojson=ファイル) [オプション]...
  meshcode parent [--level=レベル] コード...
  meshcode children --level=レベル コード...
  meshcode neighbours コード...
  meshcode count --level=レベル [オプション]... [ファイル]...
  meshcode --help[=ja|en]
  meshcode --version

convert
  ファイル (ないとき、または "-" は標準入力) から CSV または TSV のレコードを読み、
  各レコードの後ろに 10 列を加えて書き出します: 北緯・東経 (画面の欄の表示形)、標高、
  座標 (座標の一行表示)、第2次地域区画・5倍・2倍・基準・1/2・1/4地域メッシュのコード。
  入力の 1 レコードが出力の 1 レコードになり、順序も変わりません。

  位置の読み方
    (既定)               画面のキー入力の書き方。［キーボード］ボタンが三つの欄を読むのと
                         まったく同じに読みます: dd°mm'ss.ss" (37°12'25.52")、度の後に
                         度記号などの一文字を置いた dd.mmss (37°1225、37ｰ1225、37 1225)。
                         経度の度は 3 桁 (139°25'51.02"、099°30)
    -d, --decimal        度の小数 (GPS や GIS の 35.681236、139.767125)。緯度 0 以上 90 未満、
                         経度 0 以上 200 未満。コードはその値そのものから求めます。
                         北緯・東経の欄は南西向きに百分の一秒へ切り捨てて表示します (表示の
                         位置は、厳密な計算では値と同じ区画に入ります)。dd.dddd の座標表示は
                         値そのものの小数 4 桁
    --lat=列  --lon=列  --elv=列
                         緯度・経度・標高の列: 1 からの番号か見出しの名前
                         (既定は 1、2、標高なし)
    -H, --header         各ファイルの最初のレコードは見出し: 新しい列の名前を加えて一度だけ
                         書きます。列を名前で選ぶとこの指定も付きます
    --tsv                タブ区切り (ほかの一文字は --delimiter=文字)
    --encoding=auto|utf-8|cp932
                         入力の文字コード。auto (既定) は、BOM で始まるか最初に読んだ部分
                         (1 MB まで) が正しい UTF-8 なら UTF-8、そうでなければ Shift_JIS
                         (CP932、日本語の表計算ソフトが CSV を保存する形)。UTF-16 は
                         読めません。小数点はつねに "."

  画面のチェックボックスとラジオボタンにあたるもの
    --format=dms|dd.mmss|dd.dddd
                         座標の一行表示: 37°12'25",139°25'51" (dms、既定)、
                         37.1225,139.2551 (dd.mmss)、37.2071,139.4308 (dd.dddd)
    --no-line-elevation  座標の行の最後に標高を付けない (「標高」のチェックを外す)
    --no-extension       コードの後ろに "." と標高コード 2 桁を付けない (「拡張区画」を外す)
    --tokyo              日本測地系 (旧東京測地系) の位置: 拡張区画の最後に "N" (55396344.11N)
    画面を開いたときと同じく、既定では両方のチェックが付いています。二つは Velmor の画面の
    ように独立しています。Nordaq の画面では「標高」を外すと「拡張区画」も外れるので、
    それに合わせるには両方を指定します。

  コード
    (既定)               画面のコードと一字一句同じ。画面の倍精度の計算では、区画の境界線
                         ちょうどの点の一部が境界の南または西の区画に入ります。2倍地域メッシュは
                         2倍区画の行と列を 0〜4 で書きます (例 553963225)
    --jis                JIS X 0410 どおり (統計データと突き合わせるとき): どの段階も位置の
                         整数の厳密計算 (百分の一秒、または度の小数の正確な値) で求め、境界線上の
                         点はその北または東の区画に入ります。2倍地域メッシュは南西端の第3次の
                         偶数の数字 (0、2、4、6、8) に "5" を続けます (例 553963445)。
                         拡張区画は --extension を指定しない限り付けません。北緯 6°40′〜66°40′、
                         東経 110°〜200° (第1次地域区画が 2 桁ずつ) の外の位置は不正データです
    --levels=レベル,...  --jis のとき、六つのコードの列の代わりに、並べたレベルのコードの列を
                         その順に書きます (レベルは下の「レベル」を参照)。
                         例: meshcode convert --decimal --jis --levels=1,3,6 gps.csv

  出力
    -o, --output=ファイル  標準出力の代わりにファイルへ書く
    --output-encoding=utf-8|utf-8-bom|cp932
                         既定は (最初の) 入力と同じ。入力に BOM があれば BOM も付けます
    --threads=N          変換するスレッドの数 (既定はプロセッサの数)
    --progress, --no-progress
                         標準エラーに進み具合を表示する (既定は端末のとき)

  変換できないレコードは、北緯の列が「不正データです」、ほかの加えた列が空になります。
  その行番号と理由は標準エラーに出て、処理は続きます。区切り文字・二重引用符・改行を含む
  欄は二重引用符で囲み、中の二重引用符は二つ重ねます。

cell
  コード (ないときは標準入力の各行) ごとに、区画の種類と、南西端・北東端・中心を
  度分秒と度の小数で示します。4、6、7、8、9 (2倍地域メッシュは最後が 5、1/2地域メッシュは
  1〜4)、10、11 (1/8地域メッシュ) 桁のコードを、拡張区画 (.11、.11N、N) があってもなくても
  読みます。
    --jis                2倍地域メッシュを標準の偶数の数字の形で読む (553963445)
    --csv, --tsv         表計算ソフト向けに、見出しと一コード一行で出力する
    --format=geojson|wkt GIS 向けに区画の多角形を書く (下の「GIS の出力」)。コードは
                         JIS X 0410 どおりに読みます (2倍地域メッシュは偶数の数字と 5)
  例: meshcode cell --format=geojson 53394611 > 区画.geojson

レベル
  1 (第1次地域区画、約 80 km、4 桁)、2 (第2次地域区画、10 km、6 桁)、5x (5倍地域メッシュ、
  5 km、7 桁)、2x (2倍地域メッシュ、2 km、9 桁: 偶数の数字と 5)、3 (基準地域メッシュ、1 km、
  8 桁)、4 (1/2地域メッシュ、500 m、9 桁)、5 (1/4地域メッシュ、250 m、10 桁)、
  6 (1/8地域メッシュ、125 m、11 桁)。ここから下のコマンドは、どれも JIS X 0410 どおりに、
  位置の整数の厳密計算で区画を求めます。境界線上の点はその北または東の区画に入ります。

cover
  範囲に面積のある重なりを持つレベルのすべての区画を、コードの順に書きます。辺や角で
  接するだけの区画は入りません。範囲の数は書かれた十進の値そのもので計算します。
    --level=レベル       区画のレベル (必須)
    --bbox=南,西,北,東   度の小数の四つの数 (例 35.5,139.5,36,140)
    --geojson=ファイル   GeoJSON の Polygon か MultiPolygon (穴があってもよい)。Feature や
                         FeatureCollection の中にあっても読みます
    --max-cells=N        区画がこの数を超えるときは何も書かずに終わる (既定 10000000)
    --format=codes|geojson|wkt
                         一行一コード (既定)、または GIS の出力
    -o, --output=ファイル  標準出力の代わりにファイルへ書く
  例: meshcode cover --level=3 --bbox=35.5,139.5,36,140 > 区画.txt

parent、children、neighbours
  parent はコードの区画を含む上のレベルの区画 (--level がないときは、2倍・5倍・基準は
  第2次、1/2 は基準、1/4 は 1/2、1/8 は 1/4、第2次は第1次)、children はコードの区画を
  分ける --level の区画 (コードの順)、neighbours は周りの八つの区画 (第1次地域区画の
  境界を越えて。コードのある範囲の端では少なくなります) をコードの順に書きます。
  5倍と2倍の区画は互いに含み合いません。--format と -o は cover と同じです。
  例: meshcode parent --level=2x 53394611234
      meshcode children --level=4 53394611
      meshcode neighbours 53390000

count
  convert と同じように位置の CSV を読み (--decimal、--lat、--lon、-H、--tsv、--delimiter、
  --encoding、-o)、点のある区画ごとに code,count をコードの順に書きます。読めない
  レコードは convert と同じく行番号と理由を標準エラーに出し、数えません。メモリは
  行の数ではなく区画の数に比例します。
    --level=レベル       区画のレベル (必須)
    --sum=列             数の列の区画ごとの合計 (何度でも指定できます)。十進の値そのものを
                         足すので丸めはありません。数でない値のレコードは数えません
    --format=csv|geojson|wkt
                         CSV (既定)、GeoJSON の FeatureCollection (count と合計は
                         properties)、または最後の列に WKT の多角形を加えた CSV
  例: meshcode count --level=3 --decimal -H --lat=緯度 --lon=経度 --sum=人数 点.csv

GIS の出力
  geojson は RFC 7946 の FeatureCollection 一つで、区画ごとに Polygon の Feature を書きます
  (外周は反時計回りに南西端から始めて南西端で閉じ、[経度, 緯度]。properties は code と
  level)。座標はどれも、厳密な角にいちばん近い倍精度の値を読み戻せる最も短い十進の数です。
  wkt は区画ごとに一行の POLYGON((経度 緯度, ...)) です。

そのほか
    --lang=ja|en         メッセージの言語 (既定は LC_ALL、LC_MESSAGES、LANG から)

終了コード: 0 すべてのレコード・コードを読めた。1 読めないもの、または求める区画のない
コードがあった (標準エラー参照)。2 オプションの誤り、読み書きできないファイル、GeoJSON の
多角形でない範囲、または --max-cells を超える区画の数。

例
  meshcode convert -H --lat=緯度 --lon=経度 地点.csv > 地点メッシュ.csv
  meshcode convert --decimal --jis --tsv < gps.tsv
  meshcode cell 5539631 553963225 55396344.11N
  meshcode cell --jis 553963445
  meshcode cover --level=3 --geojson=市.geojson --format=geojson > 市の区画.geojson
  meshcode count --level=6 --decimal gps.csv
)";

constexpr std::string_view kEnglish = R"(meshcode - regional mesh codes (JIS X 0410) for many positions at once, the cell that
a code names, and for GIS: the cells of an area and counts per cell

Runs on the engine of the Nordaq and Velmor windows: by default every text is exactly what
the window shows for the same position.

Usage:
  meshcode convert [OPTION]... [FILE]...
  meshcode cell [OPTION]... [CODE]...
  meshcode cover --level=LEVEL (--bbox=SOUTH,WEST,NORTH,EAST | --geojson=FILE) [OPTION]...
  meshcode parent [--level=LEVEL] CODE...
  meshcode children --level=LEVEL CODE...
  meshcode neighbours CODE...
  meshcode count --level=LEVEL [OPTION]... [FILE]...
  meshcode --help[=ja|en]
  meshcode --version

convert
  Reads CSV or TSV records from the FILEs (standard input when there is none, or for "-") and
  writes each record followed by ten new columns: 北緯 and 東経 (latitude and longitude as the
  window's boxes show them), 標高 (elevation), 座標 (the summary line), and the codes of the
  second level, the 5x, 2x, standard, half and quarter mesh. One record in, one record out,
  in the same order.

  Reading the position
    (default)            the window's keyboard notation, read exactly as its keyboard button
                         reads the three boxes: dd°mm'ss.ss" (37°12'25.52"), or dd.mmss with a
                         degree sign or another mark after the degrees (37°1225, 37ｰ1225,
                         37 1225); longitudes with three-digit degrees (139°25'51.02", 099°30)
    -d, --decimal        decimal degrees as GPS and GIS write them (35.681236, 139.767125),
                         latitude 0 to below 90, longitude 0 to below 200. The codes come from
                         the value itself. The boxes show it cut to hundredths of a second toward
                         the south-west, so the shown position lies in the same cells as the
                         value in exact arithmetic; the dd.dddd summary line shows the value
                         itself with four decimals
    --lat=COL  --lon=COL  --elv=COL
                         the columns of latitude, longitude and elevation: a number from 1, or a
                         name in the header (defaults: 1, 2 and no elevation)
    -H, --header         the first record of each file is a header; it is written once, with the
                         names of the new columns. Choosing a column by name implies this
    --tsv                tab-separated records (--delimiter=C for any other single character)
    --encoding=auto|utf-8|cp932
                         the input's encoding. auto (the default) takes UTF-8 when the input
                         begins with a byte order mark or what is read first (up to a megabyte)
                         is valid UTF-8, and Shift_JIS otherwise (CP932, as Japanese spreadsheets
                         save CSV). UTF-16 is not read. The decimal separator is always "."

  What the window's check boxes and radio buttons choose
    --format=dms|dd.mmss|dd.dddd
                         the summary line: 37°12'25",139°25'51" (dms, the default),
                         37.1225,139.2551 (dd.mmss) or 37.2071,139.4308 (dd.dddd)
    --no-line-elevation  no elevation at the end of the summary line (標高 unticked)
    --no-extension       no "." and two-digit elevation code after the codes (拡張区画 unticked)
    --tokyo              positions in the Tokyo datum: the extension ends in "N" (55396344.11N)
    Both boxes are ticked by default, as when the window opens. The two options are
    independent, as in the Velmor window; in the Nordaq window unticking 標高 unticks 拡張区画
    as well, so give both options to match it.

  Codes
    (default)            the windows' codes, text for text. Their double arithmetic puts some
                         points that lie exactly on a cell edge into the cell south or west of
                         the edge, and their 2x code writes the row and column of the 2x cell as
                         0 to 4 (553963225 for the example position)
    --jis                strict JIS X 0410, for joining with national statistics: every level
                         comes from exact integer arithmetic on the position (whole hundredths of
                         a second, or the exact value of the decimal text), a point on an edge
                         belongs to the cell north or east of it, and the 2x code carries the even
                         third-level digits (0, 2, 4, 6, 8) of its south-west corner followed by
                         "5" (553963445). The extension is left off unless --extension is given.
                         Positions outside 6°40'-66°40' N, 110°-200° E (two-digit first-level
                         codes) are bad records
    --levels=LEVEL,...   with --jis: instead of the six code columns, the codes of the listed
                         levels in that order (see Levels below).
                         Example: meshcode convert --decimal --jis --levels=1,3,6 gps.csv

  Output
    -o, --output=FILE    write to FILE instead of standard output
    --output-encoding=utf-8|utf-8-bom|cp932
                         default: that of the (first) input, with a byte order mark when it has one
    --threads=N          conversion threads (default: one per processor)
    --progress, --no-progress
                         a progress line on standard error (default: when that is a terminal)

  A record that cannot be converted gets 不正データです in the latitude column and empty new
  columns otherwise; its line number and the reason go to standard error, and the run goes
  on. Fields holding the delimiter, a double quote or a line break are quoted, with their
  double quotes doubled.

cell
  Tells for each CODE (or each line of standard input) its level, and the south-west corner,
  north-east corner and centre of its cell in degrees, minutes and seconds and in decimal
  degrees. Reads codes of 4, 6, 7, 8, 9 (ending in 5 for the 2x mesh, in 1 to 4 for the half
  mesh), 10 and 11 (the eighth mesh) digits, with or without an extension (.11, .11N, N).
    --jis                read 2x codes in the standard's even-digit form (553963445)
    --csv, --tsv         one row per code under a header, for spreadsheets
    --format=geojson|wkt the cells as polygons for GIS programs (see GIS output below); codes
                         are read by JIS X 0410 (a 2x code is even digits and 5)
  Example: meshcode cell --format=geojson 53394611 > cell.geojson

Levels
  1 (first level, about 80 km, 4 digits), 2 (second level, 10 km, 6), 5x (5x mesh, 5 km, 7),
  2x (2x mesh, 2 km, 9: even digits and 5), 3 (standard mesh, 1 km, 8), 4 (half mesh, 500 m,
  9), 5 (quarter mesh, 250 m, 10), 6 (eighth mesh, 125 m, 11). The commands below are all
  strict JIS X 0410: cells come from exact integer arithmetic on the position, and a point on
  an edge belongs to the cell north or east of it.

cover
  Writes every cell of the level whose area overlaps the region by more than zero, in code
  order; a cell that only touches it along an edge or at a corner is not in it. The numbers of
  the region count with the exact value of their decimal text.
    --level=LEVEL        the level of the cells (required)
    --bbox=SOUTH,WEST,NORTH,EAST
                         four numbers in decimal degrees (e.g. 35.5,139.5,36,140)
    --geojson=FILE       a GeoJSON Polygon or MultiPolygon, holes allowed, also inside a
                         Feature or FeatureCollection
    --max-cells=N        write nothing and stop when there are more cells (default 10000000)
    --format=codes|geojson|wkt
                         one code a line (the default), or GIS output
    -o, --output=FILE    write to FILE instead of standard output
  Example: meshcode cover --level=3 --bbox=35.5,139.5,36,140 > cells.txt

parent, children, neighbours
  parent writes the cell of a coarser level that holds the CODE's cell (without --level: the
  second level for the 2x, 5x and standard mesh, the standard mesh for the half, the half for
  the quarter, the quarter for the eighth, the first level for the second); children the
  cells of --level that divide it, in code order; neighbours the eight cells around it, across
  first-level edges too (fewer at the edge of the coded area), in code order. 5x and 2x cells
  do not hold each other. --format and -o as for cover.
  Examples: meshcode parent --level=2x 53394611234
            meshcode children --level=4 53394611
            meshcode neighbours 53390000

count
  Reads position CSV as convert does (--decimal, --lat, --lon, -H, --tsv, --delimiter,
  --encoding, -o) and writes code,count for every cell with points, in code order. A bad
  record is reported with its line and reason as in convert, and not counted. Memory grows
  with the number of cells, not of rows.
    --level=LEVEL        the level of the cells (required)
    --sum=COL            the sum of a numeric column per cell (repeatable), added exactly
                         from the decimal text; a record whose value is no number is not counted
    --format=csv|geojson|wkt
                         CSV (the default), a GeoJSON FeatureCollection (count and sums among
                         the properties), or CSV with a WKT polygon in a last column
  Example: meshcode count --level=3 --decimal -H --lat=lat --lon=lon --sum=people observations.csv

GIS output
  geojson is one RFC 7946 FeatureCollection with a Polygon Feature per cell (the exterior
  ring counter-clockwise from the south-west corner back to it, [longitude, latitude];
  properties code and level). Every coordinate is the shortest decimal that reads back as the
  double nearest the exact corner. wkt writes POLYGON((longitude latitude, ...)) a line.

Other options
    --lang=ja|en         the language of messages (default: from LC_ALL, LC_MESSAGES or LANG;
                         Japanese when it begins with "ja")

Exit status: 0 every record or code was read; 1 some were not, or a code has no such
relative (see standard error); 2 wrong options, a file that cannot be read or written, an
area that is no GeoJSON polygon, or more cells than --max-cells.

Examples
  meshcode convert -H --lat=緯度 --lon=経度 points.csv > points-mesh.csv
  meshcode convert --decimal --jis --tsv < gps.tsv
  meshcode cell 5539631 553963225 55396344.11N
  meshcode cell --jis 553963445
  meshcode cover --level=3 --geojson=city.geojson --format=geojson > city-cells.geojson
  meshcode count --level=6 --decimal gps.csv
)";

} // namespace

std::string_view helpText(Language language)
{
    return language == Language::Japanese ? kJapanese : kEnglish;
}

std::string_view usageHint(Language language)
{
    return language == Language::Japanese ? "詳しくは meshcode --help を見てください。\n"
                                          : "See meshcode --help.\n";
}

} // namespace mesh::cli
