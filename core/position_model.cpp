// The calculation of one position and the texts of its six codes, as values.
#include "core/position_model.h"

#include "core/angle_units.h"
#include "core/internal/engine_error.h"
#include "core/internal/number.h"
#include "core/text.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

namespace mesh {

namespace {

// The widths of the working texts' degree pieces, and how far the texts are widened.
constexpr std::size_t kLatitudeDegreeDigits = 2;
constexpr std::size_t kLongitudeDegreeDigits = 3;

// A short text put together in place and copied into its string at once: one copy costs less
// than the dozen appends of a box or a line. Every caller stays within kCapacity by what it
// writes: pieces of fixed width, 32-bit integers and at most six mesh digits.
class ShortText {
public:
    static constexpr std::size_t kCapacity = 96;
    void put(char16_t c) { units_[size_++] = c; }
    void put(std::u16string_view s)
    {
        std::copy(s.begin(), s.end(), units_ + size_);
        size_ += s.size();
    }
    // Units listed one by one, stored straight into place.
    template <typename... Units>
    void putUnits(Units... units)
    {
        ((units_[size_++] = units), ...);
    }
    void putInt(std::int64_t v)
    {
        if (v >= 0 && v < 10) // most mesh digits
            put(static_cast<char16_t>(u'0' + v));
        else if (v >= 10 && v < 100) // most first-level parts and elevation codes
            putTwoDigits(v);
        else
            size_ = static_cast<std::size_t>(writeInt(units_ + size_, v) - units_);
    }
    void putTwoDigits(std::int64_t v) // 0..99
    {
        put(static_cast<char16_t>(u'0' + v / 10));
        put(static_cast<char16_t>(u'0' + v % 10));
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    std::u16string_view view() const { return {units_, size_}; }

private:
    char16_t units_[kCapacity];
    std::size_t size_ = 0;
};

std::optional<Extended> numberOf(std::u16string_view text, char16_t separator)
{
    const NumberRead read = readNumber(text, separator);
    if (read.fault != NumberFault::None)
        return std::nullopt;
    return read.value;
}

// A text of one to nine ASCII digits, the usual piece and elevation, is the whole number it
// spells: the number parse gives exactly that value for it.
bool wholeDigits(std::u16string_view text, std::int64_t& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    std::int64_t v = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = v;
    return true;
}

// The same for a piece of exactly N units (2 to 4). On little-endian machines the N units are
// checked at once as the 16-bit lanes of one 64-bit word: each lane less '0' must be below 16,
// and adding 6 to it must not reach 16 (no lane carries into the next once all are below 16).
template <std::size_t N>
bool wholeDigits(const char16_t* text, std::int64_t& value)
{
    static_assert(N >= 2 && N <= 4);
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLanes = N == 4 ? ~std::uint64_t{0} : (std::uint64_t{1} << (16 * N)) - 1;
        constexpr std::uint64_t kZeros = 0x0030'0030'0030'0030 & kLanes;
        std::uint64_t x = 0;
        std::memcpy(&x, text, N * sizeof(char16_t));
        const std::uint64_t t = x - kZeros;
        if ((t & (0xFFF0'FFF0'FFF0'FFF0 & kLanes)) != 0 ||
            ((t + (0x0006'0006'0006'0006 & kLanes)) & (0x0010'0010'0010'0010 & kLanes)) != 0)
            return false;
        std::int64_t v = 0;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((v = v * 10 + static_cast<std::int64_t>((t >> (16 * I)) & 0xF)), ...);
        }(std::make_index_sequence<N>{});
        value = v;
        return true;
    } else {
        return wholeDigits(std::u16string_view(text, N), value);
    }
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
    const char16_t* t = text.data();
    return {{t, d}, {t + d + 1, 2}, {t + d + 3, 2}, {t + d + 5, 2}, {t + d + 3, 4}};
}

void widen(std::u16string_view working, std::size_t width, std::u16string& out)
{
    if (working.size() >= width) {
        setText(out, working);
        return;
    }
    ShortText t; // width is at most 10
    t.put(working);
    while (t.size() < width)
        t.put(u'0');
    setText(out, t.view());
}

// The degrees of the pieces, or none when a piece is not a number or the first-level part of
// the result could not be a 32-bit integer (a double outside (−2^31 − 1, 2^31), both exact, would
// truncate to a value that does not fit).
std::optional<double> degreesOf(const Pieces& p, char16_t separator, double scale, double offset)
{
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    // Pieces of digits only: a whole number of hundredths far below 2^53, so one division gives
    // the double nearest the exact sum, as degreesFromParts does; the first-level part of at most
    // 999°99'99.99" fits any 32-bit integer.
    std::int64_t wd = 0, wm = 0, ws = 0;
    const bool digitsOnly =
        p.degrees.size() == 2 ? wholeDigits<2>(p.degrees.data(), wd) : wholeDigits<3>(p.degrees.data(), wd);
    if (digitsOnly && wholeDigits<2>(p.minutes.data(), wm) && wholeDigits<4>(p.secondsAndHundredths.data(), ws))
        return static_cast<double>(wd * units::kHundredthsPerDegree + wm * units::kHundredthsPerMinute + ws) /
               static_cast<double>(units::kHundredthsPerDegree);
#endif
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

// The elevation in whole metres (9999 without one), or none when its text is not a number
// whose half-even rounding fits a 32-bit integer.
std::optional<std::int32_t> elevationOf(std::u16string_view text, char16_t separator)
{
    if (text.empty())
        return 9999;
    std::int64_t whole = 0;
    if (wholeDigits(text, whole)) // below 10^9
        return static_cast<std::int32_t>(whole);
    const auto value = numberOf(text, separator);
    if (!value)
        return std::nullopt;
    const std::optional<std::int64_t> rounded = roundHalfEvenChecked(*value);
    if (!rounded || *rounded < INT32_MIN || *rounded > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(*rounded);
}

// The mesh digit of one level: trunc of the stored value, below 2^31 in magnitude by the checks
// above, so the conversion is defined.
std::int32_t digit(double stored)
{
    return static_cast<std::int32_t>(stored); // truncates toward zero, as std::trunc
}

// x − trunc(x) for |x| < 2^63, through the integer conversion (which truncates): + 0.0 turns
// the −0 of x = −0 into the +0 that trunc gives there, and changes nothing else.
double frac(double x)
{
    return (x - static_cast<double>(static_cast<std::int64_t>(x))) + 0.0;
}

// The degrees, minutes and seconds of a widened working text (D degree digits) in the line's
// notation: "dd.mmss" or "dd°mm'ss"".
template <std::size_t D>
void putCoordinate(ShortText& line, const char16_t* t, LineFormat format)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) { line.putUnits(t[I]...); }(std::make_index_sequence<D>{});
    if (format == LineFormat::Packed)
        line.putUnits(u'.', t[D + 1], t[D + 2], t[D + 3], t[D + 4]);
    else
        line.putUnits(u'°', t[D + 1], t[D + 2], u'\'', t[D + 3], t[D + 4], u'"');
}

// The box's text of a widened working text (D degree digits): "dd°mm'ss.hh"", a latitude with
// a space in front. Every unit is written in its place.
template <std::size_t D>
void setBox(std::u16string& box, const char16_t* t)
{
    const auto write = [&]<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (D == kLatitudeDegreeDigits) {
            const char16_t units[] = {u' ', t[I]..., u'°', t[D + 1], t[D + 2], u'\'', t[D + 3], t[D + 4], u'.',
                                      t[D + 5], t[D + 6], u'"'};
            setText(box, std::u16string_view(units, std::size(units)));
        } else {
            const char16_t units[] = {t[I]..., u'°', t[D + 1], t[D + 2], u'\'', t[D + 3], t[D + 4], u'.',
                                      t[D + 5], t[D + 6], u'"'};
            setText(box, std::u16string_view(units, std::size(units)));
        }
    };
    write(std::make_index_sequence<D>{});
}

// The working text of whole hundredths of a second: degrees widened to degreeDigits, ".",
// minutes, seconds and hundredths in two digits each.
void workingText(std::int64_t h, std::size_t degreeDigits, std::u16string& out)
{
    char16_t degrees[kIntTextMax];
    const std::size_t n = static_cast<std::size_t>(writeInt(degrees, h / units::kHundredthsPerDegree) - degrees);
    ShortText t;
    for (std::size_t i = n; i < degreeDigits; ++i)
        t.put(u'0');
    t.put(std::u16string_view(degrees, n));
    t.put(u'.');
    t.putTwoDigits(h % units::kHundredthsPerDegree / units::kHundredthsPerMinute);
    t.putTwoDigits(h % units::kHundredthsPerMinute / units::kHundredthsPerSecond);
    t.putTwoDigits(h % units::kHundredthsPerSecond);
    setText(out, t.view());
}

// The standard code: six 32-bit integers.
void putStandardCode(ShortText& code, const MeshDigits& d)
{
    code.putInt(d.latitude1);
    code.putInt(d.longitude1);
    code.putInt(d.latitude2);
    code.putInt(d.longitude2);
    code.putInt(d.latitude3);
    code.putInt(d.longitude3);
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
    constexpr auto kPerDegree = static_cast<double>(units::kHundredthsPerDegree);
    const KnownDegrees known{true, static_cast<double>(latitude) / kPerDegree,
                             static_cast<double>(longitude) / kPerDegree};
    calculateFromWorkingTexts(elevation, settings, known, out);
}

namespace {

void calculateFromWorkingTexts(std::u16string_view elevationText, const CalculationSettings& settings,
                               const KnownDegrees& known, Outcome& out)
{
    const char16_t sep = settings.decimalSeparator;

    out.stage = Stage::Latitude;
    const Pieces lat = piecesOf(out.latitudeText, kLatitudeDegreeDigits);
    setBox<kLatitudeDegreeDigits>(out.latitudeBox, out.latitudeText.data());
    const auto latitude = known.known ? std::optional<double>(known.latitude) : degreesOf(lat, sep, 1.5, 0);
    if (!latitude)
        return;
    out.latitude = *latitude;

    out.stage = Stage::Longitude;
    const Pieces lon = piecesOf(out.longitudeText, kLongitudeDegreeDigits);
    setBox<kLongitudeDegreeDigits>(out.longitudeBox, out.longitudeText.data());
    const auto longitude = known.known ? std::optional<double>(known.longitude)
                                       : degreesOf(lon, sep, 1, static_cast<double>(units::kGridWestDegrees));
    if (!longitude)
        return;
    out.longitude = *longitude;

    out.stage = Stage::Elevation;
    const std::optional<std::int32_t> elevation = elevationOf(elevationText, sep);
    if (!elevation)
        return;
    out.stage = Stage::Complete;
    out.elevation = *elevation;

    if (!settings.extension) {
        out.extension.clear();
    } else {
        // The elevation's hundreds in two digits or more, after ".".
        const std::int32_t hundreds = *elevation / 100;
        ShortText extension;
        extension.put(u'.');
        if (hundreds >= 0 && hundreds < 10)
            extension.put(u'0');
        extension.putInt(hundreds);
        setText(out.elevationCode, extension.view().substr(1));
        setText(out.extension, extension.view());
        if (settings.edition == Edition::Velmor)
            out.extension.append(settings.datumMark);
    }

    // The coordinates, then ",elevation" (below 8000 m; the comma alone above).
    ShortText line;
    if (settings.format == LineFormat::DecimalDegrees) {
        out.line.clear();
        appendFourDecimals(out.line, out.latitude, sep);
        out.line.push_back(u',');
        appendFourDecimals(out.line, out.longitude, sep);
    } else if (settings.format == LineFormat::Packed || settings.format == LineFormat::Marked) {
        // The separators are commas under every regional setting, also beside decimal commas.
        putCoordinate<kLatitudeDegreeDigits>(line, out.latitudeText.data(), settings.format);
        line.put(u',');
        putCoordinate<kLongitudeDegreeDigits>(line, out.longitudeText.data(), settings.format);
    }
    const std::size_t coordinates = line.size();
    if (settings.elevationOnLine) {
        line.put(u',');
        if (*elevation < 8000)
            line.putInt(*elevation);
    }
    if (settings.format == LineFormat::DecimalDegrees) {
        out.coordinatesEnd = out.line.size();
        out.line.append(line.view());
    } else {
        setText(out.line, line.view());
        out.coordinatesEnd = coordinates;
    }

    const DigitSteps steps = digitSteps(out.latitude, out.longitude);
    out.digits = steps.digits;
    out.latitudeRest = steps.latitudeRest;
    out.longitudeRest = steps.longitudeRest;
    ShortText code;
    putStandardCode(code, out.digits);
    setText(out.standardCode, code.view());
}

} // namespace

DigitSteps digitSteps(double latitude, double longitude)
{
    // Every product is stored as a double before trunc: the digits of a position on a cell
    // edge depend on exactly these roundings (the library is built without fused multiply-adds).
    // The same four steps for both axes, from the first-level part down to the quarter.
    const auto steps4 = [](double v, std::int32_t& first, std::int32_t& second, std::int32_t& third,
                           std::int32_t& fourth) {
        first = digit(v);
        v = frac(v) * 8;
        second = digit(v);
        v = frac(v) * 10;
        third = digit(v);
        v = frac(v) * 4;
        fourth = digit(v);
        return v;
    };
    DigitSteps steps;
    MeshDigits& d = steps.digits;
    steps.latitudeRest = steps4(latitude * 1.5, d.latitude1, d.latitude2, d.latitude3, d.latitude4);
    steps.longitudeRest = steps4(longitude - static_cast<double>(units::kGridWestDegrees), d.longitude1,
                                 d.longitude2, d.longitude3, d.longitude4);
    return steps;
}

void appendStandardCode(std::u16string& out, const MeshDigits& d)
{
    ShortText code;
    putStandardCode(code, d);
    out.append(code.view());
}

namespace {

// base, then the digits of a level, then the extension, as one text in code.
void setCode(std::u16string& code, std::u16string_view base, std::u16string_view digits, std::u16string_view extension)
{
    code.resize(base.size() + digits.size() + extension.size());
    char16_t* p = code.data();
    p = std::copy(base.begin(), base.end(), p);
    p = std::copy(digits.begin(), digits.end(), p);
    std::copy(extension.begin(), extension.end(), p);
}

} // namespace

void codeTexts(std::u16string_view standardCode, const MeshDigits& d, std::int32_t previousQuarter,
               std::u16string_view extension, CodeTexts& out)
{
    const std::u16string_view second = standardCode.substr(0, 6);
    ShortText digits;
    setCode(out.codes[0], second, {}, extension);
    digits.putInt((d.longitude3 / 5 + 1) + (d.latitude3 / 5) * 2);
    setCode(out.codes[1], second, digits.view(), extension);
    // Row and column 0..4 of the 2× cell, not the even third-level digits of its corner.
    digits.clear();
    digits.putInt(d.latitude3 / 2);
    digits.putInt(d.longitude3 / 2);
    digits.put(u'5');
    setCode(out.codes[2], second, digits.view(), extension);
    setCode(out.codes[3], standardCode, {}, extension);

    out.half = (d.longitude4 / 2 + 1) + (d.latitude4 / 2) * 2;
    digits.clear();
    digits.putInt(out.half);
    setCode(out.codes[4], standardCode, digits.view(), extension);

    switch (out.half) {
    case 1: out.quarter = (d.longitude4 + 1) + d.latitude4 * 2; break;
    case 2: out.quarter = (d.longitude4 - 1) + d.latitude4 * 2; break;
    case 3: out.quarter = (d.longitude4 + 1) + (d.latitude4 - 2) * 2; break;
    case 4: out.quarter = (d.longitude4 - 1) + (d.latitude4 - 2) * 2; break;
    default: out.quarter = previousQuarter; break; // only negative quarter indexes get here
    }
    digits.putInt(out.quarter);
    setCode(out.codes[5], standardCode, digits.view(), extension);
}

namespace {

// 1 for the ASCII characters a typed coordinate keeps, 0 for the marks it drops.
constexpr auto kKeptAscii = [] {
    std::array<std::uint8_t, 0x80> kept{};
    kept.fill(1);
    kept[u'"'] = kept[u'\''] = kept[u'.'] = 0;
    return kept;
}();

} // namespace

void normalizeCoordinate(std::u16string_view typed, std::u16string& out)
{
    // Every step touches single characters and the full stops made at the end are never removed,
    // so one pass over the trimmed text gives what the steps give one after another: each
    // character is written, and the write pointer moves on past those that stay. A typed
    // coordinate is short; a long text is done in place in out.
    const std::u16string_view t = trimmed(typed);
    char16_t chunk[32];
    const bool inChunk = t.size() <= std::size(chunk);
    if (!inChunk)
        out.resize(t.size());
    char16_t* const begin = inChunk ? chunk : out.data();
    char16_t* p = begin;
    for (const char16_t c : t) {
        if (c < 0x80) { // '"', '\'' and '.' go
            *p = c;
            p += kKeptAscii[c];
        } else {
            *p++ = c == u'\uFF70' || c == u'\u00B0' ? u'.' : c;
        }
    }
    const auto n = static_cast<std::size_t>(p - begin);
    if (inChunk)
        setText(out, std::u16string_view(chunk, n));
    else
        out.resize(n);
}

std::u16string normalizeCoordinate(std::u16string_view typed)
{
    std::u16string out;
    normalizeCoordinate(typed, out);
    return out;
}

} // namespace mesh
