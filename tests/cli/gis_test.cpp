// The GIS commands of `meshcode` as whole runs on texts in memory: convert --levels, cell as
// GeoJSON and WKT, cover, parent, children, neighbours and count with exact sums.
#include "tests/cli/memory_io.h"

#include "core/geojson_areas.h"
#include "core/mesh_levels.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace mesh::cli::test {
namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST(ConvertLevels, ChosenCodeColumnsAndTheDefaultUnchanged)
{
    MemoryIo io;
    io.files["p.csv"] = "lat,lon\n35.681236,139.767125\n36,140\nx,1\n";
    ASSERT_EQ(io.run({"convert", "--position-texts", "-H", "p.csv"}), 1);
    const std::string sixCodes = io.out;
    EXPECT_EQ(lines(sixCodes)[0], "lat,lon,北緯,東経,標高,座標,第2次地域区画,5倍地域メッシュ,2倍地域メッシュ,"
                                  "基準地域メッシュ,1/2地域メッシュ,1/4地域メッシュ");

    ASSERT_EQ(io.run({"convert", "--position-texts", "-H", "--levels=6,1,2x", "p.csv"}), 1);
    const std::vector<std::string> got = lines(io.out);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "lat,lon,北緯,東経,標高,座標,1/8地域メッシュ,第1次地域区画,2倍地域メッシュ");
    // The first four added columns are those of the default run; the codes follow the list. A
    // position on the corner of first-level cells lies in the cell to the north-east.
    const std::vector<std::string> six = lines(sixCodes);
    for (std::size_t i = 1; i < 3; ++i) {
        std::size_t cut = 0;
        for (int k = 0; k < 6; ++k)
            cut = six[i].find(',', cut) + 1;
        EXPECT_EQ(got[i].substr(0, cut), six[i].substr(0, cut));
    }
    EXPECT_NE(got[1].find(",53394611323,5339,533946005"), std::string::npos) << got[1];
    EXPECT_NE(got[2].find(",54400000111,5440,544000005"), std::string::npos) << got[2];
    EXPECT_EQ(got[3], "x,1,不正データです,,,,,,");

    // Keyboard notation: 35°40'41.25" lies on a line between 1/8 rows (41.25″ = 11 × 3.75″) and
    // goes to the row north of it.
    io.files["k.csv"] = "35°40'41.25\",139°46'13.13\"\n";
    ASSERT_EQ(io.run({"convert", "--levels=6", "k.csv"}), 0);
    EXPECT_EQ(io.out, "35°40'41.25\",139°46'13.13\",53394611234\n");

    // Without --position-texts the codes alone are added.
    ASSERT_EQ(io.run({"convert", "-H", "--levels=6,1,2x", "p.csv"}), 1);
    EXPECT_EQ(io.out, "lat,lon,1/8地域メッシュ,第1次地域区画,2倍地域メッシュ\n"
                      "35.681236,139.767125,53394611323,5339,533946005\n"
                      "36,140,54400000111,5440,544000005\n"
                      "x,1,,,\n");

    EXPECT_EQ(io.run({"convert", "--window-texts", "--levels=3", "p.csv"}), 2);
    EXPECT_NE(io.err.find("--levels chooses columns of strict codes"), std::string::npos) << io.err;
    for (const char* bad : {"--levels=3,3", "--levels=7", "--levels=", "--levels=3,"}) {
        EXPECT_EQ(io.run({"convert", bad, "p.csv"}), 2) << bad;
        EXPECT_NE(io.err.find("--levels"), std::string::npos) << io.err;
    }
}

TEST(CellGeometry, GeojsonAndWktOfEveryLevel)
{
    MemoryIo io;
    ASSERT_EQ(io.run({"cell", "--format=geojson", "53394611234", "533946005"}), 0);
    EXPECT_EQ(io.out,
              "{\"type\":\"FeatureCollection\",\"features\":[\n"
              "{\"type\":\"Feature\",\"properties\":{\"code\":\"53394611234\",\"level\":\"6\"},\"geometry\":{\"type\":"
              "\"Polygon\",\"coordinates\":[[[139.7703125,35.678125],[139.771875,35.678125],[139.771875,35."
              "67916666666667],[139.7703125,35.67916666666667],[139.7703125,35.678125]]]}},\n"
              "{\"type\":\"Feature\",\"properties\":{\"code\":\"533946005\",\"level\":\"2x\"},\"geometry\":{\"type\":"
              "\"Polygon\",\"coordinates\":[[[139.75,35.666666666666664],[139.775,35.666666666666664],[139.775,35."
              "68333333333333],[139.75,35.68333333333333],[139.75,35.666666666666664]]]}}\n"
              "]}\n");
    ASSERT_EQ(io.run({"cell", "--format=wkt", "5339"}), 0);
    EXPECT_EQ(io.out, "code,wkt\n5339,\"POLYGON((139 35.333333333333336, 140 35.333333333333336, 140 36, 139 36, "
                      "139 35.333333333333336))\"\n");
    // An empty collection is still a collection; the bad code is named.
    EXPECT_EQ(io.run({"cell", "--format=geojson", "--jis", "533946015"}), 1);
    EXPECT_EQ(io.out, "{\"type\":\"FeatureCollection\",\"features\":[]}\n");
    EXPECT_EQ(io.err, "meshcode: 533946015: the 2x mesh longitude digit 1 is odd: it is one of 0, 2, 4, 6, 8 (for the windows' "
                      "row-and-column form give --twofold-form=row-column)\n");
}

TEST(Cover, BoxInCodeOrderAndItsFormats)
{
    MemoryIo io;
    // 35.5 = 4260 / 120 and 139.75 = 139 + 60 / 80 lie on third-level lines: no cell beyond them.
    ASSERT_EQ(io.run({"cover", "--level=3", "--bbox=35.5,139.75,35.525,139.775"}), 0);
    EXPECT_EQ(io.out, "53392600\n53392601\n53392610\n53392611\n53392620\n53392621\n");
    ASSERT_EQ(io.run({"cover", "--level=2", "--bbox=35.6,139.9,35.7,140.1"}), 0);
    EXPECT_EQ(io.out, "533937\n533947\n534030\n534040\n");
    ASSERT_EQ(io.run({"cover", "--level=3", "--bbox=35.5,139.75,35.525,139.775", "--format=geojson"}), 0);
    EXPECT_EQ(occurrences(io.out, "\"type\":\"Feature\""), 6u);
    ASSERT_EQ(io.run({"cover", "--level=3", "--bbox=35.5,139.75,35.525,139.775", "--format=wkt", "-o", "c.wkt"}), 0);
    EXPECT_EQ(lines(io.files["c.wkt"]).size(), 7u);
    EXPECT_EQ(lines(io.files["c.wkt"])[0], "code,wkt");
    EXPECT_EQ(lines(io.files["c.wkt"])[1], "53392600,\"POLYGON((139.75 35.5, 139.7625 35.5, 139.7625 35.50833333333333, "
                                           "139.75 35.50833333333333, 139.75 35.5))\"");
}

