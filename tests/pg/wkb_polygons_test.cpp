// The binary-geometry reader of the polygon cover and the point code: exact coordinates, and
// nothing read past the bytes given or believed from a count; and the SQL layer's codes of
// points and position texts, each fault told apart.
#include "pg/mesh_sql.h"
#include "core/wkb_geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using mesh::exact::valueOf;
using mesh::wkb::readWkbPolygons;

// Writes well-known binary in either byte order.
class Wkb {
public:
    explicit Wkb(bool little = true) : little_(little) {}
    // The byte-order mark of a geometry: 1 announces little-endian, 0 big-endian. It describes the
    // numbers that follow and must therefore agree with the order put() uses.
    Wkb& order() { bytes.push_back(little_ ? 1 : 0); return *this; }
    Wkb& u32(std::uint32_t v) { return put(v, 4); }
    // The bit pattern goes through put() as an integer, so a double gets the same byte order as
    // the counts.
    Wkb& f64(double v) { return put(std::bit_cast<std::uint64_t>(v), 8); }
    Wkb& point(double x, double y) { return f64(x).f64(y); }
    // A closed square ring with its point count.
    Wkb& square(double x0, double y0, double x1, double y1)
    {
        // Five points for four corners, because a WKB ring repeats its first point at the end. x
        // is the longitude and y the latitude.
        return u32(5).point(x0, y0).point(x1, y0).point(x1, y1).point(x0, y1).point(x0, y0);
    }
    // Open to the tests, which append single bytes or a whole second geometry to build input that
    // the methods above would not write.
    std::vector<unsigned char> bytes;

private:
    Wkb& put(std::uint64_t v, int n)
    {
        // Takes the low n bytes of v. For n = 4 the shifts run 0, 8, 16, 24 in little-endian and
        // 24, 16, 8, 0 in big-endian, so 3 becomes 03 00 00 00 or 00 00 00 03.
        for (int i = 0; i < n; ++i) {
            const int shift = little_ ? 8 * i : 8 * (n - 1 - i);
            bytes.push_back(static_cast<unsigned char>(v >> shift));
        }
        return *this;
    }
    // Fixed for the life of the writer; a geometry of mixed byte order is put together from two
    // writers.
    bool little_;
};

// Every finite double is a whole number times a power of two and so has a finite decimal
// expansion. The texts are that whole expansion, not the shortest one that reads back as the same
// double.
TEST(ExactDecimal, IsTheDoublesExactValue)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.5, "-0.5"},
        {139.5, "139.5"},
        // 35.675 = 4281/120 has no double; the nearest lies 2.84e-15 below it.
        {35.675, "35.6749999999999971578290569595992565155029296875"},
        {std::ldexp(1.0, 60), "1152921504606846976"},
        {-std::ldexp(3.0, -3), "-0.375"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(valueOf(c.value).text(), c.text);
    }
    // The smallest subnormal, 2^-1074, needs 1074 decimal places and ends in 5.
    const std::string tiny = valueOf(std::numeric_limits<double>::denorm_min()).text();
    // Two characters for "0." and then the 1074 decimal places. 2^-1074 equals 5^1074 / 10^1074,
    // and a power of 5 ends in 5.
    EXPECT_EQ(tiny.size(), 2 + 1074u);
    EXPECT_EQ(tiny.back(), '5');
}

TEST(WkbPolygons, ReadsPolygonWithHoleInBothByteOrders)
{
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        Wkb wkb(little);
        // Type 3 is a polygon, and the 2 after it is its ring count: the outer ring first, then
        // the hole.
        wkb.order().u32(3).u32(2).square(139, 35, 140, 36).square(139.25, 35.25, 139.5, 35.5);
        const auto polygons = readWkbPolygons(wkb.bytes.data(), wkb.bytes.size());
        ASSERT_TRUE(polygons);
        ASSERT_EQ(polygons->size(), 1u);
        const auto& rings = polygons->front();
        ASSERT_EQ(rings.size(), 2u);
        // The closing point is kept, so a square has five points and not four.
        ASSERT_EQ(rings[1].size(), 5u);
        // Point 1 of a square is its (x1, y0) corner. With 140 and 35 expected, swapped axes would
        // show at once.
        EXPECT_EQ(rings[0][1].longitude.text(), "140");
        EXPECT_EQ(rings[0][1].latitude.text(), "35");
        EXPECT_EQ(rings[1][2].longitude.text(), "139.5");
        EXPECT_EQ(rings[1][2].latitude.text(), "35.5");
    }
}

