// One position to the texts of a fresh main window, on the position model.
#include "row_converter.h"

#include "angle_units.h"
#include "decimal_degrees.h"
#include "number.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace mesh::cli {

namespace {

constexpr char16_t kSeparator = u'.'; // the decimal separator of the windows' usual setting

// Degrees of the decimal-degree input: latitudes below the pole, longitudes as far east as
// codes go (two-digit first-level parts end at 200° E).
constexpr std::int64_t kLatitudeLimit = 90;
constexpr std::int64_t kLongitudeLimit = 200;

// x as a whole number when it is one and small enough for hundredths of a second to stay far
// from overflow.
std::optional<std::int64_t> wholeNumber(const Extended& x)
{
    constexpr int kMaxBits = 40;
    if (x.significand == 0)
        return 0;
    std::uint64_t magnitude = 0;
    if (x.exponent >= 0) {
        if (x.exponent >= kMaxBits || (x.significand >> (kMaxBits - x.exponent)) != 0)
            return std::nullopt;
        magnitude = x.significand << x.exponent;
    } else {
        if (x.exponent <= -64 || (x.significand & ((std::uint64_t{1} << -x.exponent) - 1)) != 0)
            return std::nullopt;
        magnitude = x.significand >> -x.exponent;
        if ((magnitude >> kMaxBits) != 0)
            return std::nullopt;
    }
    const auto v = static_cast<std::int64_t>(magnitude);
    return x.negative ? -v : v;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) // b > 0
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

struct Hundredths {
    std::int64_t total = 0;
    bool sexagesimal = true; // minutes and seconds below 60
};

// Hundredths of a second of a widened working text, read at the same places and with the same
// parse as the calculation reads it: degrees, minutes, seconds and hundredths.
std::optional<Hundredths> hundredths(std::u16string_view working, int degreeDigits)
{
    const auto piece = [&](std::size_t at, std::size_t n) -> std::optional<std::int64_t> {
        const std::u16string_view text = working.substr(at, n);
        // Digits only, the usual piece: the whole number they spell, as the parse reads them.
        std::int64_t v = 0;
        bool digits = true;
        for (const char16_t c : text) {
            digits = digits && c >= u'0' && c <= u'9';
            v = v * 10 + (c & 0xF);
        }
        if (digits)
            return v;
        return wholeNumber(parseNumber(text, kSeparator));
    };
    const auto d = piece(0, static_cast<std::size_t>(degreeDigits));
    const auto m = piece(static_cast<std::size_t>(degreeDigits) + 1, 2);
    const auto s = piece(static_cast<std::size_t>(degreeDigits) + 3, 4);
    if (!d || !m || !s)
        return std::nullopt;
    return Hundredths{*d * units::kHundredthsPerDegree + *m * units::kHundredthsPerMinute + *s,
                      *m < units::kMinutesPerDegree && *s < units::kHundredthsPerMinute};
}

// A text in decimal degrees ("35.681236"): a full stop and no degree mark. The keyboard notation
// drops every full stop that is not a degree mark, so the window reads such a text as other
// degrees, minutes and seconds.
bool decimalDegreeText(std::u16string_view typed)
{
    if (typed.find(u'.') == std::u16string_view::npos)
        return false;
    return readDecimalDegrees(typed, 1000).has_value();
}


} // namespace

void failRow(RowTexts& out)
{
    out.latitude = kBadData;
    out.longitude.clear();
    out.elevation.clear();
    out.line.clear();
    for (std::u16string& c : out.codes)
        c.clear();
}

void failRow(RowView& out)
{
    out.fill({});
    out[0] = kBadData;
}

RowConverter::RowConverter(const ConvertSettings& settings, std::vector<grid::Level> levels)
    : settings_(settings), levels_(std::move(levels))
{
    // The Velmor window with its two boxes set as asked: they are independent there, and its
    // extension carries the datum mark.
    model_.edition = Edition::Velmor;
    model_.format = settings.format;
    model_.elevationOnLine = settings.lineElevation;
    model_.extension = settings.extension;
    model_.datumMark = settings.tokyo ? std::u16string_view(u"N") : std::u16string_view();
    model_.decimalSeparator = kSeparator;
    levelCodes_.resize(levels_.size());
}