// -o replaces its file only at the end of a run that succeeds: every command that writes one must
// say so, or the file never appears.
TEST(GisOutput, EveryCommandWritesItsFileWhole)
{
    struct Case {
        std::vector<std::string> args;
        const char* firstLine;
    };
    const Case cases[] = {
        {{"cover", "--level=2", "--bbox=35.6,139.9,35.7,140.1"}, "533937"},
        {{"children", "--level=3", "533946"}, "53394600"},
        {{"parent", "--level=2", "53394611"}, "533946"},
        {{"neighbours", "53394611"}, "53394600"},
        {{"count", "--level=3", "--decimal", "in.csv"}, "code,count"},
        {{"count", "--level=3", "--decimal", "--format=geojson", "in.csv"}, "{\"type\":\"FeatureCollection\",\"features\":["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        MemoryIo io;
        io.files["in.csv"] = "35.681236,139.767125\n";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "out.txt"});
        ASSERT_EQ(io.run(args), 0) << io.err;
        EXPECT_EQ(io.out, "");
        ASSERT_TRUE(io.files.count("out.txt"));
        EXPECT_EQ(lines(io.files["out.txt"]).at(0).substr(0, std::string(c.firstLine).size()), c.firstLine);
    }
}

// count reads its input whole before it writes, so writing over the input would replace the
// user's positions with their counts: refused as convert refuses it, the input left as it was.
TEST(GisOutput, CountRefusesToWriteOverItsInput)
{
    for (const char* output : {"in.csv", "./in.csv"}) {
        SCOPED_TRACE(output);
        MemoryIo io;
        io.files["in.csv"] = "35.681236,139.767125\n";
        io.links["./in.csv"] = "in.csv";
        EXPECT_EQ(io.run({"count", "--lang=en", "--level=3", "--decimal", "-o", output, "in.csv"}), 2);
        EXPECT_EQ(io.err, "meshcode: cannot write over an input: in.csv\n");
        EXPECT_EQ(io.files["in.csv"], "35.681236,139.767125\n");
    }
}

// count reads records as convert does: input without line ends stops at the record limit instead
// of filling memory.
TEST(GisOutput, CountStopsAtTheRecordLimit)
{
    MemoryIo io;
    io.files["in.csv"] = "35.5,139.5\n" + std::string(100000, '7');
    EXPECT_EQ(io.run({"count", "--lang=en", "--level=3", "--decimal", "--max-record=64K", "in.csv"}), 2);
    EXPECT_EQ(io.err, "meshcode: in.csv:2: a record longer than 65536 bytes (is there no line end?); --max-record "
                      "raises the limit\n");
    // Below the limit the long record is only a bad one.
    EXPECT_EQ(io.run({"count", "--lang=en", "--level=3", "--decimal", "--max-record=1M", "in.csv"}), 1);
    EXPECT_EQ(io.out, "code,count\n53392400,1\n");
}

TEST(Cover, GuardAndBadArguments)
{
    MemoryIo io;
    // The box of the benchmark holds 3120 × 2560 third-level cells, four times as many halves.
    EXPECT_EQ(io.run({"cover", "--level=4", "--bbox=20,122,46,154"}), 2);
    EXPECT_EQ(io.out, "");
    EXPECT_EQ(io.err, "meshcode: the area holds 31948800 cells, more than --max-cells=10000000; give a smaller area "
                      "or a larger --max-cells\n");
    EXPECT_EQ(io.run({"cover", "--level=3", "--bbox=20,122,46,154", "--max-cells=7987199"}), 2);
    EXPECT_NE(io.err.find("7987200 cells"), std::string::npos);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"cover", "--bbox=35,139,36,140"}, "cover needs --level"},
        {{"cover", "--level=3"}, "cover needs one of --bbox and --geojson"},
        {{"cover", "--level=3", "--bbox=35,139,36,140", "--geojson=a.json"}, "cover needs one of --bbox and --geojson"},
        {{"cover", "--level=9", "--bbox=35,139,36,140"}, "--level=9: no level \"9\": a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6"},
        {{"cover", "--level=3", "--bbox=35,139,36"}, "--bbox is four numbers SOUTH,WEST,NORTH,EAST: 35,139,36"},
        {{"cover", "--level=3", "--bbox=35,139,36,140,1"}, "--bbox is four numbers SOUTH,WEST,NORTH,EAST"},
        {{"cover", "--level=3", "--bbox=35,139,36,14O"}, "--bbox has a number that cannot be read: \"14O\""},
        {{"cover", "--level=3", "--bbox=35,139,36,140", "--max-cells=-1"}, "bad value: --max-cells=-1"},
        {{"cover", "--level=3", "--bbox=35,139,36,140", "--format=kml"}, "bad value: --format=kml"},
        {{"cover", "--level=3", "--bbox=35,139,36,140", "5339"}, "cover takes no code: 5339"},
        {{"children", "5339"}, "children needs --level"},
        {{"neighbours", "--level=3", "5339"}, "unknown option: --level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(io.run(c.args), 2);
        EXPECT_NE(io.err.find(c.message), std::string::npos) << io.err;
    }
}

TEST(Cover, GeojsonAreas)
{
    MemoryIo io;
    // A U-shaped polygon with a hole in its west arm, and a separate square, as a FeatureCollection;
    // the same cells come from the core cover of the same coordinates.
    io.files["u.json"] = R"({"type":"FeatureCollection","features":[
 {"type":"Feature","properties":{"name":"u"},"geometry":{"type":"Polygon","coordinates":[
  [[139.7,35.6],[139.75,35.6],[139.75,35.65],[139.7375,35.65],[139.73,35.61],[139.7125,35.61],[139.7125,35.65],
   [139.7,35.65],[139.7,35.6]],
  [[139.7025,35.62],[139.7101,35.62],[139.7101,35.64],[139.7025,35.64],[139.7025,35.62]]]}},
 {"type":"Feature","properties":null,"geometry":{"type":"MultiPolygon","coordinates":[
  [[[140.0,36.0],[140.0125,36.0],[140.0125,36.0083],[140.0,36.0083],[140.0,36.0]]]]}},
 {"type":"Feature","properties":{},"geometry":null}
]})";
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=u.json"}), 0) << io.err;
    const grid::GeojsonAreas areas = grid::readGeojsonAreas(io.files["u.json"]);
    ASSERT_FALSE(areas.refusal) << areas.describe(Language::English);
    ASSERT_EQ(areas.polygons.size(), 2u);
    std::string want;
    for (const grid::Cell& c : grid::coverPolygons(areas.polygons, grid::Level::Standard, 1000).cover.cells())
        want += grid::codeOf(c) + "\n";
    EXPECT_EQ(io.out, want);
    // The notch between the arms (139.7125 to 139.73 above 35.61) holds no cell of its own;
    // the square is one cell (36.0083 lies inside the cell row below 36.00833…).
    EXPECT_EQ(io.out.find("53394560\n"), std::string::npos);
    EXPECT_NE(io.out.find("\n54400000\n"), std::string::npos);
    EXPECT_EQ(io.out.find("54400010"), std::string::npos);

    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {R"({"type":"Point","coordinates":[139,35]})", "b.json:1: the geometry Point is no Polygon or MultiPolygon\n"},
        {"{\"type\":\"Polygon\",\n\"coordinates\":[[[139,35],[140,35],[139,35]]]}", "b.json:2: a ring needs four"},
        {R"({"type":"Polygon","coordinates":[[[139,35],[140,35],[140,"36"],[139,35]]]})", "position is not"},
        {R"({"type":"Polygon","coordinates":[[[139,35],[140,35],[140,3-6],[139,35]]]})",
         "b.json:1: not a number: \"3-6\"\n"},
        {R"({"type":"Polygon","coordinates":[[[139,35],)", "b.json:1: "},
        {R"({"type":"Feature"})", "a Feature without \"geometry\""},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         "nested too deeply"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        io.files["b.json"] = b.text;
        EXPECT_EQ(io.run({"cover", "--level=3", "--geojson=b.json"}), 2);
        EXPECT_EQ(io.out, "");
        EXPECT_NE(io.err.find(b.message), std::string::npos) << io.err;
    }
    EXPECT_EQ(io.run({"cover", "--level=3", "--geojson=none.json"}), 2);
    EXPECT_NE(io.err.find("cannot open none.json"), std::string::npos);
}

