// The calculation of one position and the texts of its six codes, as values.
#include "position_model.h"

#include "engine_error.h"
#include "number.h"
#include "text.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace mesh {

namespace {

// The widths of the working texts' degree pieces, and how far the texts are widened.
constexpr std::size_t kLatitudeDegreeDigits = 2;
constexpr std::size_t kLongitudeDegreeDigits = 3;

std::optional<Extended> numberOf(std::u16string_view text, char16_t separator)
{
    const NumberRead read = readNumber(text, separator);
    if (read.fault != NumberFault::None)
        return std::nullopt;
    return read.value;
}

// The pieces of a widened working text: degrees, minutes, seconds and hundredths. The text holds
// at least degreeDigits + 7 characters, so every piece is there.
struct Pieces {
    std::u16string_view degrees, minutes, seconds, hundredths;
    std::u16string_view secondsAndHundredths; // read as one number: "2552"
};

Pieces piecesOf(std::u16string_view text, std::size_t degreeDigits)
{
    const std::size_t d = degreeDigits;
    return {text.substr(0, d), text.substr(d + 1, 2), text.substr(d + 3, 2), text.substr(d + 5, 2),
            text.substr(d + 3, 4)};
}

void widen(std::u16string_view working, std::size_t width, std::u16string& out)
{
    out.assign(working);
    if (out.size() < width)
        out.append(width - out.size(), u'0');
}

// The degrees of the pieces, or none when a piece is not a number or the first-level part of
// the result could not be a 32-bit integer (a double outside (−2^31 − 1, 2^31), both exact, would
// truncate to a value that does not fit).
std::optional<double> degreesOf(const Pieces& p, char16_t separator, double scale, double offset)
{
    const auto d = numberOf(p.degrees, separator);
    if (!d)
        return std::nullopt;
    const auto m = numberOf(p.minutes, separator);
    if (!m)
        return std::nullopt;
    const auto s = numberOf(p.secondsAndHundredths, separator);
    if (!s)
        return std::nullopt;
    double degrees = 0;
    try {
        degrees = degreesFromParts(*d, *m, *s);
    } catch (const EngineError&) {
        return std::nullopt;
    }
    const double firstLevel = degrees * scale - offset;
    if (!(firstLevel > -2147483649.0 && firstLevel < 2147483648.0))
        return std::nullopt;
    return degrees;
}

// The mesh digit of one level: trunc of the stored value, below 2^31 in magnitude by the checks
// above, so the conversion is defined.
std::int32_t digit(double stored)
{
    return static_cast<std::int32_t>(std::trunc(stored));
}

double frac(double x)
{
    return x - std::trunc(x);
}

void appendLine(std::u16string& line, const Pieces& lat, const Pieces& lon, const Outcome& o,
                const CalculationSettings& settings)
{
    // The separators are commas under every regional setting, also beside decimal commas.
    switch (settings.format) {
    case LineFormat::Packed:
        line.append(lat.degrees).append(u".").append(lat.minutes).append(lat.seconds).append(u",");
        line.append(lon.degrees).append(u".").append(lon.minutes).append(lon.seconds);
        break;
    case LineFormat::Marked:
        line.append(lat.degrees).append(u"°").append(lat.minutes).append(u"'").append(lat.seconds).append(u"\",");
        line.append(lon.degrees).append(u"°").append(lon.minutes).append(u"'").append(lon.seconds).append(u"\"");
        break;
    case LineFormat::DecimalDegrees:
        line.append(fourDecimals(o.latitude, settings.decimalSeparator)).append(u",");
        line.append(fourDecimals(o.longitude, settings.decimalSeparator));
        break;
    case LineFormat::None:
        break;
    }
}

void appendBox(std::u16string& box, const Pieces& p)
{
    box.append(p.degrees).append(u"°").append(p.minutes).append(u"'").append(p.seconds).append(u".");
    box.append(p.hundredths).append(u"\"");
}

} // namespace

