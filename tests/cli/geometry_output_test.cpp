// The GeoJSON frame that cells, convert's points and dissolve's polygons share: the collection's
// opening and closing, and each feature's members in their order.
#include "cli/geometry_output.h"

#include <gtest/gtest.h>

namespace mesh::cli {
namespace {

// Drives FeatureCollectionText with hand-made features and compares the whole text, byte for byte,
// with literals. A helper plays the writer: it passes callbacks that append each feature's members
// to the same buffer the frame goes into, and empties that buffer after each feature. A table of
// cases runs through the helper, while a last test calls the class directly to check its empty
// state.
struct Feature {
    FeatureCollectionText::Geometry geometry;
    // The bare members without their braces, so an empty view gives {}; coordinates, in contrast,
    // carry their own brackets.
    std::string_view properties;
    std::string_view coordinates;
    // The default lets a case leave out its fourth value; only geometry-first features name it.
    FeatureCollectionText::Order order = FeatureCollectionText::Order::PropertiesFirst;
};

// The whole text, written out (and the buffer cleared) after every feature as the writers do
// when their buffer fills.
std::string collection(std::optional<GeojsonCrs> crs, const std::vector<Feature>& features)
{
    std::string written;
    std::string out;
    // The text goes on appending to out after construction, so out is declared first and outlives
    // it.
    FeatureCollectionText text(out, crs);
    for (const Feature& f : features) {
        // Each callback must run exactly where its member belongs, since it appends straight into
        // out between pieces of the frame.
        text.feature(f.geometry, [&] { out += f.properties; }, [&] { out += f.coordinates; }, f.order);
        written += out;
        // With the buffer emptied here, the comma before a second feature cannot depend on what
        // out still holds.
        out.clear();
    }
    text.finish();
    // The closing is still in out; with no feature, written is empty and out is the whole text.
    return written + out;
}

TEST(FeatureCollectionText, FramesEachFeatureAroundItsMembers)
{
    using Order = FeatureCollectionText::Order;
    constexpr auto kPoint = FeatureCollectionText::Geometry::Point;
    constexpr auto kPolygon = FeatureCollectionText::Geometry::Polygon;
    struct Case {
        const char* what;
        std::optional<GeojsonCrs> crs;
        std::vector<Feature> features;
        std::string expected;
    };
    // The line break follows the opening bracket only when a feature comes: none gives []}, one
    // gives [, a line break, the feature, a line break and ]}.
    const Case cases[] = {
        {"no feature: the brackets on the opening's line", std::nullopt, {},
         "{\"type\":\"FeatureCollection\",\"features\":[]}\n"},
        {"a crs member names the system", GeojsonCrs::Epsg6668, {},
         "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":"
         "\"urn:ogc:def:crs:EPSG::6668\"}},\"features\":[]}\n"},
        {"a polygon with its properties first", std::nullopt, {{kPolygon, "\"code\":\"5339\"", "[[[1,2]]]"}},
         "{\"type\":\"FeatureCollection\",\"features\":[\n"
         "{\"type\":\"Feature\",\"properties\":{\"code\":\"5339\"},\"geometry\":{\"type\":\"Polygon\","
         "\"coordinates\":[[[1,2]]]}}\n]}\n"},
        {"a point with its properties first, a polygon with its geometry first", std::nullopt,
         {{kPoint, "", "[1,2]"}, {kPolygon, "\"b\":null", "[]", Order::GeometryFirst}},
         "{\"type\":\"FeatureCollection\",\"features\":[\n"
         "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}},\n"
         "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[]},\"properties\":{\"b\":null}}\n"
         "]}\n"},
        {"a point with its geometry first, then empty properties; a feature a line", GeojsonCrs::Crs84,
         {{kPoint, "\"a\":1", "[139.7,35.6]", Order::GeometryFirst}, {kPolygon, "", "[]"}},
         "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":"
         "\"urn:ogc:def:crs:OGC:1.3:CRS84\"}},\"features\":[\n"
         "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[139.7,35.6]},"
         "\"properties\":{\"a\":1}},\n"
         "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[]}}\n]}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT, so one failing case does not hide the rest.
        EXPECT_EQ(collection(c.crs, c.features), c.expected);
    }
}

TEST(FeatureCollectionText, EmptyUntilTheFirstFeature)
{
    std::string out;
    FeatureCollectionText text(out, std::nullopt);
    EXPECT_TRUE(text.empty());
    // A feature with no properties still counts: the first callback appends nothing, yet empty()
    // turns false.
    text.feature(FeatureCollectionText::Geometry::Point, [] {}, [&] { out += "[0,0]"; });
    EXPECT_FALSE(text.empty());
}

} // namespace
} // namespace mesh::cli