// Features that share an edge cover as their union in every mode: 139.52 lies inside the
// column of 53392401, which neither box holds alone.
TEST(Cover, FeaturesSharingAnEdgeCoverAsOneArea)
{
    MemoryIo io;
    io.files["two.json"] = R"({"type":"FeatureCollection","features":[
 {"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[
  [[139.5,35.5],[139.52,35.5],[139.52,35.51],[139.5,35.51],[139.5,35.5]]]}},
 {"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[
  [[139.52,35.5],[139.54,35.5],[139.54,35.51],[139.52,35.51],[139.52,35.5]]]}}]})";
    io.files["one.json"] = R"({"type":"Polygon","coordinates":[
  [[139.5,35.5],[139.54,35.5],[139.54,35.51],[139.5,35.51],[139.5,35.5]]]})";
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=two.json", "--mode=inside"}), 0) << io.err;
    EXPECT_EQ(io.out, "53392400\n53392401\n53392402\n");
    for (const char* mode : {"--mode=overlap", "--mode=centre", "--mode=inside"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(io.run({"cover", "--level=4", "--geojson=one.json", mode}), 0) << io.err;
        const std::string one = io.out;
        ASSERT_EQ(io.run({"cover", "--level=4", "--geojson=two.json", mode}), 0) << io.err;
        EXPECT_EQ(io.out, one);
        EXPECT_NE(one, "");
    }
}

TEST(Relatives, ParentChildrenNeighbours)
{
    MemoryIo io;
    ASSERT_EQ(io.run({"parent", "53394611234", "53394611", "5339461", "533946"}), 0);
    EXPECT_EQ(io.out, "code,parent\n53394611234,5339461123\n53394611,533946\n5339461,533946\n533946,5339\n");
    ASSERT_EQ(io.run({"parent", "--level=2x", "53394611234"}), 0);
    EXPECT_EQ(io.out, "533946005\n");
    EXPECT_EQ(io.run({"parent", "--level=5x", "533946005", "5339", "53394611"}), 1);
    EXPECT_EQ(io.out, "code,parent\n53394611,5339461\n");
    EXPECT_EQ(io.err, "meshcode: 533946005: level 5x is not a level of cells that hold this one\n"
                      "meshcode: 5339: level 5x is not a level of cells that hold this one\n");
    EXPECT_EQ(io.run({"parent", "5339"}), 1);
    EXPECT_EQ(io.err, "meshcode: 5339: a first-level cell has no parent\n");
    // At its own level a cell is its own parent, as the database function has it.
    ASSERT_EQ(io.run({"parent", "--level=3", "53394611", "--level=3"}), 0);
    EXPECT_EQ(io.out, "53394611\n");

    ASSERT_EQ(io.run({"children", "--level=3", "533946005"}), 0);
    EXPECT_EQ(io.out, "53394600\n53394601\n53394610\n53394611\n");
    ASSERT_EQ(io.run({"children", "--level=6", "5339461123", "--format=wkt"}), 0);
    EXPECT_EQ(lines(io.out).size(), 5u);
    EXPECT_EQ(lines(io.out)[1].substr(0, 22), "53394611231,\"POLYGON((");
    EXPECT_EQ(io.run({"children", "--level=2x", "5339461"}), 1);

    // Across the corner of four first-level cells, and at the corner of the coded area.
    ASSERT_EQ(io.run({"neighbours", "53390000"}), 0);
    EXPECT_EQ(io.out, "52387799\n52397090\n52397091\n53380709\n53380719\n53390001\n53390010\n53390011\n");
    ASSERT_EQ(io.run({"neighbors", "1010"}), 0);
    EXPECT_EQ(io.out, "1011\n1110\n1111\n");
    EXPECT_EQ(io.run({"neighbours", "5339x", "0539"}), 1);
    EXPECT_EQ(io.err, "meshcode: 5339x: 'x' is not a digit (character 5)\n"
                      "meshcode: 0539: the first-level latitude part 05 is below 10\n");
}

// Points built inside known cells (and on their south and west edges, which belong to them),
// with values whose exact sums the test keeps in thousandths.
TEST(Count, CountsAndExactSumsPerCell)
{
    std::mt19937_64 rng(11);
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> want; // code: count, sum × 1000
    std::string csv = "id,lat,lon,value\n";
    const auto decimal = [](std::int64_t thousandths) {
        const std::int64_t m = thousandths < 0 ? -thousandths : thousandths;
        std::string f = std::to_string(m % 1000);
        f = std::string(3 - f.size(), '0') + f;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        return (thousandths < 0 ? "-" : "") + std::to_string(m / 1000) + (f.empty() ? "" : "." + f);
    };
    for (int i = 0; i < 400; ++i) {
        // Third-level rows that are multiples of 3 start at whole thousandths of a degree
        // (row / 120 = (row / 3) × 0.025), columns always (column / 80 = column × 0.0125).
        const std::int64_t row = 3 * (1420 + static_cast<std::int64_t>(rng() % 4));
        const std::int64_t column = 3150 + 2 * static_cast<std::int64_t>(rng() % 3); // even: see below
        const std::int64_t dy = static_cast<std::int64_t>(rng() % 9); // × 0.001°, below 1/120°
        const std::int64_t dx = static_cast<std::int64_t>(rng() % 13);
        const std::int64_t lat = row * 25 / 3 + dy;          // thousandths of a degree
        const std::int64_t lon = 100000 + column * 25 / 2 + dx; // column × 12.5 is whole
        const std::int64_t value = static_cast<std::int64_t>(rng() % 20001) - 10000;
        csv += std::to_string(i) + "," + decimal(lat) + "," + decimal(lon) + "," + decimal(value) + "\n";
        auto& w = want[grid::codeOf({grid::Level::Standard, row, column})];
        ++w.first;
        w.second += value;
    }
    csv += "bad,35.x,139.7,1\nfar,5,139.7,1\nnan,35.5,139.75,abc\n";
    MemoryIo io;
    io.files["p.csv"] = csv;
    EXPECT_EQ(io.run({"count", "--level=3", "--decimal", "--lat=lat", "--lon=lon", "--sum=value", "p.csv"}), 1);
    std::string expected = "code,count,value\n";
    for (const auto& [code, w] : want)
        expected += code + "," + std::to_string(w.first) + "," + decimal(w.second) + "\n";
    // The record whose value is no number is counted, in a cell of its own with no sum.
    expected += "53392600,1,\n";
    EXPECT_EQ(io.out, expected);
    const std::size_t records = lines(csv).size();
    EXPECT_EQ(io.err, "meshcode: p.csv:" + std::to_string(records - 2) +
                          ": 不正データです (latitude: the position \"35.x\" cannot be read at 'x' (character 4))\n"
                          "meshcode: p.csv:" +
                          std::to_string(records - 1) +
                          ": 不正データです (no code for this position (outside 6°40′–66°40′ N, 110°–200° E))\n"
                          "meshcode: value: 1 value was blank or no number and was left out of the sums (first at "
                          "p.csv:" +
                          std::to_string(records) + ")\n" + "meshcode: " + std::to_string(records - 1) +
                          " records read, 2 bad, " + std::to_string(records - 3) +
                          " counted; the first bad record is at p.csv:" + std::to_string(records - 2) + "\n");

    // GeoJSON with the same figures, and WKT in a last column.
    ASSERT_EQ(io.run({"count", "--level=3", "-d", "--lat=2", "--lon=3", "--sum=4", "-H", "--format=geojson", "p.csv"}),
              1);
    EXPECT_EQ(occurrences(io.out, "\"type\":\"Feature\""), want.size() + 1);
    EXPECT_NE(io.out.find("\"code\":\"53392600\",\"level\":\"3\",\"count\":1,\"sum4\":null}"), std::string::npos);
    const auto& [firstCode, first] = *want.begin();
    EXPECT_NE(io.out.find("\"code\":\"" + firstCode + "\",\"level\":\"3\",\"count\":" + std::to_string(first.first) +
                          ",\"sum4\":" + decimal(first.second) + "}"),
              std::string::npos);
    ASSERT_EQ(io.run({"count", "--level=2", "-d", "--lat=lat", "--lon=lon", "--format=wkt", "p.csv"}), 1);
    ASSERT_EQ(lines(io.out).size(), 3u);
    EXPECT_EQ(lines(io.out)[0], "code,count,wkt");
    EXPECT_EQ(lines(io.out)[1].substr(0, 20), "533923,400,\"POLYGON(");
    EXPECT_EQ(lines(io.out)[2], "533926,1,\"POLYGON((139.75 35.5, 139.875 35.5, 139.875 35.583333333333336, 139.75 "
                                "35.583333333333336, 139.75 35.5))\"");
}

