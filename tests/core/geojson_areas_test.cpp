// What the GeoJSON area reader refuses: each kind of mistake one fault of the model's table, with
// the value its words quote and the line it lies on.
#include "core/geojson_areas.h"

#include <gtest/gtest.h>

#include <string>

namespace mesh::grid {
namespace {

std::string polygon(const std::string& rings)
{
    return R"({"type":"Polygon","coordinates":)" + rings + "}";
}

// What a GeoJSON reader of 64-bit integers and doubles keeps as the same number.
TEST(GeojsonAreas, ANumberIsKeptWhenIntegersOrDoublesHoldIt)
{
    for (const char* kept : {"0", "-7", "9223372036854775807", "-9223372036854775808", "0.1", "0.10", "1.5e3", "1e5",
                             "139.767125", "1e308", "5e-324", "9007199254740992.0"})
        EXPECT_TRUE(keepsJsonNumber(kept)) << kept;
    // 9007199254740993 fits 64 bits as a whole number, but not a double once it is written with a
    // point; 2^63 + 1 fits neither (2^63 itself is a double).
    for (const char* lost : {"9223372036854775809", "12345678901234567890123", "1e400", "-1e400", "1e-400",
                             "3.14159265358979323846", "9007199254740993.0", "01", "1.", "", "x"})
        EXPECT_FALSE(keepsJsonNumber(lost)) << "[" << lost << "]";
}

TEST(GeojsonAreas, EachMistakeIsOneFaultAtItsLine)
{
    struct Case {
        std::string text;
        std::string_view fault; // its name
        std::size_t line;
        std::string value;
        bool reproject; // the model says to transform the file to longitude and latitude
    };
    const std::string square = "[[139,35],[140,35],[140,36],[139,35]]";
    const Case cases[] = {
        // The JSON text. The line is where the reader stood when it gave up.
        {"{\"type\":\"Polygon\"}\n{}", "JsonTrailingText", 2, "", false},
        {"[1,\n2 3]", "JsonCharacterExpected", 2, ",", false},
        {R"({"type" "Polygon"})", "JsonCharacterExpected", 1, ":", false},
        {std::string(200, '['), "JsonDepth", 1, "", false},
        {"[1,\n", "JsonTextEnds", 2, "", false},
        {"{\n1:2}", "JsonMemberName", 2, "", false},
        {"[\ntrue, nil]", "JsonValue", 2, "", false},
        // A line break in a string is not counted: the string began on line 1.
        {"{\"type\":\"Poly\ngon\"}", "JsonStringLineBreak", 1, "", false},
        {"{\"type\":\n\"Polygon}", "JsonStringOpen", 2, "", false},
        // The GeoJSON objects. The line is where the object at fault begins.
        {"\n\n[]", "GeojsonObject", 3, "", false},
        {R"({"type":1})", "GeojsonTypeMissing", 1, "", false},
        {R"({"type":"FeatureCollection","features":{}})", "GeojsonFeaturesMissing", 1, "", false},
        {"{\"type\":\"FeatureCollection\",\"features\":[\n" + polygon("[" + square + "]") + "]}",
         "GeojsonFeatureExpected", 2, "", false},
        {R"({"type":"Feature","properties":{}})", "GeojsonGeometryMissing", 1, "", false},
        {"{\"type\":\"Feature\",\"geometry\":\n[]}", "GeojsonGeometryTypeMissing", 2, "", false},
        {R"({"type":"GeometryCollection","geometries":null})", "GeojsonGeometriesMissing", 1, "", false},
        {R"({"type":"MultiPolygon","coordinates":{}})", "GeojsonCoordinatesMissing", 1, "MultiPolygon", false},
        {"{\"type\":\"MultiPolygon\",\"coordinates\":[[" + square + "],\n{}]}", "GeojsonPolygonArray", 2, "", false},
        {polygon("[\n[[139,35],[140,35],[139,35]]]"), "GeojsonRingShort", 2, "", false},
        {polygon("[[[139,35],[140,35],\n[140,\"36\"],[139,35]]]"), "GeojsonPosition", 2, "", false},
        {polygon("[[[139,35],[140,35],[140],[139,35]]]"), "GeojsonPosition", 1, "", false},
        {polygon("[]"), "GeojsonRingsMissing", 1, "", false},
        {"{\"type\":\"Feature\",\n\"crs\":{\"type\":\"link\",\"properties\":{\"href\":\"a.prj\"}},\"geometry\":null}",
         "GeojsonCrsForm", 2, "", true},
        {R"({"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"EPSG:6677"}},"features":[]})",
         "GeojsonCrs", 1, "EPSG:6677", true},
        // The faults every surface shares: no area, no number, no degrees.
        {R"({"type":"GeometryCollection","geometries":[{"type":"LineString","coordinates":[[139,35],[140,36]]}]})",
         "GeometryType", 1, "LineString", false},
        {polygon("[[[139,35],[140,35],[140,3-6],[139,35]]]"), "NumberSyntax", 1, "3-6", false},
        {polygon("[[[139,35],[140,35],\n[140,-35000.25],[139,35]]]"), "NotDegrees", 2, "-35000.25", true},
        {polygon("[[[139,35],[140,35],\n[140,35." + std::string(10001, '3') + "],[139,35]]]"), "DigitsTooMany", 2,
         "35." + std::string(10001, '3'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GeojsonAreas areas = readGeojsonAreas(c.text);
        EXPECT_EQ(faultName(areas.refusal.fault.fault), c.fault);
        EXPECT_EQ(areas.line, c.line);
        EXPECT_EQ(areas.refusal.value, c.value);
        EXPECT_EQ(faultHint(areas.refusal.fault.fault, Language::English).empty(), !c.reproject);
        EXPECT_TRUE(areas.polygons.empty() && areas.features.empty());
        EXPECT_NE(areas.describe(Language::Japanese), "");
    }

    const GeojsonAreas read =
        readGeojsonAreas("{\"type\":\"Feature\",\"geometry\":" + polygon("[" + square + "]") + "}");
    EXPECT_FALSE(read.refusal);
    EXPECT_EQ(read.line, 0u);
    EXPECT_EQ(read.polygons.size(), 1u);
    EXPECT_EQ(read.describe(Language::English), "");
}