namespace {

// The working text of whole hundredths of a second: degrees widened to degreeDigits, ".",
// minutes, seconds and hundredths in two digits each.
void workingText(std::int64_t h, std::size_t degreeDigits, std::u16string& t)
{
    t.clear();
    const std::size_t at = t.size();
    appendInt(t, h / 360000);
    if (t.size() - at < degreeDigits)
        t.insert(at, degreeDigits - (t.size() - at), u'0');
    t.push_back(u'.');
    for (const std::int64_t two : {h % 360000 / 6000, h % 6000 / 100, h % 100}) {
        t.push_back(static_cast<char16_t>(u'0' + two / 10));
        t.push_back(static_cast<char16_t>(u'0' + two % 10));
    }
}

// Degrees known in advance skip the parse of the pieces.
struct KnownDegrees {
    bool known = false;
    double latitude = 0;
    double longitude = 0;
};

void calculateFromWorkingTexts(std::u16string_view elevationText, const CalculationSettings& settings,
                               const KnownDegrees& known, Outcome& out);

} // namespace

void calculate(const WorkingTexts& texts, const CalculationSettings& settings, Outcome& out)
{
    widen(texts.latitude, kLatitudeDegreeDigits + 7, out.latitudeText);
    widen(texts.longitude, kLongitudeDegreeDigits + 7, out.longitudeText);
    calculateFromWorkingTexts(texts.elevation, settings, {}, out);
}

void calculateHundredths(std::int64_t latitude, std::int64_t longitude, std::u16string_view elevation,
                         const CalculationSettings& settings, Outcome& out)
{
    workingText(latitude, kLatitudeDegreeDigits, out.latitudeText);
    workingText(longitude, kLongitudeDegreeDigits, out.longitudeText);
    // The pieces add up exactly to h / 360000, so the double nearest their sum is the correctly
    // rounded quotient of two exact doubles (h stays far below 2^53).
    const KnownDegrees known{true, static_cast<double>(latitude) / 360000.0,
                             static_cast<double>(longitude) / 360000.0};
    calculateFromWorkingTexts(elevation, settings, known, out);
}

namespace {

void calculateFromWorkingTexts(std::u16string_view elevationText, const CalculationSettings& settings,
                               const KnownDegrees& known, Outcome& out)
{
    const char16_t sep = settings.decimalSeparator;

    out.stage = Stage::Latitude;
    const Pieces lat = piecesOf(out.latitudeText, kLatitudeDegreeDigits);
    out.latitudeBox.assign(u" ");
    appendBox(out.latitudeBox, lat);
    const auto latitude = known.known ? std::optional<double>(known.latitude) : degreesOf(lat, sep, 1.5, 0);
    if (!latitude)
        return;
    out.latitude = *latitude;

    out.stage = Stage::Longitude;
    const Pieces lon = piecesOf(out.longitudeText, kLongitudeDegreeDigits);
    out.longitudeBox.clear();
    appendBox(out.longitudeBox, lon);
    const auto longitude = known.known ? std::optional<double>(known.longitude) : degreesOf(lon, sep, 1, 100);
    if (!longitude)
        return;
    out.longitude = *longitude;

    out.stage = Stage::Elevation;
    std::int32_t elevation = 9999;
    if (!elevationText.empty()) {
        const auto value = numberOf(elevationText, sep);
        if (!value)
            return;
        const std::optional<std::int64_t> rounded = roundHalfEvenChecked(*value);
        if (!rounded || *rounded < INT32_MIN || *rounded > INT32_MAX)
            return;
        elevation = static_cast<std::int32_t>(*rounded);
    }
    out.stage = Stage::Complete;
    out.elevation = elevation;

    out.extension.clear();
    if (settings.extension) {
        out.elevationCode.clear();
        appendInt(out.elevationCode, elevation / 100);
        if (out.elevationCode.size() < 2)
            out.elevationCode.insert(out.elevationCode.begin(), 2 - out.elevationCode.size(), u'0');
        out.extension.append(u".").append(out.elevationCode);
        if (settings.edition == Edition::Velmor)
            out.extension.append(settings.datumMark);
    }

    out.line.clear();
    appendLine(out.line, lat, lon, out, settings);
    out.coordinatesEnd = out.line.size();
    if (settings.elevationOnLine) {
        out.line.append(u",");
        if (elevation < 8000)
            appendInt(out.line, elevation);
    }

    const DigitSteps steps = digitSteps(out.latitude, out.longitude);
    out.digits = steps.digits;
    out.latitudeRest = steps.latitudeRest;
    out.longitudeRest = steps.longitudeRest;
    out.standardCode.clear();
    appendStandardCode(out.standardCode, out.digits);
}

} // namespace