TEST(Count, SumsOfAnyPrecisionAndKeyboardNotation)
{
    MemoryIo io;
    // Decimals beyond a double's precision add up exactly; a longer fraction later rescales the
    // earlier sums.
    io.files["s.csv"] = "35.681236,139.767125,0.1\n35.681236,139.767125,0.2\n35.681236,139.767125,"
                        "0.0000000000000000000001\n35.681236,139.767125,-1e2\n";
    ASSERT_EQ(io.run({"count", "--level=6", "-d", "--sum=3", "s.csv"}), 0);
    EXPECT_EQ(io.out, "code,count,sum3\n53394611323,4,-99.6999999999999999999999\n");
    // Sums beyond 64 bits: 2 × (2^63 − 1) + 10^18 − 1 − (10^18 − 1).
    io.files["b.csv"] = "35.1,139.2,9223372036854775807\n35.1,139.2,9223372036854775807\n"
                        "35.1,139.2,999999999999999999\n35.1,139.2,-999999999999999999.000\n";
    ASSERT_EQ(io.run({"count", "--level=1", "-d", "--sum=3", "b.csv"}), 0);
    EXPECT_EQ(io.out, "code,count,sum3\n5239,4,18446744073709551614\n");
    // Without --decimal the keyboard notation, as convert --jis reads it.
    io.files["k.csv"] = "35°40'41.25\",139°46'13.13\"\n35°40'41.24\",139°46'13.13\"\n";
    ASSERT_EQ(io.run({"count", "--level=6", "k.csv"}), 0);
    EXPECT_EQ(io.out, "code,count\n53394611232,1\n53394611234,1\n");
    // A column named like a member every feature has keeps its sum apart.
    io.files["c.csv"] = "lat,lon,count\n35.681236,139.767125,2\n";
    ASSERT_EQ(io.run({"count", "--level=1", "-d", "--lat=lat", "--lon=lon", "--sum=count", "--format=geojson", "c.csv"}), 0);
    EXPECT_NE(io.out.find("\"code\":\"5339\",\"level\":\"1\",\"count\":1,\"sum_count\":2}"), std::string::npos) << io.out;
    EXPECT_EQ(io.run({"count", "-d", "k.csv"}), 2);
    EXPECT_NE(io.err.find("count needs --level"), std::string::npos);
    EXPECT_EQ(io.run({"count", "--level=3", "-d", "--sum=pop", "s.csv"}), 2);
    EXPECT_NE(io.err.find("no such column in the header: pop"), std::string::npos);
}

} // namespace
} // namespace mesh::cli::test

namespace mesh::cli::test {
namespace {

// Every command line among the examples of both help texts runs and succeeds, on small files
// under the names the examples use.
TEST(GisHelp, EveryExampleRuns)
{
    MemoryIo io;
    const std::string points = "35.681236,139.767125\n35.5,139.75\n";
    const std::string area = R"({"type":"Polygon","coordinates":[[[139.7,35.6],[139.8,35.6],[139.8,35.7],[139.7,35.6]]]})";
    io.files = {{"gps.csv", points},
                {"gps.tsv", "35.681236\t139.767125\n"},
                {"画面の位置.tsv", "37°12'25.52\"\t139°25'51.02\"\t1137\n"},
                {"window-positions.tsv", "37°1225\t139°2551\t1137\n"},
                {"点.csv", "緯度,経度,人数\n" + points.substr(0, 20) + ",3\n"},
                {"observations.csv", "lat,lon,people\n" + points.substr(0, 20) + ",3\n"},
                {"points.csv", "緯度,経度\n37°12'25.52\",139°25'51.02\"\n"},
                {"地点.csv", "緯度,経度\n37°12'25.52\",139°25'51.02\"\n"},
                {"市.geojson", area},
                {"city.geojson", area},
                {"コード.txt", "53394611\n"},
                {"codes.txt", "53394611\n"}};
    for (const char* lang : {"--help=ja", "--help=en"}) {
        ASSERT_EQ(io.run({lang}), 0);
        const std::string help = io.out;
        std::size_t examples = 0;
        for (std::string line : lines(help)) {
            const std::size_t at = line.find("meshcode ");
            if (at == std::string::npos || line.find("--help") != std::string::npos ||
                line.find("[") != std::string::npos || line.find("...") != std::string::npos || line.find("meshcode - ") != std::string::npos ||
                line.find("meshcode --") != std::string::npos)
                continue;
            line = line.substr(at + 9);
            std::vector<std::string> args;
            std::string input;
            for (std::size_t i = 0; i < line.size();) {
                const std::size_t end = std::min(line.find(' ', i), line.size());
                const std::string word = line.substr(i, end - i);
                i = end + 1;
                if (word.empty())
                    continue;
                if (word == ">")
                    break; // the redirection: standard output is kept in memory
                if (word == "<") {
                    const std::size_t e = std::min(line.find(' ', i), line.size());
                    input = io.files[line.substr(i, e - i)];
                    break;
                }
                args.push_back(word);
            }
            SCOPED_TRACE(line);
            io.standardInput = input;
            EXPECT_EQ(io.run(args), 0) << io.err;
            EXPECT_FALSE(io.out.empty());
            ++examples;
        }
        EXPECT_GE(examples, 11u) << lang; // convert, cell and each GIS command
    }
}

} // namespace
} // namespace mesh::cli::test