TEST(WkbPolygons, ReadsMultiPolygonWhoseMembersHaveTheirOwnByteOrder)
{
    Wkb wkb;
    // Type 6 is a multipolygon, here with two members. Each member is a complete geometry with its
    // own order byte and type.
    wkb.order().u32(6).u32(2);
    wkb.order().u32(3).u32(1).square(139, 35, 140, 36);
    // The reader has to take the byte order anew for each member: read in the order of the outer
    // header, this member's type 3 would become 0x03000000.
    Wkb big(false);
    big.order().u32(3).u32(1).square(141, 37, 142, 38);
    wkb.bytes.insert(wkb.bytes.end(), big.bytes.begin(), big.bytes.end());
    const auto polygons = readWkbPolygons(wkb.bytes.data(), wkb.bytes.size());
    ASSERT_TRUE(polygons);
    ASSERT_EQ(polygons->size(), 2u);
    // Second polygon, outer ring, third point: the (x1, y1) corner at 142, 38.
    EXPECT_EQ((*polygons)[1][0][2].longitude.text(), "142");
}

// An empty geometry is a valid answer and not a refusal, so the optional holds a value in both
// cases. A polygon without rings still counts as one polygon, whereas a multipolygon without
// members gives an empty list.
TEST(WkbPolygons, EmptyGeometriesHaveNoArea)
{
    Wkb polygon;
    polygon.order().u32(3).u32(0);
    const auto none = readWkbPolygons(polygon.bytes.data(), polygon.bytes.size());
    ASSERT_TRUE(none);
    ASSERT_EQ(none->size(), 1u);
    EXPECT_TRUE(none->front().empty());
    Wkb multi;
    multi.order().u32(6).u32(0);
    const auto empty = readWkbPolygons(multi.bytes.data(), multi.bytes.size());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(WkbPolygons, EveryCutShortCopyIsRefused)
{
    Wkb wkb;
    wkb.order().u32(6).u32(1).order().u32(3).u32(2).square(139, 35, 140, 36).square(139.25, 35.25, 139.5, 35.5);
    ASSERT_TRUE(readWkbPolygons(wkb.bytes.data(), wkb.bytes.size()));
    // The whole geometry has 186 bytes: 9 for each of the two headers with their counts and 84 for
    // each ring. The cuts run from 0 to 185 bytes and so end inside each kind of field as well as
    // between two fields.
    for (std::size_t size = 0; size < wkb.bytes.size(); ++size) {
        SCOPED_TRACE(size);
        // A copy of exactly `size` bytes, so that a read past its end is one the sanitizers see.
        const std::vector<unsigned char> cut(wkb.bytes.begin(), wkb.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        // At size 0 the vector may hand over a null pointer, so the length has to be checked
        // before the first byte is read.
        EXPECT_FALSE(readWkbPolygons(cut.data(), cut.size()));
    }
}

TEST(WkbPolygons, RefusesWhatIsNoFinitePolygon)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // The counts far beyond the bytes must be held against what is left before memory is reserved
    // or a size is multiplied out: 0x10000000 points of 16 bytes make 2^32 bytes, which is 0 in
    // 32-bit arithmetic. A byte left over is refused too, so the geometry has to end exactly where
    // the input does.
    const Case cases[] = {
        {"a point", Wkb().order().u32(1).point(139, 35).bytes},
        {"a polygon with Z (ISO type 1003)", Wkb().order().u32(1003).u32(0).bytes},
        {"a polygon with an SRID flag (EWKB)", Wkb().order().u32(0x20000003).u32(0).bytes},
        {"a byte order other than 0 and 1", [] { Wkb w; w.bytes.push_back(2); w.u32(3).u32(0); return w.bytes; }()},
        {"a byte left over", [] { Wkb w; w.order().u32(3).u32(0); w.bytes.push_back(0); return w.bytes; }()},
        {"a ring count far beyond the bytes", Wkb().order().u32(3).u32(0xFFFFFFFF).u32(0).bytes},
        {"a point count far beyond the bytes", Wkb().order().u32(3).u32(1).u32(0x10000000).point(1, 2).bytes},
        {"a polygon count far beyond the bytes", Wkb().order().u32(6).u32(0xFFFFFFFF).bytes},
        {"a multipolygon member that is a point", Wkb().order().u32(6).u32(1).order().u32(1).point(1, 2).bytes},
        {"a NaN coordinate", Wkb().order().u32(3).u32(1).u32(1).point(nan, 35).bytes},
        {"an infinite coordinate", Wkb().order().u32(3).u32(1).u32(1).point(139, -infinity).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readWkbPolygons(c.bytes.data(), c.bytes.size()));
    }
}

} // namespace