// A position beyond degrees is told with the position it lies in, and with the question of the
// order when the two numbers taken the other way round would pass.
TEST(GeojsonAreas, APositionBeyondDegreesIsToldWithThePosition)
{
    const GeojsonAreas metres = readGeojsonAreas(polygon("[[[-12000.5,-35000.25],[1,2],[3,4],[-12000.5,-35000.25]]]"));
    EXPECT_EQ(metres.describe(Language::English),
              "the coordinate -12000.5 is no longitude or latitude in degrees (the position [-12000.5, -35000.25])");
    EXPECT_EQ(metres.describe(Language::Japanese),
              "座標 -12000.5 は経度・緯度 (度) ではありません (位置 [-12000.5, -35000.25])");
    const GeojsonAreas swapped = readGeojsonAreas(polygon("[[[35.5,139.5],[35.5,140],[36,140],[35.5,139.5]]]"));
    EXPECT_EQ(swapped.refusal.fault.axis, Axis::Latitude);
    EXPECT_EQ(swapped.describe(Language::English),
              "the coordinate 139.5 is no longitude or latitude in degrees (the "
              "position [35.5, 139.5]; are they in the order latitude, longitude?)");
    EXPECT_EQ(swapped.describe(Language::Japanese),
              "座標 139.5 は経度・緯度 (度) ではありません (位置 [35.5, "
              "139.5]。緯度, 経度の順になっていませんか)");
}

} // namespace
} // namespace mesh::grid