namespace mesh::cli::test {
namespace {

// Input quoted in a message is escaped alike in every command: before, parent, children,
// neighbours and cell --format wrote a code's control characters to the terminal as they were,
// and count escaped a decimal field differently from the same field in convert.
TEST(Messages, InputIsEscapedInEveryCommand)
{
    MemoryIo io;
    EXPECT_EQ(io.run({"parent", "53\x1b[31m"}), 1);
    EXPECT_EQ(io.err, "meshcode: 53\\x1b[31m: '\\x1b' is not a digit (character 3)\n");
    EXPECT_EQ(io.run({"cell", "--format=wkt", "53\xC2\x85" "9"}), 1);
    EXPECT_EQ(io.err, "meshcode: 53\\xc2\\x859: '\\xc2\\x85' is not a digit (character 3)\n");

    io.files["p.csv"] = "35\t1,139.7,1\n35.1,139.7,2\xC2\x85\n";
    EXPECT_EQ(io.run({"count", "--level=3", "--decimal", "--sum=3", "p.csv"}), 1);
    EXPECT_EQ(io.err, "meshcode: p.csv:1: 不正データです (latitude: the position \"35\\t1\" cannot be read at '1' "
                      "(character 4))\n"
                      "meshcode: sum3: 1 value was blank or no number and was left out of the sums (first at "
                      "p.csv:2)\n"
                      "meshcode: 2 records read, 1 bad, 1 counted; the first bad record is at p.csv:1\n");
    EXPECT_EQ(io.run({"convert", "--decimal", "p.csv"}), 1);
    EXPECT_NE(io.err.find("(latitude: the position \"35\\t1\" cannot be read at '1' (character 4))"),
              std::string::npos);
}

} // namespace
} // namespace mesh::cli::test

namespace mesh::cli::test {
namespace {

// Runs that used to end with status 0 and an empty or wrong result, and what each does now.
// Boxes and files whose numbers cannot be latitude and longitude in the order asked for, or that
// lie wholly outside the coded area, are refused with the reason; a box partly inside, and a box
// of no area, keep what they gave.
TEST(GisChecks, SilentRunsNowSayWhy)
{
    const std::string reproject =
        "; positions are longitude, then latitude, in degrees; transform data in another coordinate system to "
        "longitude and latitude (JGD2011, EPSG:6668) first, e.g. ogr2ogr -t_srs EPSG:6668 out.geojson in.geojson\n";
    const auto polygon = [](const std::string& ring) {
        return R"({"type":"Polygon","coordinates":[[)" + ring + "]]}";
    };
    struct Case {
        std::vector<std::string> args;
        std::string file; // a.json
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        // Longitude first, as GIS programs often write a box: the other reading is offered.
        {{"--bbox=139.5,35.5,140,36"}, "", 2, "",
         "meshcode: --bbox=139.5,35.5,140,36: the latitude 139.5 is beyond ±90°; the order is SOUTH,WEST,NORTH,EAST "
         "(did you mean --bbox=35.5,139.5,36,140?)\n"},
        {{"--bbox=36,139.5,35.5,140"}, "", 2, "",
         "meshcode: --bbox=36,139.5,35.5,140: the south lies north of the north; the order is "
         "SOUTH,WEST,NORTH,EAST\n"},
        {{"--bbox=35.5,140,36,139.5"}, "", 2, "",
         "meshcode: --bbox=35.5,140,36,139.5: the west lies east of the east; the order is "
         "SOUTH,WEST,NORTH,EAST\n"},
        // Partly inside, but no latitude or longitude: before, the part inside was covered.
        {{"--bbox=-91,139,36,140"}, "", 2, "", "meshcode: --bbox=-91,139,36,140: the latitude -91 is beyond ±90°; the "
                                               "order is SOUTH,WEST,NORTH,EAST\n"},
        {{"--bbox=35,139,36,400"}, "", 2, "", "meshcode: --bbox=35,139,36,400: the longitude 400 is not between -180° "
                                              "and 360°; the order is SOUTH,WEST,NORTH,EAST\n"},
        {{"--bbox=-10,0,0,10"}, "", 2, "",
         "meshcode: --bbox=-10,0,0,10: the area lies wholly outside the area that has codes (6°40′–66°40′ N, "
         "110°–200° E); the order is SOUTH,WEST,NORTH,EAST\n"},
        // Touching the area along its west edge (110° E) is no overlap.
        {{"--bbox=35,100,36,110"}, "", 2, "",
         "meshcode: --bbox=35,100,36,110: the area lies wholly outside the area that has codes (6°40′–66°40′ N, "
         "110°–200° E); the order is SOUTH,WEST,NORTH,EAST\n"},
        // Unchanged: the part of a box inside the area, and boxes of no area (even outside it).
        {{"--level=1", "--bbox=66.6,199.9,67,201"}, "", 0, "9999\n", ""},
        {{"--bbox=35,139,35,140"}, "", 0, "", ""},
        {{"--level=1", "--bbox=0,0,0,10"}, "", 0, "", ""},
        // Metres of a plane rectangular system, written without a crs member.
        {{"--geojson=a.json"}, polygon("[-12000.5,-35000.25],[-11000,-35000.25],[-11000,-34000],[-12000.5,-35000.25]"),
         2, "",
         "meshcode: a.json:1: the coordinate -12000.5 is no longitude or latitude in degrees (the position "
         "[-12000.5, -35000.25])" + reproject},
        {{"--geojson=a.json"}, polygon("[35.5,139.5],[35.5,140],[36,140],[35.5,139.5]"), 2, "",
         "meshcode: a.json:1: the coordinate 139.5 is no longitude or latitude in degrees (the position [35.5, "
         "139.5]; are they in the order latitude, longitude?)" + reproject},
        // East longitudes run on past 180° (the area has codes to 200° E), as in a box.
        {{"--geojson=a.json"}, polygon("[139,35],[365,35],[365,36],[139,35]"), 2, "",
         "meshcode: a.json:1: the coordinate 365 is no longitude or latitude in degrees (the position [365, 35])" +
             reproject},
        {{"--level=1", "--geojson=a.json"}, polygon("[185.5,66],[186.5,66],[186.5,66.5],[185.5,66]"), 0, "9985\n9986\n",
         ""},
        {{"--geojson=a.json"},
         "{\"type\":\"FeatureCollection\",\n\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:"
         "EPSG::6677\"}},\"features\":[]}",
         2, "",
         "meshcode: a.json:2: the crs urn:ogc:def:crs:EPSG::6677 is not longitude and latitude in degrees (read are "
         "CRS84, EPSG:4326, EPSG:6668 and EPSG:4612)" + reproject},
        {{"--geojson=a.json"},
         R"({"type":"Feature","crs":{"type":"link","properties":{"href":"x.prj"}},"properties":{},"geometry":null})", 2,
         "",
         "meshcode: a.json:1: a crs that is not {\"type\":\"name\",\"properties\":{\"name\":...}}: its positions may "
         "not be longitude and latitude" + reproject},
        {{"--geojson=a.json"}, polygon("[10,40],[11,40],[11,41],[10,40]"), 2, "",
         "meshcode: a.json: the area lies wholly outside the area that has codes (6°40′–66°40′ N, 110°–200° E); "
         "positions are longitude, then latitude, in degrees; transform data in another coordinate system to "
         "longitude and latitude (JGD2011, EPSG:6668) first, e.g. ogr2ogr -t_srs EPSG:6668 out.geojson in.geojson\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        MemoryIo io;
        io.files["a.json"] = c.file;
        std::vector<std::string> args = {"cover", "--lang=en"};
        if (c.args.front().rfind("--level", 0) != 0)
            args.push_back("--level=3");
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(io.run(args), c.status);
        EXPECT_EQ(io.out, c.out);
        EXPECT_EQ(io.err, c.err);
    }

    MemoryIo io;
    EXPECT_EQ(io.run({"cover", "--lang=ja", "--level=3", "--bbox=139.5,35.5,140,36"}), 2);
    EXPECT_EQ(io.err, "meshcode: --bbox=139.5,35.5,140,36: 緯度 139.5 が ±90° を超えています。順序は 南,西,北,東 です "
                      "(--bbox=35.5,139.5,36,140 のことですか?)\n");
    io.files["a.json"] = polygon("[-12000.5,-35000.25],[-11000,-35000.25],[-11000,-34000],[-12000.5,-35000.25]");
    EXPECT_EQ(io.run({"cover", "--lang=ja", "--level=3", "--geojson=a.json"}), 2);
    EXPECT_EQ(io.err, "meshcode: a.json:1: 座標 -12000.5 は経度・緯度 (度) ではありません (位置 [-12000.5, "
                      "-35000.25])。位置は経度・緯度 (度) の順です。別の座標系なら経度・緯度 (JGD2011, EPSG:6668) "
                      "に変換してください。例: ogr2ogr -t_srs EPSG:6668 out.geojson in.geojson\n");
}

// The crs names GDAL and QGIS write for the longitude/latitude systems are read as no crs is:
// positions longitude first, even under the EPSG codes whose axes are latitude first.
TEST(GisChecks, LongitudeLatitudeCrsReadAsDegrees)
{
    const std::string geometry =
        R"("geometry":{"type":"Polygon","coordinates":[[[139.75,35.5],[139.77,35.5],[139.77,35.51],[139.75,35.5]]]})";
    MemoryIo io;
    io.files["a.json"] = R"({"type":"Feature","properties":{},)" + geometry + "}";
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=a.json"}), 0) << io.err;
    const std::string plain = io.out;
    // The triangle's long edge passes below the centre row's corner at 139.7625: not into 53392610.
    ASSERT_EQ(plain, "53392600\n53392601\n53392611\n");
    for (const char* name : {"urn:ogc:def:crs:EPSG::6668", "urn:ogc:def:crs:EPSG::4326", "urn:ogc:def:crs:EPSG:6.3:4612",
                             "EPSG:6668", "epsg:4326", "urn:ogc:def:crs:OGC:1.3:CRS84", "urn:ogc:def:crs:OGC::CRS84",
                             "CRS84", "http://www.opengis.net/def/crs/EPSG/0/6668"}) {
        SCOPED_TRACE(name);
        io.files["a.json"] = std::string(R"({"type":"FeatureCollection","crs":{"type":"name","properties":{"name":")") +
                             name + R"("}},"features":[{"type":"Feature","properties":{},)" + geometry + "}]}";
        EXPECT_EQ(io.run({"cover", "--level=3", "--geojson=a.json"}), 0) << io.err;
        EXPECT_EQ(io.out, plain);
    }
    // The Tokyo datum is latitude and longitude too, but its cells are not these.
    for (const char* name : {"EPSG:4301", "urn:ogc:def:crs:EPSG::6677", "EPSG:66680", "urn:ogc:def:crs:OGC:1.3:CRS83"}) {
        SCOPED_TRACE(name);
        io.files["a.json"] = std::string(R"({"type":"Feature","crs":{"type":"name","properties":{"name":")") + name +
                             R"("}},"properties":{},)" + geometry + "}";
        EXPECT_EQ(io.run({"cover", "--level=3", "--geojson=a.json"}), 2);
        EXPECT_NE(io.err.find("is not longitude and latitude in degrees"), std::string::npos) << io.err;
    }
}

