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

char* putWhole(char* p, std::int64_t v) // v >= 0, as the model's integer texts write it
{
    char digits[20];
    char* d = std::end(digits);
    do {
        *--d = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return put(p, std::string_view(d, static_cast<std::size_t>(std::end(digits) - d)));
}

// The degrees, minutes, seconds and hundredths of whole hundredths of a second, in the unsigned
// 32-bit arithmetic that a shown position (below 200°) fits.
struct Parts {
    std::uint32_t degrees, minutes, seconds, hundredths;
};

Parts partsOf(std::int64_t h)
{
    const auto v = static_cast<std::uint32_t>(h);
    constexpr auto kDegree = static_cast<std::uint32_t>(kHundredthsPerDegree);
    constexpr auto kMinute = static_cast<std::uint32_t>(kHundredthsPerMinute);
    constexpr auto kSecond = static_cast<std::uint32_t>(kHundredthsPerSecond);
    return {v / kDegree, v % kDegree / kMinute, v % kMinute / kSecond, v % kSecond};
}

// The degrees in `Width` digits (2 or 3).
template <int Width>
char* degrees(char* p, std::uint32_t d)
{
    if constexpr (Width == 3) {
        *p++ = static_cast<char>('0' + d / 100);
        d %= 100;
    }
    return pair(p, d);
}

// dd°mm'ss with the marks of the window's texts (the degree sign in UTF-8).
template <int Width>
char* degreesMinutesSeconds(char* p, const Parts& a)
{
    p = put(degrees<Width>(p, a.degrees), "°");
    p = pair(p, a.minutes);
    *p++ = '\'';
    return pair(p, a.seconds);
}

// "dd.mmss" of the packed line.
template <int Width>
char* packed(char* p, const Parts& a)
{
    p = degrees<Width>(p, a.degrees);
    *p++ = '.';
    return pair(pair(p, a.minutes), a.seconds);
}

// A box, quoted as appendField quotes it: its closing second mark doubled.
template <int Width>
char* box(char* p, const Parts& a)
{
    *p++ = '"';
    if constexpr (Width == 2)
        *p++ = ' '; // the latitude box's leading space
    p = degreesMinutesSeconds<Width>(p, a);
    *p++ = '.';
    p = pair(p, a.hundredths);
    return put(p, "\"\"\"");
}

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
                                        std::string_view elevationText, std::int64_t elevation,
                                        const position::Angle& lat, const position::Angle& lon)
{
    const Parts la = partsOf(latitude);
    const Parts lo = partsOf(longitude);
    *p++ = delimiter_;
    p = box<2>(p, la);
    *p++ = delimiter_;
    p = box<3>(p, lo);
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
        p = put(degreesMinutesSeconds<2>(p, la), "\"\",");
        p = put(degreesMinutesSeconds<3>(p, lo), "\"\"");
    } else if (settings_.format == LineFormat::Packed) {
        p = packed<2>(p, la);
        *p++ = ',';
        p = packed<3>(p, lo);
    } else if (settings_.format == LineFormat::DecimalDegrees) {
        // From the value itself, not the cut hundredths, as RowConverter writes it.
        decimals_.clear();
        appendFourDecimals(decimals_, position::nearestDegrees(lat), u'.');
        decimals_ += u',';
        appendFourDecimals(decimals_, position::nearestDegrees(lon), u'.');
        for (const char16_t c : decimals_) // digits, points and the comma
            *p++ = static_cast<char>(c);
    }
    if (settings_.lineElevation) {
        *p++ = ',';
        if (elevation < 8000)
            p = putWhole(p, elevation);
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

    // floor(x × 360000) of the latitude, and floor(x × 720000) of the longitude, whose half is
    // its hundredths. The cells follow from these, since floor(floor(y) / n) = floor(y / n):
    // rows are 375 hundredths, columns 1125 half hundredths.
    std::int64_t latH = 0;
    std::int64_t lonHalves = 0;
    position::AngleRead lat;
    position::AngleRead lon;
    const auto plainLat = position::readPlainDegrees(latitude);
    const auto plainLon = plainLat ? position::readPlainDegrees(longitude) : std::nullopt;
    if (plainLon && settings_.format != LineFormat::DecimalDegrees) {
        // The everyday text, in machine integers all the way (the decimal line needs the angle).
        const auto h = position::floorTimes<kHundredthsPerDegree>(*plainLat);
        const auto halves = position::floorTimes<kHalvesPerDegree>(*plainLon);
        if (!h || !halves)
            return false;
        latH = *h;
        lonHalves = *halves;
    } else {
        lat = position::readAngle(latitude);
        if (lat.fault.fault != Fault::None)
            return false;
        lon = position::readAngle(longitude);
        if (lon.fault.fault != Fault::None)
            return false;
        if (!smallFloor(lat.angle, kHundredthsPerDegree, latH) || !smallFloor(lon.angle, kHalvesPerDegree, lonHalves))
            return false;
    }
    // 0 <= degrees < limit just when the same holds for the floor of degrees × n.
    if (latH < 0 || latH >= kLatitudeLimit * kHundredthsPerDegree || lonHalves < 0 ||
        lonHalves >= kLongitudeLimit * kHalvesPerDegree)
        return false;
    const grid::Cell eighth{grid::Level::Eighth, latH / kHundredthsPerEighthRow,
                            lonHalves / kHalvesPerEighthColumn - kColumnZero};
    if (eighth.row < grid::kAreaBegin || eighth.row >= grid::kAreaEnd || eighth.column < grid::kAreaBegin ||
        eighth.column >= grid::kAreaEnd)
        return false; // outside the area of codes (grid::inArea, for a 1/8 cell)

    const std::string_view elevationText = trimmed(elevation);
    std::int64_t metres = 0;
    if (!wholeMetres(elevationText, metres))
        return false;

    char* p = out.room(room_);
    p = writeBoxesAndLine(p, latH, lonHalves / 2, elevationText, metres, lat.angle, lon.angle);

    // The extension: "." and the hundreds of metres in two digits or more, then the datum mark.
    char extension[16] = {};
    char* e = extension;
    if (settings_.extension) {
        const std::int64_t hundreds = metres / 100;
        *e++ = '.';
        if (hundreds < 10)
            *e++ = '0';
        e = putWhole(e, hundreds);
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
