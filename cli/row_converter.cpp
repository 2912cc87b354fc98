// One position to the texts of a fresh main window, on the windows' own engine.
#include "row_converter.h"

#include "decimal_degrees.h"
#include "jis_mesh.h"
#include "number.h"
#include "text.h"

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

constexpr Control kCodeLabels[6] = {Control::Label2nd, Control::Label5bai, Control::Label2bai,
                                    Control::LabelStd, Control::Label12,   Control::Label14};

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

// Hundredths of a second of a widened working text, read at the same places and with the same
// parse as the calculation reads it: degrees, minutes, seconds and hundredths.
std::optional<std::int64_t> hundredths(std::u16string_view working, int degreeDigits)
{
    const auto piece = [&](std::size_t at, std::size_t n) {
        return wholeNumber(parseNumber(working.substr(at, n), kSeparator));
    };
    const auto d = piece(0, static_cast<std::size_t>(degreeDigits));
    const auto m = piece(static_cast<std::size_t>(degreeDigits) + 1, 2);
    const auto s = piece(static_cast<std::size_t>(degreeDigits) + 3, 4);
    if (!d || !m || !s)
        return std::nullopt;
    return *d * 360000 + *m * 6000 + *s;
}

// The working text dd.mmsshh (ddd.mmsshh) of a whole number of hundredths of a second.
std::u16string workingText(std::int64_t h, std::size_t degreeDigits)
{
    std::u16string t;
    const auto put = [&t](std::int64_t v, std::size_t width) {
        const std::u16string digits = intToText(v);
        if (digits.size() < width)
            t.append(width - digits.size(), u'0');
        t += digits;
    };
    put(h / 360000, degreeDigits);
    t += u'.';
    put(h % 360000 / 6000, 2);
    put(h % 6000, 4);
    return t;
}