// Each feature covered on its own: its cells in code order, labelled with its value of the key,
// feature after feature (a cell in two features is written for each).
TEST(Cover, PerFeatureLabelsEachFeaturesCells)
{
    MemoryIo io;
    // Third-level cells 1/80° wide and 1/120° high from 139.75 E, 35.5 N: the first feature holds
    // column 1 of rows 0 and 1 (35.5166 lies below 35.51666…), the second columns 0 and 1 of row 0,
    // the third (no id, no name) one cell of row 2; the fourth has no geometry.
    io.files["f.json"] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","id":7,"properties":{"name":"east \"Q\", 1","tags":{ "o" : [1, 2.50, "x\u0041\"", null, true, 01] }},"geometry":{"type":"Polygon","coordinates":[[[139.7625,35.5],[139.775,35.5],[139.775,35.5166],[139.7625,35.5166],[139.7625,35.5]]]}},
{"type":"Feature","id":"w","properties":{"name":"west \u6771","code":false,"tags":[ ]},"geometry":{"type":"Polygon","coordinates":[[[139.75,35.5],[139.7701,35.5],[139.7701,35.508],[139.75,35.508],[139.75,35.5]]]}},
{"type":"Feature","properties":{"id":3.50},"geometry":{"type":"Polygon","coordinates":[[[139.75,35.52],[139.76,35.52],[139.76,35.524],[139.75,35.52]]]}},
{"type":"Feature","properties":{"name":"none"},"geometry":null}
]})";
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature=name"}), 0) << io.err;
    EXPECT_EQ(io.out, "code,name\n53392601,\"east \"\"Q\"\", 1\"\n53392611,\"east \"\"Q\"\", 1\"\n53392600,west 東\n"
                      "53392601,west 東\n53392620,\n");
    // id is the feature's id member, or its property "id" when it has none.
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature=id"}), 0) << io.err;
    EXPECT_EQ(io.out, "code,id\n53392601,7\n53392611,7\n53392600,w\n53392601,w\n53392620,3.50\n");
    // Its type is kept in GeoJSON, where a feature without the key has null.
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature=name", "--format=geojson"}), 0);
    EXPECT_EQ(occurrences(io.out, "\"type\":\"Feature\""), 5u);
    EXPECT_NE(io.out.find("{\"code\":\"53392611\",\"level\":\"3\",\"name\":\"east \\\"Q\\\", 1\"}"), std::string::npos)
        << io.out;
    EXPECT_NE(io.out.find("{\"code\":\"53392620\",\"level\":\"3\",\"name\":null}"), std::string::npos);
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature=id", "--format=geojson"}), 0);
    EXPECT_NE(io.out.find("{\"code\":\"53392601\",\"level\":\"3\",\"id\":7}"), std::string::npos) << io.out;
    EXPECT_NE(io.out.find("{\"code\":\"53392601\",\"level\":\"3\",\"id\":\"w\"}"), std::string::npos);
    // An object or an array stays one in GeoJSON, written compactly; CSV has its text as written.
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature=tags", "--format=geojson"}), 0);
    EXPECT_NE(io.out.find("{\"code\":\"53392611\",\"level\":\"3\",\"tags\":{\"o\":[1,2.50,\"xA\\\"\",null,true,\"01\"]}}"),
              std::string::npos)
        << io.out;
    EXPECT_NE(io.out.find("{\"code\":\"53392600\",\"level\":\"3\",\"tags\":[]}"), std::string::npos);
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature=tags"}), 0);
    EXPECT_NE(io.out.find("53392611,\"{ \"\"o\"\" : [1, 2.50, \"\"x\\u0041\\\"\"\"\", null, true, 01] }\"\n"),
              std::string::npos)
        << io.out;
    // What Shift_JIS cannot write becomes "?", and is told once for each text (status 1): the
    // feature's value and the key itself.
    io.files["jp.json"] = R"({"type":"Feature","properties":{"name":"\u6771\u4eac\ud83d\ude00","\ud83d\ude00":"x"},"geometry":)"
                          R"({"type":"Polygon","coordinates":[[[139.7625,35.5],[139.775,35.5],[139.775,35.5166],[139.7625,35.5]]]}})";
    EXPECT_EQ(io.run({"cover", "--lang=en", "--level=3", "--geojson=jp.json", "--per-feature=name",
                      "--output-encoding=cp932"}),
              1);
    EXPECT_EQ(io.out, "code,name\n53392601,\x93\x8c\x8b\x9e?\n53392611,\x93\x8c\x8b\x9e?\n");
    EXPECT_EQ(io.err, "meshcode: 東京😀: the character U+1F600 has no Shift_JIS (CP932) code; --output-encoding=utf-8 "
                      "writes it\n");
    EXPECT_EQ(io.run({"cover", "--lang=en", "--level=3", "--geojson=jp.json", "--per-feature=😀",
                      "--output-encoding=cp932"}),
              1);
    EXPECT_EQ(io.out.substr(0, 7), "code,?\n");
    EXPECT_NE(io.err.find("meshcode: 😀: the character U+1F600"), std::string::npos) << io.err;
    EXPECT_EQ(io.run({"cover", "--level=3", "--geojson=jp.json", "--per-feature=name"}), 0) << io.err;

    // A key named like a column every cell has keeps apart from it.
    ASSERT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature=code", "--format=wkt"}), 0);
    const std::vector<std::string> wkt = lines(io.out);
    ASSERT_EQ(wkt.size(), 6u);
    EXPECT_EQ(wkt[0], "code,feature_code,wkt");
    EXPECT_EQ(wkt[3].substr(0, 31), "53392600,false,\"POLYGON((139.75");

    // --max-cells counts every cell written, over all features.
    EXPECT_EQ(io.run({"cover", "--lang=en", "--level=3", "--geojson=f.json", "--per-feature=id", "--max-cells=4"}), 2);
    EXPECT_EQ(io.out, "");
    EXPECT_EQ(io.err, "meshcode: the area holds more than --max-cells=4 cells; give a smaller area or a larger "
                      "--max-cells\n");
    EXPECT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature=id", "--max-cells=5"}), 0);
    EXPECT_EQ(io.run({"cover", "--lang=en", "--level=3", "--bbox=35,139,36,140", "--per-feature=id"}), 2);
    EXPECT_NE(io.err.find("--per-feature goes with --geojson"), std::string::npos);
    EXPECT_EQ(io.run({"cover", "--level=3", "--geojson=f.json", "--per-feature="}), 2);
}