RowFault RowConverter::calculateRow(std::u16string_view elevation, RowView& out, const Hundredths* position)
{
    elevation_.assign(trimmed(elevation));
    if (position)
        calculateHundredths(position->latitude, position->longitude, elevation_, model_, outcome_);
    else
        calculate({latitude_, longitude_, elevation_}, model_, outcome_);
    switch (outcome_.stage) {
    case Stage::Latitude: failRow(out); return RowFault::Latitude;
    case Stage::Longitude: failRow(out); return RowFault::Longitude;
    case Stage::Elevation: failRow(out); return RowFault::Elevation;
    case Stage::Complete: break;
    }
    out[0] = outcome_.latitudeBox;
    out[1] = outcome_.longitudeBox;
    out[2] = elevation_;
    out[3] = outcome_.line;
    return RowFault::None;
}

namespace {

// ASCII digits, then the extension, as one UTF-16 text in out (reusing its storage).
void setCode(std::u16string& out, std::string_view digits, std::u16string_view extension)
{
    out.resize(digits.size() + extension.size());
    char16_t* p = out.data();
    for (const char c : digits)
        *p++ = static_cast<char16_t>(c);
    std::copy(extension.begin(), extension.end(), p);
}

} // namespace

void RowConverter::strictCodes(const grid::Cell& eighth, RowView& out)
{
    static constexpr grid::Level kShown[6] = {grid::Level::Second,   grid::Level::Fivefold, grid::Level::Twofold,
                                              grid::Level::Standard, grid::Level::Half,     grid::Level::Quarter};
    for (std::size_t i = 0; i < 6; ++i) {
        const std::int64_t span = grid::eighthsPerCell(kShown[i]);
        levelCode_.clear();
        grid::appendCode(levelCode_, {kShown[i], eighth.row / span, eighth.column / span});
        setCode(strict_[i], levelCode_, outcome_.extension);
        out[4 + i] = strict_[i];
    }
}

void RowConverter::windowCodes(const MeshDigits& digits, std::u16string_view standardCode, RowView& out)
{
    // A fresh window's quarter digit is 0; only negative quarter indexes would show it.
    codeTexts(standardCode, digits, 0, outcome_.extension, codes_);
    for (std::size_t i = 0; i < 6; ++i)
        out[4 + i] = codes_.codes[i];
}

RowFault RowConverter::convert(std::u16string_view latitude, std::u16string_view longitude,
                               std::u16string_view elevation, RowTexts& out)
{
    RowView view;
    const RowFault fault = convert(latitude, longitude, elevation, view);
    out.latitude = view[0];
    out.longitude = view[1];
    out.elevation = view[2];
    out.line = view[3];
    for (std::size_t i = 0; i < 6; ++i)
        out.codes[i] = view[4 + i];
    return fault;
}

void RowConverter::chosenLevelCodes(const grid::Cell& eighth)
{
    const std::u16string_view ext = outcome_.extension;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const grid::Level level = levels_[i];
        const std::int64_t span = grid::eighthsPerCell(level);
        levelCode_.clear();
        grid::appendCode(levelCode_, {level, eighth.row / span, eighth.column / span});
        setCode(levelCodes_[i], levelCode_, ext);
    }
}

void RowConverter::codes(const grid::Cell& eighth, RowView& out)
{
    if (levels_.empty())
        strictCodes(eighth, out);
    else
        chosenLevelCodes(eighth);
}

RowFault RowConverter::convert(std::u16string_view latitude, std::u16string_view longitude,
                               std::u16string_view elevation, RowView& out)
{
    for (std::u16string& c : levelCodes_)
        c.clear();
    return settings_.decimal ? decimalRow(latitude, longitude, elevation, out)
                             : keyboardRow(latitude, longitude, elevation, out);
}

