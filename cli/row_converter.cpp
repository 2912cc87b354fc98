// One position to the texts of a fresh main window, on the position model.
#include "cli/row_converter.h"

#include "core/angle_units.h"
#include "core/position_model.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace mesh::cli {

namespace {

constexpr char16_t kSeparator = u'.'; // the decimal separator of the windows' usual setting

// The UTF-8 byte index of a UTF-16 index, for messages that quote the text in UTF-8.
std::size_t utf8Index(std::u16string_view s, std::size_t units)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < units && i < s.size(); ++i) {
        const char16_t c = s[i];
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : (c >= 0xD800 && c <= 0xDFFF) ? 2 : 3;
    }
    return bytes;
}

// Whether 0 <= angle < limit degrees.
bool inRange(const position::Angle& a, std::int64_t limit)
{
    return a.seconds.digits.sign() >= 0 &&
           compare(a.seconds, exact::Decimal{exact::Int(limit * units::kSecondsPerMinute * units::kMinutesPerDegree), 0}) < 0;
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
    const grid::LevelCodes codes(eighth);
    for (std::size_t i = 0; i < 6; ++i) {
        setCode(strict_[i], codes.of(kShown[i]), outcome_.extension);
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
    const grid::LevelCodes codes(eighth);
    for (std::size_t i = 0; i < levels_.size(); ++i)
        setCode(levelCodes_[i], codes.of(levels_[i]), outcome_.extension);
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
    positionFault_ = {};
    return settings_.decimal || settings_.jis ? exactRow(latitude, longitude, elevation, out)
                                              : keyboardRow(latitude, longitude, elevation, out);
}

RowFault RowConverter::keyboardRow(std::u16string_view latitude, std::u16string_view longitude,
                                   std::u16string_view elevation, RowView& out)
{
    normalizeCoordinate(latitude, latitude_);
    normalizeCoordinate(longitude, longitude_);
    if (const RowFault f = calculateRow(elevation, out, nullptr); f != RowFault::None)
        return f;
    windowCodes(outcome_.digits, outcome_.standardCode, out);
    return RowFault::None;
}

RowFault RowConverter::exactRow(std::u16string_view latitude, std::u16string_view longitude,
                                std::u16string_view elevation, RowView& out)
{
    const position::AngleRead lat = position::readAngle(latitude);
    if (lat.fault.fault != Fault::None) {
        positionFault_ = {lat.fault.fault, utf8Index(latitude, lat.fault.at)};
        failRow(out);
        return RowFault::Latitude;
    }
    const position::AngleRead lon = position::readAngle(longitude);
    if (lon.fault.fault != Fault::None) {
        positionFault_ = {lon.fault.fault, utf8Index(longitude, lon.fault.at)};
        failRow(out);
        return RowFault::Longitude;
    }
    if (!inRange(lat.angle, kLatitudeLimit) || !inRange(lon.angle, kLongitudeLimit)) {
        failRow(out);
        return RowFault::Area;
    }

    // The boxes show the position cut to whole hundredths of a second toward the south-west: the
    // shown position lies in the same cell of every level as the value itself.
    // Both are in range, so their hundredths of a second fit in 64 bits.
    const Hundredths shown{*position::floorTimes(lat.angle, units::kHundredthsPerDegree).toInt64(),
                           *position::floorTimes(lon.angle, units::kHundredthsPerDegree).toInt64()};
    if (const RowFault f = calculateRow(elevation, out, &shown); f != RowFault::None)
        return f;

    if (settings_.format == LineFormat::DecimalDegrees) {
        // Decimal degrees on the line come from the value, not from the cut hundredths; the
        // elevation after them stays as the calculation wrote it.
        line_.clear();
        appendFourDecimals(line_, position::nearestDegrees(lat.angle), kSeparator);
        line_ += u',';
        appendFourDecimals(line_, position::nearestDegrees(lon.angle), kSeparator);
        line_ += std::u16string_view(outcome_.line).substr(outcome_.coordinatesEnd);
        out[3] = line_;
    }

    if (settings_.jis) {
        const grid::CellResult eighth = grid::cellOfAngles(lat.angle, lon.angle, grid::Level::Eighth);
        if (eighth.fault != Fault::None) {
            failRow(out);
            return RowFault::Area;
        }
        codes(eighth.cell, out);
        return RowFault::None;
    }

    // The windows' arithmetic on the double nearest to the value.
    const DigitSteps steps = digitSteps(position::nearestDegrees(lat.angle), position::nearestDegrees(lon.angle));
    standard_.clear();
    appendStandardCode(standard_, steps.digits);
    windowCodes(steps.digits, standard_, out);
    return RowFault::None;
}

} // namespace mesh::cli