namespace {

using mesh::Fault;
using mesh::sql::Local;

// The point codes of the SQL layer: a point of any byte order is coded on its doubles; another
// type, the empty point, a NaN and a latitude beyond the poles are told apart.
TEST(PointCode, TellsEveryKindOfPoint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // No row sets both fault and local: fault holds the model's refusals, local those of the SQL
    // layer itself, and a code comes back when both are None. Latitude 90 is still a place, merely
    // outside the area, while the very next double above it is a LatitudeRange fault, so the limit
    // allows no rounding.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        Fault fault;
        Local local;
        const char* code;
    } cases[] = {
        {"little-endian", Wkb().order().u32(1).point(139.767125, 35.681236).bytes, Fault::None, Local::None, "53394611"},
        {"big-endian", Wkb(false).order().u32(1).point(139.767125, 35.681236).bytes, Fault::None, Local::None, "53394611"},
        {"outside the area", Wkb().order().u32(1).point(-74, 40.7).bytes, Fault::OutsideArea, Local::None, ""},
        {"at the pole", Wkb().order().u32(1).point(139, 90).bytes, Fault::OutsideArea, Local::None, ""},
        {"beyond the pole", Wkb().order().u32(1).point(139, std::nextafter(90.0, 91.0)).bytes, Fault::LatitudeRange,
         Local::None, ""},
        {"empty", Wkb().order().u32(1).point(nan, nan).bytes, Fault::None, Local::EmptyPoint, ""},
        {"one NaN", Wkb().order().u32(1).point(139, nan).bytes, Fault::NumberSyntax, Local::None, ""},
        {"a polygon", Wkb().order().u32(3).u32(0).bytes, Fault::None, Local::NotPoint, ""},
        {"cut short", Wkb().order().u32(1).f64(139).bytes, Fault::None, Local::NotPoint, ""},
        {"a byte left over", [] { Wkb w; w.order().u32(1).point(139, 35); w.bytes.push_back(0); return w.bytes; }(),
         Fault::None, Local::NotPoint, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const mesh::sql::PointCodeResult r = mesh::sql::codeOfWkbPoint(c.bytes.data(), c.bytes.size(), "3");
        EXPECT_EQ(r.result.problem.fault, c.fault);
        EXPECT_EQ(r.result.problem.local, c.local);
        // The code comes as characters with a length, so the string is built from both and does
        // not count on a terminating NUL.
        EXPECT_EQ(std::string(r.result.code.text, r.result.code.length), c.code);
    }
    const std::vector<unsigned char> polygon = Wkb().order().u32(6).u32(0).bytes;
    // For a geometry that is no point, the problem's at carries the WKB type that was found, here
    // 6, and wkbTypeName turns it into a word for the message.
    const mesh::sql::PointCodeResult multi = mesh::sql::codeOfWkbPoint(polygon.data(), polygon.size(), "3");
    EXPECT_STREQ(mesh::sql::wkbTypeName(static_cast<std::uint32_t>(multi.result.problem.at)), "MULTIPOLYGON");
    // Numbers without a name give a null pointer, which a caller has to check before it prints the
    // name.
    EXPECT_EQ(mesh::sql::wkbTypeName(14), nullptr);
    EXPECT_EQ(mesh::sql::wkbTypeName(1003), nullptr);
    const std::vector<unsigned char> point = Wkb().order().u32(1).point(139.7, 35.6).bytes;
    // The point itself is good, so the fault can come from the level text alone.
    EXPECT_EQ(mesh::sql::codeOfWkbPoint(point.data(), point.size(), "7").result.problem.fault, Fault::LevelUnknown);
}

// Position texts through the coordinate reader: its fault and the side it is on, or the code;
// the model's words written into the problem.
TEST(TextCode, ReadsWhatTheReaderReads)
{
    // item is 0 for the latitude and 1 for the longitude, and stays 0 when there is no fault.
    // 35.675 and 139.7625 are exactly the south-west corner of 53394611. The double nearest 35.675
    // lies just below that edge, so a text rounded to a double first would fall into the cell to
    // the south.
    const struct {
        const char* lat;
        const char* lon;
        Fault fault;
        std::size_t item;
        const char* code;
    } cases[] = {
        {"35°40'52.45\"", "１３９．７６７１２５", Fault::None, 0, "53394611"},
        {"35.675", "139.7625", Fault::None, 0, "53394611"},
        {"66°40'", "139", Fault::OutsideArea, 0, ""},
        {"90°0'0.01\"", "139", Fault::LatitudeRange, 0, ""},
        {"35°60'", "139", Fault::MinutesRange, 0, ""},
        {"35", "", Fault::PositionEmpty, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        const mesh::sql::CodeResult r = mesh::sql::codeOfTexts(c.lat, c.lon, "3");
        EXPECT_EQ(r.problem.fault, c.fault);
        EXPECT_EQ(r.problem.item, c.item);
        EXPECT_EQ(std::string(r.code.text, r.code.length), c.code);
    }
    EXPECT_STREQ(mesh::sql::codeOfTexts("35°60'", "139", "3").problem.description,
                 "the position \"35°60'\" has minutes of 60 or more");
    EXPECT_STREQ(mesh::sql::codeOfDecimal("90.5", "139", "3").problem.description, "the latitude 90.5 is beyond ±90°");
    // The pole itself is a valid latitude, so -90 gets the fault of a place outside the area and
    // not that of the range.
    EXPECT_EQ(mesh::sql::codeOfDecimal("-90", "139", "3").problem.fault, Fault::OutsideArea);
    // A longitude far too large for any integer type must still end in a plain refusal, so it
    // cannot be converted to an integer unchecked.
    EXPECT_EQ(mesh::sql::codeOfDegrees(35, 1e300, "3").problem.fault, Fault::OutsideArea);
    EXPECT_STREQ(mesh::sql::codeOfDegrees(-95, 139, "3").problem.description, "the latitude -95 is beyond ±90°");
}

// The position of two texts for a point: the doubles nearest the exact angles; a place outside
// the coded area is still one, a latitude beyond the poles is none.
TEST(TextPosition, GivesTheNearestDoubles)
{
    const mesh::sql::PointResult p = mesh::sql::positionOfTexts("35°40'52.45\"", "１３９．７６７１２５");
    EXPECT_EQ(p.problem.fault, Fault::None);
    // Compared without a tolerance: 35 + 40/60 + 52.45/3600 has no end in decimals, and the result
    // must be the one double nearest to it.
    EXPECT_EQ(p.latitude, 35.681236111111111);
    EXPECT_EQ(p.longitude, 139.767125);
    const mesh::sql::PointResult west = mesh::sql::positionOfTexts("40.7", "-74");
    EXPECT_EQ(west.problem.fault, Fault::None);
    EXPECT_EQ(west.longitude, -74.0);
    EXPECT_EQ(mesh::sql::positionOfTexts("95", "139").problem.fault, Fault::LatitudeRange);
    // The latitude is good, so item 1 points at the longitude.
    EXPECT_EQ(mesh::sql::positionOfTexts("35", "139°60'").problem.item, 1u);
}

// Reports a lack of memory by a null pointer instead of an exception. The second parameter is the
// caller's context, which is unused here and passed as nullptr below.
void* allocateNew(std::size_t bytes, void*) noexcept { return ::operator new(bytes, std::nothrow); }

// Areas the command line refuses are refused here with the same fault and words, before any cell
// is counted: a box in the wrong order or range, polygons in metres or latitude first.
TEST(CheckedArea, RefusesWhatMeshcodeRefuses)
{
    // swapped is true where the box fails as given but would pass with latitude and longitude
    // exchanged: 139.5, 35.5, 140, 36 becomes 35.5, 139.5, 36, 140. The box at latitude 95 stays
    // false, since its exchanged form would have the latitude 139.
    const struct {
        const char* what;
        const char* south;
        const char* west;
        const char* north;
        const char* east;
        Fault fault;
        bool swapped;
    } boxes[] = {
        {"longitude first", "139.5", "35.5", "140", "36", Fault::LatitudeRange, true},
        {"south above north", "36", "139.5", "35.5", "140", Fault::BoxSouthNorth, false},
        {"west east of east", "35.5", "140", "36", "139.5", Fault::BoxWestEast, false},
        {"beyond the pole", "95", "139", "96", "140", Fault::LatitudeRange, false},
        {"no longitude", "35", "400", "36", "401", Fault::LongitudeRange, false},
        {"wholly outside", "-10", "0", "-5", "10", Fault::AreaOutside, false},
        {"not a number", "35", "x", "36", "140", Fault::NumberSyntax, false},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.what);
        const mesh::sql::CodeList list =
            mesh::sql::coverBox(b.south, b.west, b.north, b.east, "3", 1000, allocateNew, nullptr);
        EXPECT_EQ(list.problem.fault, b.fault);
        EXPECT_EQ(list.problem.swappedPasses, b.swapped);
        // A refused area leaves an empty list together with its description, so a caller has to
        // look at the problem to tell it from an area without cells.
        EXPECT_EQ(list.count, 0u);
        EXPECT_STRNE(list.problem.description, "");
    }
    EXPECT_STREQ(mesh::sql::coverBox("36", "139.5", "35.5", "140", "3", 10, allocateNew, nullptr).problem.description,
                 "the south lies north of the north");
    // South and north are equal, so the box covers nothing. That is a valid request with no cells
    // and not a fault.
    const mesh::sql::CodeList flat = mesh::sql::coverBox("35.5", "139.5", "35.5", "140", "3", 10, allocateNew, nullptr);
    EXPECT_FALSE(flat.problem);
    EXPECT_EQ(flat.count, 0u);

    // The first two are well-formed closed rings whose numbers cannot be degrees. In the second,
    // 35.5 would pass as a longitude and it is the 139.5 in the latitude's place that gives it
    // away. The line is well formed too and fails for its type alone.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        Fault fault;
    } areas[] = {
        {"metres", Wkb().order().u32(3).u32(1).u32(4).point(-10000, -10000).point(10000, -10000).point(10000, 10000)
                       .point(-10000, -10000).bytes, Fault::NotDegrees},
        {"latitude first", Wkb().order().u32(3).u32(1).u32(4).point(35.5, 139.5).point(35.5, 140).point(36, 140)
                               .point(35.5, 139.5).bytes, Fault::NotDegrees},
        {"a line", Wkb().order().u32(2).u32(2).point(139, 35).point(140, 36).bytes, Fault::GeometryType},
    };
    for (const auto& a : areas) {
        SCOPED_TRACE(a.what);
        const mesh::sql::CodeList list = mesh::sql::coverWkb(a.bytes.data(), a.bytes.size(), "3", 1000, allocateNew, nullptr);
        EXPECT_EQ(list.problem.fault, a.fault);
        EXPECT_EQ(list.count, 0u);
    }
}

