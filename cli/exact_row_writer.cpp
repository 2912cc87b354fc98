// The added columns of convert --jis as CSV bytes, straight from the exact floors of a position.
#include "cli/exact_row_writer.h"

#include "core/angle_units.h"
#include "core/mesh_levels.h"
#include "core/position_model.h"
#include "core/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace mesh::cli {

namespace {

using units::kHundredthsPerDegree;
using units::kHundredthsPerMinute;
using units::kHundredthsPerSecond;

// The grid's cells in the units of the floors taken: 1/8 rows in hundredths of a second, 1/8
// columns (562.5 hundredths) in half hundredths.
constexpr std::int64_t kHalvesPerDegree = 2 * kHundredthsPerDegree;
constexpr std::int64_t kHundredthsPerEighthRow = kHundredthsPerDegree / units::kEighthRowsPerDegree;
constexpr std::int64_t kHalvesPerEighthColumn = kHalvesPerDegree / units::kEighthColumnsPerDegree;
static_assert(kHundredthsPerEighthRow * units::kEighthRowsPerDegree == kHundredthsPerDegree);
static_assert(kHalvesPerEighthColumn * units::kEighthColumnsPerDegree == kHalvesPerDegree);
constexpr std::int64_t kColumnZero = units::kGridWestDegrees * units::kEighthColumnsPerDegree;

// "00" to "99", two bytes at a time.
constexpr std::array<char, 200> kPairs = [] {
    std::array<char, 200> t{};
    for (std::size_t i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

char* pair(char* p, std::uint32_t v) // 0..99
{
    std::memcpy(p, &kPairs[2 * v], 2);
    return p + 2;
}

template <std::size_t N>
char* put(char* p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}

char* put(char* p, std::string_view s)
{
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// An axis of a shown position, whole hundredths of a second, as its boxes and lines write it:
// "dd°mm'ss" once (the degrees in Width digits, the degree sign in UTF-8), padded so that it is
// copied 16 bytes at once, and the hundredths of a second. 32-bit arithmetic: a shown position
// lies below 200°.
template <int Width>
struct Axis {
    static constexpr std::size_t kSize = Width + 7;
    char text[16] = {};
    std::uint32_t hundredths;
    std::uint32_t degrees, minutes, seconds;

    explicit Axis(std::int64_t h)
    {
        const auto v = static_cast<std::uint32_t>(h);
        constexpr auto kDegree = static_cast<std::uint32_t>(kHundredthsPerDegree);
        constexpr auto kMinute = static_cast<std::uint32_t>(kHundredthsPerMinute);
        constexpr auto kSecond = static_cast<std::uint32_t>(kHundredthsPerSecond);
        degrees = v / kDegree;
        const std::uint32_t inDegree = v - degrees * kDegree;
        minutes = inDegree / kMinute;
        const std::uint32_t inMinute = inDegree - minutes * kMinute;
        seconds = inMinute / kSecond;
        hundredths = inMinute - seconds * kSecond;
        char* p = text;
        std::uint32_t d = degrees;
        if constexpr (Width == 3) {
            *p++ = static_cast<char>('0' + d / 100);
            d %= 100;
        }
        p = put(pair(p, d), "°");
        p = pair(p, minutes);
        *p++ = '\'';
        pair(p, seconds);
    }

    // "dd°mm'ss".
    char* marked(char* p) const
    {
        std::memcpy(p, text, sizeof text);
        return p + kSize;
    }
    // "dd.mmss" of the packed line.
    char* packed(char* p) const
    {
        std::uint32_t d = degrees;
        if constexpr (Width == 3) {
            *p++ = static_cast<char>('0' + d / 100);
            d %= 100;
        }
        p = pair(p, d);
        *p++ = '.';
        return pair(pair(p, minutes), seconds);
    }
    // The box, quoted as appendField quotes it: its closing second mark doubled.
    char* box(char* p) const
    {
        *p++ = '"';
        if constexpr (Width == 2)
            *p++ = ' '; // the latitude box's leading space
        p = marked(p);
        *p++ = '.';
        p = pair(p, hundredths);
        return put(p, "\"\"\"");
    }
};

// floor(angle × perDegree) when the angle's digits fit 64 bits and its exponent is small, so that
// it costs machine arithmetic; false for anything else, which RowConverter takes.
bool smallFloor(const position::Angle& a, std::int64_t perDegree, std::int64_t& out)
{
    const exact::Decimal& s = a.seconds;
    if (!s.digits.toInt64() || s.exponent < -15 || s.exponent > 15)
        return false;
    const auto f = position::floorTimes(a, perDegree).toInt64();
    if (!f)
        return false;
    out = *f;
    return true;
}

// The elevation as the model reads it: none gives 9999, and one to nine digits their value;
// false for any other text, which only the model's number reader knows how to take.
bool wholeMetres(std::string_view text, std::int64_t& metres)
{
    if (text.empty()) {
        metres = 9999;
        return true;
    }
    if (text.size() > 9)
        return false;
    std::int64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    metres = v;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

ExactRowWriter::ExactRowWriter(const ConvertSettings& settings, std::vector<grid::Level> levels, char delimiter)
    : settings_(settings), levels_(std::move(levels)), delimiter_(delimiter),
      // An elevation holds digits; a code with its extension also "." and "N"; a line other than
      // the marked one digits, "." and ",".
      delimiterIn_{isDigit(delimiter), isDigit(delimiter) || delimiter == '.' || delimiter == 'N',
                   isDigit(delimiter) || delimiter == '.' || delimiter == ','},
      // Boxes and line take under 100 bytes, a code with its extension and quotes under 32, and
      // the codes are copied 16 bytes at a time.
      room_(160 + 32 * std::max<std::size_t>(6, levels_.size()))
{
}

inline char* ExactRowWriter::endPlainField(char* begin, char* p, Field kind) const
{
    if (!delimiterIn_[static_cast<std::size_t>(kind)] ||
        !std::memchr(begin, delimiter_, static_cast<std::size_t>(p - begin)))
        return p;
    std::memmove(begin + 1, begin, static_cast<std::size_t>(p - begin));
    *begin = '"';
    p[1] = '"';
    return p + 2;
}

char* ExactRowWriter::writeBoxesAndLine(char* p, std::int64_t latitude, std::int64_t longitude,
                                        std::string_view elevationText, std::int64_t elevation)
{
    const Axis<2> lat(latitude);
    const Axis<3> lon(longitude);
    *p++ = delimiter_;
    p = lat.box(p);
    *p++ = delimiter_;
    p = lon.box(p);
    *p++ = delimiter_;
    if (!elevationText.empty()) {
        char* const field = p;
        p = endPlainField(field, put(p, elevationText), Field::Elevation);
    }

    *p++ = delimiter_;
    char* const field = p;
    const bool marked = settings_.format == LineFormat::Marked;
    if (marked) {
        // Its second marks make it a quoted field, whatever the delimiter.
        *p++ = '"';
        p = put(lat.marked(p), "\"\",");
        p = put(lon.marked(p), "\"\"");
    } else if (settings_.format == LineFormat::Packed) {
        p = lat.packed(p);
        *p++ = ',';
        p = lon.packed(p);
    } else if (settings_.format == LineFormat::DecimalDegrees) {
        p = put(p, decimals_);
    }
    if (settings_.lineElevation) {
        *p++ = ',';
        if (elevation < 8000)
            p = writeInt(p, elevation);
    }
    if (marked) {
        *p++ = '"';
        return p;
    }
    return endPlainField(field, p, Field::Line);
}

bool ExactRowWriter::write(std::string_view latitude, std::string_view longitude, std::string_view elevation,
                           ByteBuffer& out)
{
    if (!settings_.jis)
        return false; // the windows' codes come from the double nearest the value
    if (settings_.format == LineFormat::DecimalDegrees)
        return writeAngles(latitude, longitude, elevation, out); // the line needs the value itself
    // The everyday text, in machine integers all the way.
    const auto lat = position::readPlainDegrees(latitude);
    const auto lon = lat ? position::readPlainDegrees(longitude) : std::nullopt;
    if (!lon)
        return writeAngles(latitude, longitude, elevation, out);
    const auto h = position::floorTimes<kHundredthsPerDegree>(*lat);
    const auto halves = position::floorTimes<kHalvesPerDegree>(*lon);
    return h && halves && writeRow(*h, *halves, elevation, out);
}

bool ExactRowWriter::writeAngles(std::string_view latitude, std::string_view longitude, std::string_view elevation,
                                 ByteBuffer& out)
{
    const position::AngleRead lat = position::readAngle(latitude);
    if (lat.fault.fault != Fault::None)
        return false;
    const position::AngleRead lon = position::readAngle(longitude);
    if (lon.fault.fault != Fault::None)
        return false;
    std::int64_t h = 0;
    std::int64_t halves = 0;
    if (!smallFloor(lat.angle, kHundredthsPerDegree, h) || !smallFloor(lon.angle, kHalvesPerDegree, halves))
        return false;
    if (settings_.format == LineFormat::DecimalDegrees) {
        // From the value itself, not the cut hundredths, as RowConverter writes it.
        decimals16_.clear();
        appendFourDecimals(decimals16_, position::nearestDegrees(lat.angle), u'.');
        decimals16_ += u',';
        appendFourDecimals(decimals16_, position::nearestDegrees(lon.angle), u'.');
        decimals_.assign(decimals16_.begin(), decimals16_.end()); // digits, points and the comma
    }
    return writeRow(h, halves, elevation, out);
}

bool ExactRowWriter::writeRow(std::int64_t latitude, std::int64_t longitudeHalves, std::string_view elevation,
                              ByteBuffer& out)
{
    // The floors taken are floor(x × 360000) of the latitude and floor(x × 720000) of the
    // longitude, whose half is its hundredths. The cells follow from these, since
    // floor(floor(y) / n) = floor(y / n): rows are 375 hundredths, columns 1125 half hundredths.
    // 0 <= degrees < limit just when the same holds for the floor of degrees × n.
    if (latitude < 0 || latitude >= kLatitudeLimit * kHundredthsPerDegree || longitudeHalves < 0 ||
        longitudeHalves >= kLongitudeLimit * kHalvesPerDegree)
        return false;
    const grid::Cell eighth{grid::Level::Eighth, latitude / kHundredthsPerEighthRow,
                            longitudeHalves / kHalvesPerEighthColumn - kColumnZero};
    if (eighth.row < grid::kAreaBegin || eighth.row >= grid::kAreaEnd || eighth.column < grid::kAreaBegin ||
        eighth.column >= grid::kAreaEnd)
        return false; // outside the area of codes (grid::inArea, for a 1/8 cell)

    const std::string_view elevationText = elevation.empty() ? elevation : trimmed(elevation);
    std::int64_t metres = 0;
    if (!wholeMetres(elevationText, metres))
        return false;

    char* p = out.room(room_);
    if (settings_.positionTexts)
        p = writeBoxesAndLine(p, latitude, longitudeHalves / 2, elevationText, metres);

    // The extension: "." and the hundreds of metres in two digits or more, then the datum mark.
    char extension[16] = {};
    char* e = extension;
    if (settings_.extension) {
        const std::int64_t hundreds = metres / 100;
        *e++ = '.';
        if (hundreds < 10)
            *e++ = '0';
        char digits[kIntTextMax]; // writeInt's room, more than is left of extension
        e = put(e, std::string_view(digits, writeInt(digits, hundreds)));
        if (settings_.tokyo)
            *e++ = 'N';
    }
    const auto extensionSize = static_cast<std::size_t>(e - extension);

    // Each code copied 16 bytes at once and then cut to its length, the extension after it the
    // same way.
    const grid::LevelCodes codes(eighth);
    static_assert(grid::LevelCodes::kPadded == sizeof extension);
    const auto code = [&](std::string_view text) {
        *p++ = delimiter_;
        char* const field = p;
        std::memcpy(p, text.data(), grid::LevelCodes::kPadded);
        p += text.size();
        std::memcpy(p, extension, sizeof extension);
        p = endPlainField(field, p + extensionSize, Field::Code);
    };
    if (levels_.empty()) {
        using grid::Level;
        code(codes.of(Level::Second));
        code(codes.of(Level::Fivefold));
        code(codes.of(Level::Twofold));
        code(codes.of(Level::Standard));
        code(codes.of(Level::Half));
        code(codes.of(Level::Quarter));
    } else {
        for (const grid::Level level : levels_)
            code(codes.of(level));
    }
    out.commit(p);
    return true;
}

} // namespace mesh::cli