RowFault RowConverter::keyboardRow(std::u16string_view latitude, std::u16string_view longitude,
                                   std::u16string_view elevation, RowView& out)
{
    normalizeCoordinate(latitude, latitude_);
    normalizeCoordinate(longitude, longitude_);
    if (const RowFault f = calculateRow(elevation, out, nullptr); f != RowFault::None)
        return f;
    if (!settings_.jis) {
        windowCodes(outcome_.digits, outcome_.standardCode, out);
        return RowFault::None;
    }

    // Exact codes are no better than the position they come from: a text the window reads in a
    // way its writer cannot have meant is a bad record here.
    const auto misread = [&out](RowFault f) {
        failRow(out);
        return f;
    };
    if (decimalDegreeText(latitude))
        return misread(RowFault::LatitudeDecimal);
    if (decimalDegreeText(longitude))
        return misread(RowFault::LongitudeDecimal);
    // The same pieces the calculation read, added up exactly instead of in a double.
    const auto lat = hundredths(outcome_.latitudeText, 2);
    const auto lon = hundredths(outcome_.longitudeText, 3);
    if (lat && !lat->sexagesimal)
        return misread(RowFault::LatitudeSexagesimal);
    if (lon && !lon->sexagesimal)
        return misread(RowFault::LongitudeSexagesimal);
    if (!lat || !lon) {
        failRow(out);
        return RowFault::Area;
    }
    // 1/8 cells: 3.75″ = 375 hundredths of a second high, 5.625″ = 1125 / 2 wide.
    const grid::Cell eighth{grid::Level::Eighth, floorDiv(lat->total, 375),
                            floorDiv(2 * (lon->total - units::kGridWestDegrees * units::kHundredthsPerDegree), 1125)};
    if (!grid::inArea(eighth)) {
        failRow(out);
        return RowFault::Area;
    }
    codes(eighth, out);
    return RowFault::None;
}

RowFault RowConverter::decimalRow(std::u16string_view latitude, std::u16string_view longitude,
                                  std::u16string_view elevation, RowView& out)
{
    const auto lat = readDecimalDegrees(latitude, kLatitudeLimit);
    if (!lat) {
        failRow(out);
        return RowFault::Latitude;
    }
    const auto lon = readDecimalDegrees(longitude, kLongitudeLimit);
    if (!lon) {
        failRow(out);
        return RowFault::Longitude;
    }

    // The boxes show the position cut to whole hundredths of a second toward the south-west: the
    // shown position lies in the same cell of every level as the value itself.
    const Hundredths shown{lat->floorTimes(units::kHundredthsPerDegree), lon->floorTimes(units::kHundredthsPerDegree)};
    if (const RowFault f = calculateRow(elevation, out, &shown); f != RowFault::None)
        return f;

    const double latDegrees = lat->nearestDouble();
    const double lonDegrees = lon->nearestDouble();
    if (settings_.format == LineFormat::DecimalDegrees) {
        // Decimal degrees on the line come from the value, not from the cut hundredths; the
        // elevation after them stays as the calculation wrote it.
        line_.clear();
        appendFourDecimals(line_, latDegrees, kSeparator);
        line_ += u',';
        appendFourDecimals(line_, lonDegrees, kSeparator);
        line_ += std::u16string_view(outcome_.line).substr(outcome_.coordinatesEnd);
        out[3] = line_;
    }

    if (settings_.jis) {
        const grid::Cell eighth{grid::Level::Eighth, lat->floorTimes(units::kEighthRowsPerDegree),
                                lon->floorTimes(units::kEighthColumnsPerDegree) -
                                    units::kGridWestDegrees * units::kEighthColumnsPerDegree};
        if (!grid::inArea(eighth)) {
            failRow(out);
            return RowFault::Area;
        }
        codes(eighth, out);
        return RowFault::None;
    }

    // The windows' arithmetic on the double nearest to the value.
    const DigitSteps steps = digitSteps(latDegrees, lonDegrees);
    standard_.clear();
    appendStandardCode(standard_, steps.digits);
    windowCodes(steps.digits, standard_, out);
    return RowFault::None;
}

} // namespace mesh::cli