// Steps below 0 are refused; codes as the windows copy them read as their cells everywhere.
TEST(Requests, RefuseNegativeStepsAndReadTheWindowsExtension)
{
    // The ring and the disk are separate entry points, so each has to refuse a negative number by
    // itself.
    for (const auto k : {-1, -5}) {
        const mesh::sql::CodeList ring = mesh::sql::ringOf("5339", k, 1000, allocateNew, nullptr);
        EXPECT_EQ(ring.problem.fault, Fault::StepsNegative);
        EXPECT_EQ(mesh::sql::diskOf("5339", k, 1000, allocateNew, nullptr).problem.fault, Fault::StepsNegative);
    }
    EXPECT_STREQ(mesh::sql::ringOf("5339", -1, 1000, allocateNew, nullptr).problem.description,
                 "the number of steps -1 is below 0");
    for (const char* code : {"53394611.12N", "53394611N", "53394611.", "53394611"}) {
        SCOPED_TRACE(code);
        const mesh::sql::CodeResult level = mesh::sql::levelOf(code);
        EXPECT_EQ(std::string(level.code.text, level.code.length), "3");
        // The southern edge follows from the digits: 53 / 1.5 degrees, plus 4 times 5 minutes,
        // plus 1 times 30 seconds, is 35.675. The extension must not shift it.
        EXPECT_EQ(mesh::sql::boundsOf(code).south, 35.675);
        // The level 2 parent is the first six digits, 533946; a length of 6 shows that nothing of
        // the extension is carried over.
        EXPECT_EQ(mesh::sql::parentOf(code, "2").code.length, 6u);
    }
    // An extension of another form than those above is a fault; it is not dropped in silence to
    // leave a valid code.
    EXPECT_EQ(mesh::sql::levelOf("53394611.1N").problem.fault, Fault::CodeExtension);
    // Four digits are a level 1 cell and six a level 2 cell, and steps are counted between cells
    // of one level.
    EXPECT_EQ(mesh::sql::distance("5339", "533946").problem.fault, Fault::LevelsDiffer);
    // item counts the codes from 0, so 1 names the second one as unreadable.
    EXPECT_EQ(mesh::sql::distance("5339", "53x9").problem.item, 1u);
}

} // namespace
