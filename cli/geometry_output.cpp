// Cells as codes, GeoJSON features and WKT polygons.
#include "cli/geometry_output.h"

#include "cli/csv.h"
#include "core/text.h"
#include "cli/io.h"

#include <charconv>

namespace mesh::cli {

namespace {

// Bytes gathered before the buffer goes to the sink. The size is looked at only after a whole cell
// or run, so the buffer can pass this mark by the length of the last one.
constexpr std::size_t kFlushAt = 1 << 20;

} // namespace

// Matches exactly, unlike the crs names below: "WKT" in capitals gives none.
std::optional<GeometryFormat> geometryFormatNamed(std::string_view name)
{
    if (name == "codes")
        return GeometryFormat::Codes;
    if (name == "geojson")
        return GeometryFormat::Geojson;
    if (name == "wkt")
        return GeometryFormat::Wkt;
    return std::nullopt;
}

std::optional<GeojsonCrs> geojsonCrsNamed(std::string_view name)
{
    // Folds ASCII letters by hand, so the locale has no say: "epsg:6668" is compared as
    // "EPSG:6668".
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper == "CRS84")
        return GeojsonCrs::Crs84;
    if (upper == "EPSG:4326")
        return GeojsonCrs::Epsg4326;
    if (upper == "EPSG:6668")
        return GeojsonCrs::Epsg6668;
    if (upper == "EPSG:4612")
        return GeojsonCrs::Epsg4612;
    return std::nullopt;
}

std::string_view crsUrn(GeojsonCrs crs)
{
    switch (crs) {
    case GeojsonCrs::Crs84: return "urn:ogc:def:crs:OGC:1.3:CRS84";
    case GeojsonCrs::Epsg4326: return "urn:ogc:def:crs:EPSG::4326";
    case GeojsonCrs::Epsg6668: return "urn:ogc:def:crs:EPSG::6668";
    case GeojsonCrs::Epsg4612: return "urn:ogc:def:crs:EPSG::4612";
    }
    // Reached only by a value that is none of the four enumerators.
    return {};
}

FeatureCollectionText::FeatureCollectionText(std::string& out, std::optional<GeojsonCrs> crs) : out_(out)
{
    out_ += "{\"type\":\"FeatureCollection\",";
    if (crs) {
        out_ += "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"";
        out_ += crsUrn(*crs);
        out_ += "\"}},";
    }
    // No line break here: feature() puts one before each feature, so a collection without any
    // closes on this same line.
    out_ += "\"features\":[";
}

const FeatureCollectionText::Frame& FeatureCollectionText::frameOf(Geometry geometry, Order order)
{
    // The comparisons below pick the row (Point 0, Polygon 1) and the column (PropertiesFirst 0,
    // GeometryFirst 1). Each `between` closes the first member and leaves the second open, so the
    // "}}" that feature() adds closes that member and the feature in both orders. Static, because
    // a reference to an entry is returned.
    static constexpr Frame kFrames[2][2] = {
        {{"{\"type\":\"Feature\",\"properties\":{", "},\"geometry\":{\"type\":\"Point\",\"coordinates\":"},
         {"{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":", "},\"properties\":{"}},
        {{"{\"type\":\"Feature\",\"properties\":{", "},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":"},
         {"{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":", "},\"properties\":{"}},
    };
    return kFrames[geometry == Geometry::Polygon][order == Order::GeometryFirst];
}

void FeatureCollectionText::finish()
{
    // Goes by first_ and not by the text, which may have been written out and cleared since the
    // last feature.
    out_ += first_ ? "]}\n" : "\n]}\n";
}

void appendShortest(std::string& out, double value)
{
    // to_chars without a format is the shortest text that reads back to the same double; the
    // fixed form keeps "1e+02" away from positions, whose magnitudes lie between 1 and 1000.
    char buf[64];
    // For such magnitudes the text is at most 17 significant digits with a sign, a point and
    // perhaps a leading zero, well within 64 bytes. The locale is not consulted, so the decimal
    // point is never a comma.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    out.append(buf, r.ptr);
}

namespace {

template <typename Corner>
void corners(const grid::Cell& cell, Corner corner)
{
    const grid::DegreeBounds b = grid::degreeBoundsOf(cell);
    // The last call repeats the first one's doubles, so the ring closes on identical text. The
    // flag is true for the opening corner only, which tells the callers where no separator goes.
    corner(b.west, b.south, true);
    corner(b.east, b.south, false);
    corner(b.east, b.north, false);
    corner(b.west, b.north, false);
    corner(b.west, b.south, false);
}

} // namespace

void appendGeojsonRing(std::string& out, const grid::Cell& cell)
{
    // One ring only: the array of rings that a Polygon's coordinates need is bracketed by the
    // caller, as CellWriter::cell does.
    out += '[';
    corners(cell, [&out](double lon, double lat, bool first) {
        if (!first)
            out += ',';
        out += '[';
        appendShortest(out, lon);
        out += ',';
        appendShortest(out, lat);
        out += ']';
    });
    out += ']';
}

void appendWktPolygon(std::string& out, const grid::Cell& cell)
{
    out += "POLYGON((";
    corners(cell, [&out](double lon, double lat, bool first) {
        if (!first)
            out += ", ";
        appendShortest(out, lon);
        out += ' ';
        appendShortest(out, lat);
    });
    out += "))";
}