// Several codes, or codes read from standard input, give each result beside its code; one code
// given as an argument keeps the bare list.
TEST(Relatives, PairsWithTheCodeTheyCameFrom)
{
    MemoryIo io;
    io.standardInput = " 53394611\r\n\r\n5339461123\t\r\n";
    ASSERT_EQ(io.run({"parent"}), 0) << io.err;
    EXPECT_EQ(io.out, "code,parent\n53394611,533946\n5339461123,533946112\n");
    io.standardInput = "533946005\n";
    ASSERT_EQ(io.run({"children", "--level=3", "-"}), 0) << io.err;
    EXPECT_EQ(io.out, "code,child\n533946005,53394600\n533946005,53394601\n533946005,53394610\n533946005,53394611\n");
    io.standardInput = "";
    ASSERT_EQ(io.run({"neighbours"}), 0);
    EXPECT_EQ(io.out, "code,neighbour\n");

    ASSERT_EQ(io.run({"children", "--level=2x", "533946", "533947", "--format=geojson"}), 0);
    EXPECT_EQ(occurrences(io.out, "\"child_of\":\"533946\"}"), 25u);
    EXPECT_EQ(occurrences(io.out, "\"child_of\":\"533947\"}"), 25u);
    ASSERT_EQ(io.run({"neighbours", "1010", "9999", "--format=wkt"}), 0);
    const std::vector<std::string> rows = lines(io.out);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "code,neighbour_of,wkt");
    EXPECT_EQ(rows[1].substr(0, 24), "1011,1010,\"POLYGON((111 ");
    EXPECT_EQ(rows[6].substr(0, 24), "9998,9999,\"POLYGON((198 ");
    ASSERT_EQ(io.run({"neighbours", "1010"}), 0);
    EXPECT_EQ(io.out, "1011\n1110\n1111\n");
}