DigitSteps digitSteps(double latitude, double longitude)
{
    // Every product is stored as a double before trunc: the digits of a position on a cell
    // edge depend on exactly these roundings (the library is built without fused multiply-adds).
    DigitSteps steps;
    MeshDigits& d = steps.digits;
    double v = latitude * 1.5;
    d.latitude1 = digit(v);
    v = frac(v) * 8;
    d.latitude2 = digit(v);
    v = frac(v) * 10;
    d.latitude3 = digit(v);
    v = frac(v) * 4;
    d.latitude4 = digit(v);
    steps.latitudeRest = v;

    v = longitude - 100;
    d.longitude1 = digit(v);
    v = frac(v) * 8;
    d.longitude2 = digit(v);
    v = frac(v) * 10;
    d.longitude3 = digit(v);
    v = frac(v) * 4;
    d.longitude4 = digit(v);
    steps.longitudeRest = v;
    return steps;
}

void appendStandardCode(std::u16string& out, const MeshDigits& d)
{
    for (const std::int32_t part : {d.latitude1, d.longitude1, d.latitude2, d.longitude2, d.latitude3, d.longitude3})
        appendInt(out, part);
}

void codeTexts(std::u16string_view standardCode, const MeshDigits& d, std::int32_t previousQuarter,
               std::u16string_view extension, CodeTexts& out)
{
    const std::u16string_view second = standardCode.substr(0, 6);
    const auto code = [&](std::size_t i, std::u16string_view base) -> std::u16string& {
        std::u16string& c = out.codes[i];
        c.assign(base);
        return c;
    };
    code(0, second).append(extension);
    appendInt(code(1, second), (d.longitude3 / 5 + 1) + (d.latitude3 / 5) * 2);
    out.codes[1].append(extension);
    // Row and column 0..4 of the 2× cell, not the even third-level digits of its corner.
    appendInt(code(2, second), d.latitude3 / 2);
    appendInt(out.codes[2], d.longitude3 / 2);
    out.codes[2].append(u"5").append(extension);
    code(3, standardCode).append(extension);

    out.half = (d.longitude4 / 2 + 1) + (d.latitude4 / 2) * 2;
    appendInt(code(4, standardCode), out.half);
    out.codes[4].append(extension);

    switch (out.half) {
    case 1: out.quarter = (d.longitude4 + 1) + d.latitude4 * 2; break;
    case 2: out.quarter = (d.longitude4 - 1) + d.latitude4 * 2; break;
    case 3: out.quarter = (d.longitude4 + 1) + (d.latitude4 - 2) * 2; break;
    case 4: out.quarter = (d.longitude4 - 1) + (d.latitude4 - 2) * 2; break;
    default: out.quarter = previousQuarter; break; // only negative quarter indexes get here
    }
    appendInt(code(5, standardCode), out.half);
    appendInt(out.codes[5], out.quarter);
    out.codes[5].append(extension);
}

void normalizeCoordinate(std::u16string_view typed, std::u16string& out)
{
    // Every step touches single characters and the full stops made at the end are never removed,
    // so one pass over the trimmed text gives what the steps give one after another.
    out.clear();
    for (const char16_t c : trimmed(typed)) {
        if (c == u'"' || c == u'.' || c == u'\'')
            continue;
        out.push_back(c == u'\uFF70' || c == u'\u00B0' ? u'.' : c);
    }
}

std::u16string normalizeCoordinate(std::u16string_view typed)
{
    std::u16string out;
    normalizeCoordinate(typed, out);
    return out;
}

} // namespace mesh