CellWriter::CellWriter(ByteSink& sink, GeometryFormat format, const CellLayout& layout)
    : sink_(sink), format_(format), label_(layout.label)
{
    // Headers and the collection's opening go into the buffer at once, so they are written even
    // when no cell follows. Codes without a label have no header line.
    switch (format_) {
    case GeometryFormat::Codes:
        if (label_) {
            appendField(buffer_, label_->codesTitles[0], ',');
            buffer_ += ',';
            appendField(buffer_, label_->codesTitles[1], ',');
            buffer_ += '\n';
        }
        break;
    case GeometryFormat::Wkt:
        buffer_ = "code,";
        if (label_) {
            appendField(buffer_, label_->name, ',');
            buffer_ += ',';
        }
        buffer_ += "wkt\n";
        break;
    case GeometryFormat::Geojson:
        // The collection keeps a reference to buffer_, which therefore may be cleared but not
        // replaced by another string.
        collection_.emplace(buffer_, layout.crs);
        break;
    }
}

void CellWriter::setLabel(std::string_view text, std::string_view json)
{
    // The text is quoted as a CSV field when written, but the JSON goes into the features
    // untouched, so it must already be a complete JSON value.
    labelText_ = text;
    labelJson_ = json;
}

void CellWriter::cell(const grid::Cell& c, std::string_view properties)
{
    switch (format_) {
    case GeometryFormat::Codes:
        // With labelFirst, the cell 533946 labelled 53394611 gives "53394611,533946"; without it,
        // "533946,53394611".
        if (label_ && label_->labelFirst) {
            appendField(buffer_, labelText_, ',');
            buffer_ += ',';
        }
        grid::appendCode(buffer_, c);
        if (label_ && !label_->labelFirst) {
            buffer_ += ',';
            appendField(buffer_, labelText_, ',');
        }
        buffer_ += '\n';
        break;
    case GeometryFormat::Wkt:
        // The shape of count --format=wkt: the code, the other columns, the polygon quoted (it
        // holds commas).
        grid::appendCode(buffer_, c);
        buffer_ += ',';
        if (label_) {
            appendField(buffer_, labelText_, ',');
            buffer_ += ',';
        }
        buffer_ += "\"";
        appendWktPolygon(buffer_, c);
        buffer_ += "\"\n";
        break;
    case GeometryFormat::Geojson:
        collection_->feature(
            FeatureCollectionText::Geometry::Polygon,
            [&] {
                buffer_ += "\"code\":\"";
                grid::appendCode(buffer_, c);
                buffer_ += "\",\"level\":\"";
                buffer_ += grid::levelKey(c.level);
                buffer_ += '"';
                if (label_) {
                    buffer_ += ',';
                    appendJsonString(buffer_, label_->name);
                    buffer_ += ':';
                    buffer_ += labelJson_;
                }
                if (!properties.empty()) {
                    buffer_ += ',';
                    buffer_ += properties;
                }
            },
            [&] {
                buffer_ += '[';
                appendGeojsonRing(buffer_, c);
                buffer_ += ']';
            });
        break;
    }
    flushIfFull();
}

void CellWriter::run(std::int64_t row, std::int64_t column0, std::int64_t column1)
{
    // Only bare codes can be stepped digit by digit; polygons and labelled lines go through
    // cell(). column1 is exclusive. The path below writes the first code before comparing the
    // columns, so it needs a run of at least one cell.
    if (format_ != GeometryFormat::Codes || label_) {
        for (std::int64_t c = column0; c < column1; ++c)
            cell({level_, row, c});
        return;
    }
    // Cells of a run share every digit but the last few: write the first code once and step its
    // column digits (a run never leaves the smallest digit group it starts in).
    const grid::Cell first{level_, row, column0};
    // Room for the whole run first: the copies below read from the buffer itself.
    buffer_.reserve(buffer_.size() + static_cast<std::size_t>(column1 - column0) * 13);
    const std::size_t at = buffer_.size();
    grid::appendCode(buffer_, first);
    buffer_ += '\n';
    // The line break is counted: 53394611 gives 9.
    const std::size_t length = buffer_.size() - at;
    for (std::int64_t c = column0 + 1; c < column1; ++c) {
        switch (level_) {
        case grid::Level::Standard:
        case grid::Level::Second:
        case grid::Level::Twofold: {
            buffer_.append(buffer_, buffer_.size() - length, length);
            // The column digit: 8th of a third-level code, 6th of a second-level one, 8th (even
            // digits, step 2) of a 2× code.
            const std::size_t digit = level_ == grid::Level::Second ? 5 : 7;
            // Steps the digit in the line just copied: 53394611 becomes 53394612 at index 7, a
            // second-level 533946 becomes 533947 at index 5. Nothing is carried to the digit
            // before it, which is why a run must stay within its group.
            buffer_[buffer_.size() - length + digit] += level_ == grid::Level::Twofold ? 2 : 1;
            break;
        }
        default:
            // The remaining levels have each code built anew from its row and column.
            grid::appendCode(buffer_, {level_, row, c});
            buffer_ += '\n';
            break;
        }
    }
    flushIfFull();
}

void CellWriter::flushIfFull()
{
    if (buffer_.size() >= kFlushAt) {
        sink_.write(buffer_);
        buffer_.clear();
    }
}

void CellWriter::finish()
{
    // The closing brackets must enter the buffer before this last write. Committing the sink is
    // left to the caller.
    if (collection_)
        collection_->finish();
    sink_.write(buffer_);
    buffer_.clear();
}

} // namespace mesh::cli