// The windows' digit steps on decimal degrees: each product rounded to a double and stored
// before trunc, exactly as the calculation does it (this library is built without contraction
// into fused multiply-adds, like the engine). The callers keep the values small and positive.
void windowDigits(double latitude, double longitude, MeshState& s)
{
    const auto digit = [](double v) { return static_cast<std::int32_t>(std::trunc(v)); };
    const auto frac = [](double v) { return v - std::trunc(v); };
    double v = latitude * 1.5;
    s.Ido1 = digit(v);
    v = frac(v) * 8;
    s.Ido2 = digit(v);
    v = frac(v) * 10;
    s.Ido3 = digit(v);
    v = frac(v) * 4;
    s.Ido4 = digit(v);
    s.IdoDeg = v;

    v = longitude - 100;
    s.Kei1 = digit(v);
    v = frac(v) * 8;
    s.Kei2 = digit(v);
    v = frac(v) * 10;
    s.Kei3 = digit(v);
    v = frac(v) * 4;
    s.Kei4 = digit(v);
    s.KeiDeg = v;

    s.StdCode = intToText(s.Ido1) + intToText(s.Kei1) + intToText(s.Ido2) + intToText(s.Kei2) +
                intToText(s.Ido3) + intToText(s.Kei3);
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
    : settings_(settings), engine_(Edition::Velmor, form_, kSeparator), levels_(std::move(levels))
{
    // The Velmor window: its two boxes are independent and its extension carries the datum mark.
    // Nothing here unticks a box from code, but a box that changes runs its handler all the same.
    form_.onBoxClick = [this](Box b) { b == Box::CHK1 ? engine_.CHK1Click() : engine_.CHK2Click(); };
    fresh_.DispMode = settings.format;
    if (settings.tokyo)
        fresh_.DatumMark = u"N";
    engine_.state() = fresh_;
    form_.setChecked(Box::CHK1, settings.lineElevation);
    form_.setChecked(Box::CHK2, settings.extension);
    levelCodes_.resize(levels_.size());
}

void RowConverter::startFresh()
{
    // A window that has just opened with these settings and shown nothing yet: the working state
    // as at start (its buffers kept). Nothing of an earlier row can leak, not even the quarter
    // digit that a position with negative parts leaves standing. Of the texts, a successful
    // calculation writes every one that is read back; a failed one is told by the longitude
    // and elevation boxes, which must therefore start empty.
    engine_.state() = fresh_;
    form_.setText(Control::EditKei, {});
    form_.setText(Control::EditElv, {});
}

RowFault RowConverter::runWindow(RowView& out)
{
    // The keyboard button runs the calculation and then the code display once more; after a
    // successful calculation that second display writes the same labels again, and a failed row
    // shows no codes at all, so it is left out.
    engine_.Calculation();
    if (form_.view(Control::EditIdo) != kBadData)
        return RowFault::None;
    // Which box the failed calculation reached tells which text it could not read: it writes the
    // longitude box (never empty) before reading the longitude, and the elevation box (the
    // elevation text, not empty when it can fail) before reading the elevation.
    failRow(out);
    if (form_.view(Control::EditKei).empty())
        return RowFault::Latitude;
    if (form_.view(Control::EditElv).empty())
        return RowFault::Longitude;
    return RowFault::Elevation;
}

void RowConverter::readWindow(RowView& out) const
{
    out[0] = form_.view(Control::EditIdo);
    out[1] = form_.view(Control::EditKei);
    out[2] = form_.view(Control::EditElv);
    out[3] = form_.view(Control::DispIkei1);
    readCodes(out);
}

void RowConverter::readCodes(RowView& out) const
{
    for (std::size_t i = 0; i < 6; ++i)
        out[4 + i] = form_.view(kCodeLabels[i]);
}

void RowConverter::strictCodes(jis::QuarterCell q, RowView& out)
{
    // The extension is what the window put after the standard code.
    const std::u16string& label = form_.view(Control::LabelStd);
    const std::u16string_view ext = std::u16string_view(label).substr(std::min(label.size(), engine_.state().StdCode.size()));
    const auto codes = jis::codesOf(q, jis::TwofoldForm::EvenDigits);
    for (std::size_t i = 0; i < 6; ++i) {
        codes_[i].assign(codes[i].begin(), codes[i].end());
        codes_[i] += ext;
        out[4 + i] = codes_[i];
    }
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

void RowConverter::chosenLevelCodes(std::int64_t row8, std::int64_t column8)
{
    const std::u16string& label = form_.view(Control::LabelStd);
    const std::u16string_view ext = std::u16string_view(label).substr(std::min(label.size(), engine_.state().StdCode.size()));
    std::string code;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const grid::Level level = levels_[i];
        const std::int64_t span = grid::eighthsPerCell(level);
        code.clear();
        grid::appendCode(code, {level, row8 / span, column8 / span});
        levelCodes_[i].assign(code.begin(), code.end());
        levelCodes_[i] += ext;
    }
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
    startFresh();
    MeshState& s = engine_.state();
    s.IdoText = MeshEngine::normalizeCoordinate(latitude);
    s.KeiText = MeshEngine::normalizeCoordinate(longitude);
    s.ElvText = trim(elevation);
    if (const RowFault f = runWindow(out); f != RowFault::None)
        return f;
    readWindow(out);
    if (!settings_.jis)
        return RowFault::None;

    // The same pieces the calculation read, added up exactly instead of in a double.
    const auto lat = hundredths(s.IdoText, 2);
    const auto lon = hundredths(s.KeiText, 3);
    const jis::QuarterCell q = lat && lon ? jis::cellOfHundredths(*lat, *lon) : jis::QuarterCell{};
    if (!lat || !lon || !jis::inArea(q)) {
        failRow(out);
        return RowFault::Area;
    }
    if (!levels_.empty()) {
        // 1/8 cells: 3.75″ = 375 hundredths of a second high, 5.625″ = 1125 / 2 wide.
        chosenLevelCodes(*lat / 375, (*lon - 100 * 360000) * 2 / 1125);
        return RowFault::None;
    }
    strictCodes(q, out);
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
    startFresh();
    MeshState& s = engine_.state();
    s.IdoText = workingText(lat->floorTimes(360000), 2);
    s.KeiText = workingText(lon->floorTimes(360000), 3);
    s.ElvText = trim(elevation);
    if (const RowFault f = runWindow(out); f != RowFault::None)
        return f;
    readWindow(out);

    const double latDegrees = lat->nearestDouble();
    const double lonDegrees = lon->nearestDouble();
    if (settings_.format == 3) {
        // Decimal degrees on the line come from the value, not from the cut hundredths; what
        // follows the second comma (the elevation) stays as the calculation wrote it.
        const std::u16string_view line = out[3];
        const std::size_t first = line.find(u',');
        const std::size_t second = first == std::u16string_view::npos ? first : line.find(u',', first + 1);
        line_ = fourDecimals(latDegrees, kSeparator);
        line_ += u',';
        line_ += fourDecimals(lonDegrees, kSeparator);
        if (second != std::u16string_view::npos)
            line_ += line.substr(second);
        out[3] = line_;
    }

    if (settings_.jis) {
        const jis::QuarterCell q{lat->floorTimes(jis::kRowsPerDegree),
                                 lon->floorTimes(jis::kColumnsPerDegree) - 100 * jis::kColumnsPerDegree};
        if (!jis::inArea(q)) {
            failRow(out);
            return RowFault::Area;
        }
        if (!levels_.empty()) {
            chosenLevelCodes(lat->floorTimes(grid::kRowsPerDegree),
                             lon->floorTimes(grid::kColumnsPerDegree) - 100 * grid::kColumnsPerDegree);
            return RowFault::None;
        }
        strictCodes(q, out);
        return RowFault::None;
    }

    // The windows' arithmetic on the double nearest to the value, written by the windows' own
    // code display with its extension.
    windowDigits(latDegrees, lonDegrees, s);
    engine_.DisplayCode();
    readCodes(out);
    return RowFault::None;
}

} // namespace mesh::cli