// The square of cells within a distance, against every cell of the square tried one by one:
// inside the area, across first-level edges, and cut at the area's corners.
TEST(Relatives, NeighboursWithinADistance)
{
    const auto referee = [](const grid::Cell& c, std::int64_t k) {
        std::vector<grid::Cell> out;
        for (std::int64_t dr = -k; dr <= k; ++dr)
            for (std::int64_t dc = -k; dc <= k; ++dc) {
                const grid::Cell n{c.level, c.row + dr, c.column + dc};
                if ((dr != 0 || dc != 0) && grid::inArea(n))
                    out.push_back(n);
            }
        std::sort(out.begin(), out.end(), [](const grid::Cell& a, const grid::Cell& b) {
            return grid::codeNumber(a) < grid::codeNumber(b);
        });
        return out;
    };
    for (const char* code : {"53390000", "53394611234", "1010", "9999", "533946005", "10100000", "99997799", "5339455"}) {
        const grid::Cell cell = grid::readCode(code).cell;
        for (const std::int64_t k : {1, 2, 3, 7}) {
            SCOPED_TRACE(std::string(code) + " within " + std::to_string(k));
            const grid::CoverResult r = grid::neighboursWithin(cell, k, 1000);
            ASSERT_EQ(r.fault, grid::Fault::None);
            const std::vector<grid::Cell> want = referee(cell, k);
            EXPECT_EQ(r.cover.count, want.size());
            EXPECT_EQ(r.cover.cells(), want);
            if (k == 1) {
                EXPECT_EQ(grid::neighboursOf(cell), want);
            }
        }
    }
    // Beyond the whole area: every other first-level cell, and no overflow.
    const grid::Cell first = grid::readCode("5339").cell;
    EXPECT_EQ(grid::neighboursWithin(first, INT64_MAX, 10000).cover.count, 90u * 90u - 1u);
    const grid::CoverResult tooMany = grid::neighboursWithin(first, 2, 23);
    EXPECT_EQ(tooMany.fault, grid::Fault::TooManyCells);
    EXPECT_EQ(tooMany.cover.count, 24u);
    EXPECT_TRUE(tooMany.cover.rows.empty());
    EXPECT_TRUE(grid::neighboursWithin(first, 0, 100).cover.cells().empty());

    MemoryIo io;
    ASSERT_EQ(io.run({"neighbours", "--distance=2", "53390000"}), 0);
    std::string want;
    for (const grid::Cell& c : referee(grid::readCode("53390000").cell, 2))
        want += grid::codeOf(c) + "\n";
    EXPECT_EQ(io.out, want);
    // A distance whose square exceeds --max-cells writes nothing, not even the file: 21² − 1 = 440
    // cells around a cell far from the area's edges, 11² − 1 around its corner, and at the first
    // level a square of any size is cut to the 90 × 90 cells of the area.
    EXPECT_EQ(io.run({"neighbours", "--lang=en", "--distance=10", "--max-cells=439", "1010", "53394611", "-o", "n.txt"}),
              2);
    EXPECT_EQ(io.err, "meshcode: 53394611: --distance=10 reaches 440 cells, more than --max-cells=439\n");
    EXPECT_FALSE(io.files.count("n.txt"));
    ASSERT_EQ(io.run({"neighbours", "--distance=10", "--max-cells=440", "53394611"}), 0);
    EXPECT_EQ(lines(io.out).size(), 440u);
    ASSERT_EQ(io.run({"neighbours", "--distance=999999999", "--max-cells=8099", "5339"}), 0);
    EXPECT_EQ(lines(io.out).size(), 8099u);
    // Neighbours lie 1 step away or more, in the model's words on every surface.
    const std::pair<const char*, const char*> bad[] = {
        {"--distance=0", "meshcode: --distance=0: neighbours lie 1 step away or more: the distance is 1 or more\n"},
        {"--distance=-1", "meshcode: --distance=-1: the number of steps -1 is below 0\n"},
        {"--distance=x", "meshcode: bad value: --distance=x\n"},
    };
    for (const auto& [option, message] : bad) {
        EXPECT_EQ(io.run({"neighbours", "--lang=en", option, "5339"}), 2);
        EXPECT_EQ(io.err.substr(0, io.err.find('\n') + 1), message);
    }
}

// --crs writes the member GDAL and QGIS read in every command's GeoJSON, and changes no
// coordinate; what it writes, cover reads back.
TEST(GisOutput, CrsMemberInEveryCollection)
{
    const std::vector<std::vector<std::string>> commands = {
        {"cell", "--format=geojson", "53394611"},
        {"cover", "--format=geojson", "--level=3", "--bbox=35.5,139.75,35.51,139.77"},
        {"parent", "--format=geojson", "53394611"},
        {"children", "--format=geojson", "--level=3", "533946005"},
        {"neighbours", "--format=geojson", "53394611"},
        {"count", "--format=geojson", "--level=3", "--decimal", "p.csv"},
    };
    const std::pair<const char*, const char*> names[] = {
        {"EPSG:6668", "urn:ogc:def:crs:EPSG::6668"},
        {"EPSG:4326", "urn:ogc:def:crs:EPSG::4326"},
        {"epsg:4612", "urn:ogc:def:crs:EPSG::4612"},
        {"CRS84", "urn:ogc:def:crs:OGC:1.3:CRS84"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        MemoryIo io;
        io.files["p.csv"] = "35.681236,139.767125\n";
        ASSERT_EQ(io.run(command), 0) << io.err;
        const std::string plain = io.out;
        ASSERT_EQ(plain.rfind("{\"type\":\"FeatureCollection\",\"features\":[", 0), 0u);
        for (const auto& [option, urn] : names) {
            std::vector<std::string> args = command;
            args.push_back(std::string("--crs=") + option);
            ASSERT_EQ(io.run(args), 0) << io.err;
            const std::string member =
                std::string("\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"") + urn + "\"}},";
            EXPECT_EQ(io.out, std::string("{\"type\":\"FeatureCollection\",") + member + plain.substr(28));
        }
    }
    MemoryIo io;
    ASSERT_EQ(io.run({"cover", "--format=geojson", "--level=4", "--bbox=35.5,139.75,35.51,139.77", "--crs=EPSG:6668",
                      "-o", "c.geojson"}),
              0);
    ASSERT_EQ(io.run({"cover", "--level=4", "--geojson=c.geojson"}), 0) << io.err;
    ASSERT_EQ(io.run({"cover", "--level=4", "--bbox=35.5,139.75,35.51,139.77"}), 0);
    const std::string fromBox = io.out;
    ASSERT_EQ(io.run({"cover", "--level=4", "--geojson=c.geojson"}), 0);
    EXPECT_EQ(io.out, fromBox);

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    const Bad bad[] = {
        {{"cover", "--level=3", "--bbox=35,139,36,140", "--crs=EPSG:6677", "--format=geojson"},
         "--crs is one of EPSG:6668, EPSG:4326, EPSG:4612, CRS84, not EPSG:6677"},
        {{"cover", "--level=3", "--bbox=35,139,36,140", "--crs=EPSG:6668"}, "--crs goes with --format=geojson"},
        {{"cell", "--crs=EPSG:6668", "--format=wkt", "5339"}, "--crs goes with --format=geojson"},
        {{"count", "--level=3", "--crs=EPSG:6668", "p.csv"}, "--crs goes with --format=geojson"},
        {{"convert", "--crs=EPSG:6668", "p.csv"}, "--crs goes with --format=geojson"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.message);
        EXPECT_EQ(io.run(b.args), 2);
        EXPECT_NE(io.err.find(b.message), std::string::npos) << io.err;
    }
}

// The WKT of every command has count's shape: the code, its other columns, the quoted polygon.
TEST(GisOutput, WktRowsHaveCountsShape)
{
    MemoryIo io;
    io.files["p.csv"] = "35.681236,139.767125\n";
    ASSERT_EQ(io.run({"count", "--level=3", "--decimal", "--format=wkt", "p.csv"}), 0);
    const std::vector<std::string> count = lines(io.out);
    ASSERT_EQ(count.size(), 2u);
    ASSERT_EQ(count[1].substr(0, 11), "53394611,1,");
    const std::string row = "53394611," + count[1].substr(11);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"cell", "--format=wkt", "53394611"},
          {"cover", "--format=wkt", "--level=3", "--bbox=35.68,139.7626,35.6801,139.7627"},
          {"parent", "--format=wkt", "--level=3", "53394611234"},
          {"children", "--format=wkt", "--level=3", "5339461"}}) {
        SCOPED_TRACE(args.front());
        ASSERT_EQ(io.run(args), 0) << io.err;
        EXPECT_EQ(lines(io.out).at(0), "code,wkt");
        EXPECT_NE(io.out.find("\n" + row + "\n"), std::string::npos) << io.out;
    }
}

} // namespace
} // namespace mesh::cli::test
