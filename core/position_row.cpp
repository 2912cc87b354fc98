// The texts of a position's row: in machine integers for the everyday exact row, through the
// windows' calculation in UTF-16 for every other.
#include "core/position_row.h"

#include "core/angle_units.h"
#include "core/text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

namespace mesh {

namespace {

using units::kHundredthsPerDegree;
using units::kHundredthsPerMinute;
using units::kHundredthsPerSecond;

constexpr char16_t kSeparator = u'.'; // the decimal separator of the windows' usual setting

// The grid's cells in the units of the floors taken: 1/8 rows in hundredths of a second, 1/8
// columns (562.5 hundredths) in half hundredths.
constexpr std::int64_t kHalvesPerDegree = 2 * kHundredthsPerDegree;
constexpr std::int64_t kHundredthsPerEighthRow = kHundredthsPerDegree / units::kEighthRowsPerDegree;
constexpr std::int64_t kHalvesPerEighthColumn = kHalvesPerDegree / units::kEighthColumnsPerDegree;
static_assert(kHundredthsPerEighthRow * units::kEighthRowsPerDegree == kHundredthsPerDegree);
static_assert(kHalvesPerEighthColumn * units::kEighthColumnsPerDegree == kHalvesPerDegree);
constexpr std::int64_t kColumnZero = units::kGridWestDegrees * units::kEighthColumnsPerDegree;

constexpr std::string_view kDigits = "0123456789";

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
    if (!s.empty())
        std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// The quote q that opens or closes an enclosed text; nothing for 0. (A branch the same for every
// row, rather than a byte stored in vain: the stores of a row are what its time goes on.)
char* open(char* p, char q)
{
    if (q != 0)
        *p++ = q;
    return p;
}

// A second mark, written twice in a text enclosed in it.
char* secondMark(char* p, char q)
{
    std::memcpy(p, "\"\"", 2);
    return p + 1 + (q == '"');
}

// An axis of a shown position, whole hundredths of a second, as its boxes and lines write it:
// "dd°mm'ss" once (the degrees in Width digits, the degree sign in UTF-8), padded so that it is
// copied 16 bytes at once, and the hundredths of a second. 32-bit arithmetic: a shown position
// lies below 200°.
template <int Width>
struct AxisText {
    static constexpr std::size_t kSize = Width + 7;
    char text[16] = {};
    std::uint32_t hundredths;
    std::uint32_t degrees, minutes, seconds;

    explicit AxisText(std::int64_t h)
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
    // The box: " dd°mm'ss.hh\"" (the latitude box's leading space) or "ddd°mm'ss.hh\"",
    // enclosed in q unless it is 0.
    char* box(char* p, char q) const
    {
        p = open(p, q);
        if constexpr (Width == 2)
            *p++ = ' ';
        p = marked(p);
        *p++ = '.';
        p = pair(p, hundredths);
        return open(secondMark(p, q), q);
    }
};

// floor(angle × perDegree) when the angle's digits fit 64 bits and its exponent is small, so that
// it costs machine arithmetic; false for anything else, which the windows' calculation takes.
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

// The elevation as the windows' calculation reads it: none gives 9999, and one to nine digits
// their value; false for any other text, which only the model's number reader knows how to take.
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

// Four UTF-16 units at a time in one 64-bit word (little-endian machines): whether any lane
// equals u (the classic test for a zero lane after an exclusive or; exact for "any").
constexpr std::uint64_t kLanes = 0x0001000100010001ULL;
std::uint64_t anyLaneIs(std::uint64_t x, char16_t u)
{
    const std::uint64_t v = x ^ (kLanes * u);
    return (v - kLanes) & ~v & (kLanes << 15);
}

// The UTF-8 byte index of a UTF-16 index, for faults that point into the text in UTF-8.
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
        compare(a.seconds, exact::Decimal{exact::Int(limit * units::kSecondsPerMinute * units::kMinutesPerDegree), 0}) <
        0;
}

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

// The row through the windows' calculation, in UTF-16: the window's keyboard notation, and every
// row of the coordinate reader that the integers do not take.
class PositionRow::Window {
public:
    Window(const ConvertSettings& settings, const std::vector<grid::Level>& levels)
        : settings_(settings), levels_(levels)
    {
        // The Velmor window with its two boxes set as asked: they are independent there, and its
        // extension carries the datum mark.
        model_.edition = Edition::Velmor;
        model_.format = settings.format;
        model_.elevationOnLine = settings.lineElevation;
        model_.extension = settings.extension;
        model_.datumMark = settings.tokyo ? std::u16string_view(u"N") : std::u16string_view();
        model_.decimalSeparator = kSeparator;
        levelCodes.resize(levels_.size());
    }

    // The ten texts of the window in `view` (with levels, the codes in levelCodes), or a fault.
    RowAnswer convert(std::string_view latitude, std::string_view longitude, std::string_view elevation)
    {
        decodeUtf8(latitude, fields_[0]);
        decodeUtf8(longitude, fields_[1]);
        decodeUtf8(elevation, fields_[2]);
        for (std::u16string& c : levelCodes)
            c.clear();
        view.fill({});
        return settings_.decimal || settings_.jis ? exactRow(fields_[0], fields_[1], fields_[2])
                                                  : keyboardRow(fields_[0], fields_[1], fields_[2]);
    }

    std::array<std::u16string_view, 10> view;
    std::vector<std::u16string> levelCodes;
    position::AngleRead latitude, longitude; // of the last row of the coordinate reader

private:
    RowAnswer keyboardRow(std::u16string_view lat, std::u16string_view lon, std::u16string_view elv)
    {
        normalizeCoordinate(lat, latitude_);
        normalizeCoordinate(lon, longitude_);
        if (const RowFault f = calculateRow(elv, nullptr); f != RowFault::None)
            return {f, {}};
        windowCodes(outcome_.digits, outcome_.standardCode);
        return {};
    }

    RowAnswer exactRow(std::u16string_view lat, std::u16string_view lon, std::u16string_view elv)
    {
        latitude = position::readAngle(lat);
        if (latitude.fault.fault != Fault::None)
            return {RowFault::Latitude, {latitude.fault.fault, utf8Index(lat, latitude.fault.at)}};
        longitude = position::readAngle(lon);
        if (longitude.fault.fault != Fault::None)
            return {RowFault::Longitude, {longitude.fault.fault, utf8Index(lon, longitude.fault.at)}};
        if (!inRange(latitude.angle, kLatitudeLimit) || !inRange(longitude.angle, kLongitudeLimit))
            return area();

        // The boxes show the position cut to whole hundredths of a second toward the south-west:
        // the shown position lies in the same cell of every level as the value itself. Both are in
        // range, so their hundredths of a second fit in 64 bits.
        const Hundredths shown{*position::floorTimes(latitude.angle, kHundredthsPerDegree).toInt64(),
                               *position::floorTimes(longitude.angle, kHundredthsPerDegree).toInt64()};
        if (const RowFault f = calculateRow(elv, &shown); f != RowFault::None)
            return {f, {}};

        if (settings_.format == LineFormat::DecimalDegrees) {
            // Decimal degrees on the line come from the value, not from the cut hundredths; the
            // elevation after them stays as the calculation wrote it.
            line_.clear();
            appendFourDecimals(line_, position::nearestDegrees(latitude.angle), kSeparator);
            line_ += u',';
            appendFourDecimals(line_, position::nearestDegrees(longitude.angle), kSeparator);
            line_ += std::u16string_view(outcome_.line).substr(outcome_.coordinatesEnd);
            view[3] = line_;
        }

        if (settings_.jis) {
            const grid::CellResult eighth = grid::cellOfAngles(latitude.angle, longitude.angle, grid::Level::Eighth);
            if (eighth.fault != Fault::None)
                return area();
            if (levels_.empty())
                strictCodes(eighth.cell);
            else
                chosenLevelCodes(eighth.cell);
            return {};
        }

        // The windows' arithmetic on the double nearest to the value.
        const DigitSteps steps =
            digitSteps(position::nearestDegrees(latitude.angle), position::nearestDegrees(longitude.angle));
        standard_.clear();
        appendStandardCode(standard_, steps.digits);
        windowCodes(steps.digits, standard_);
        return {};
    }

    // A position read whole that has no code: no place at all when its latitude is beyond ±90°.
    RowAnswer area() const
    {
        if (!grid::isLatitude(latitude.angle))
            return {RowFault::Area, {Fault::LatitudeRange, 0, Axis::Latitude}};
        return {RowFault::Area, {Fault::OutsideArea, 0}};
    }

    struct Hundredths {
        std::int64_t latitude, longitude;
    };
    // The model on the working texts in latitude_ and longitude_, or on a position given exactly.
    RowFault calculateRow(std::u16string_view elevation, const Hundredths* position)
    {
        elevation_.assign(trimmed(elevation));
        if (position)
            calculateHundredths(position->latitude, position->longitude, elevation_, model_, outcome_);
        else
            calculate({latitude_, longitude_, elevation_}, model_, outcome_);
        switch (outcome_.stage) {
        case Stage::Latitude: return RowFault::Latitude;
        case Stage::Longitude: return RowFault::Longitude;
        case Stage::Elevation: return RowFault::Elevation;
        case Stage::Complete: break;
        }
        view[0] = outcome_.latitudeBox;
        view[1] = outcome_.longitudeBox;
        view[2] = elevation_;
        view[3] = outcome_.line;
        return RowFault::None;
    }

    void strictCodes(const grid::Cell& eighth)
    {
        static constexpr grid::Level kShown[6] = {grid::Level::Second,   grid::Level::Fivefold, grid::Level::Twofold,
                                                  grid::Level::Standard, grid::Level::Half,     grid::Level::Quarter};
        const grid::LevelCodes codes(eighth);
        for (std::size_t i = 0; i < 6; ++i) {
            setCode(strict_[i], codes.of(kShown[i]), outcome_.extension);
            view[4 + i] = strict_[i];
        }
    }

    void windowCodes(const MeshDigits& digits, std::u16string_view standardCode)
    {
        // A fresh window's quarter digit is 0; only negative quarter indexes would show it.
        codeTexts(standardCode, digits, 0, outcome_.extension, codes_);
        for (std::size_t i = 0; i < 6; ++i)
            view[4 + i] = codes_.codes[i];
    }

    void chosenLevelCodes(const grid::Cell& eighth)
    {
        const grid::LevelCodes codes(eighth);
        for (std::size_t i = 0; i < levels_.size(); ++i)
            setCode(levelCodes[i], codes.of(levels_[i]), outcome_.extension);
    }

    const ConvertSettings& settings_;
    const std::vector<grid::Level>& levels_;
    CalculationSettings model_;
    // Buffers kept from row to row, so that a row in the steady state allocates nothing.
    std::u16string fields_[3];
    std::u16string latitude_;
    std::u16string longitude_;
    std::u16string elevation_;
    Outcome outcome_;
    CodeTexts codes_;
    std::u16string standard_; // the standard code of a decimal position
    std::u16string line_; // a coordinate line of decimal degrees
    std::array<std::u16string, 6> strict_; // strict codes
};

PositionRow::PositionRow(const ConvertSettings& settings, std::vector<grid::Level> levels, const TextForm& form)
    : settings_(settings), levels_(std::move(levels)),
      count_((settings.positionTexts ? 4 : 0) + (levels_.empty() ? 6 : std::min(levels_.size(), grid::kLevels.size()))),
      quote_(form.quote),
      // Boxes and line take under 100 characters, a code with its extension under 32, and the
      // codes and their extensions are copied 16 bytes at a time: in bytes, the integers' texts
      // and, at three bytes a character at most, those of the windows' calculation.
      room_(3 * (160 + 32 * std::max<std::size_t>(6, levels_.size())) + kPadding)
{
    // Each level at most once, so no more than there are levels; the rest are left out.
    if (levels_.size() > grid::kLevels.size())
        levels_.resize(grid::kLevels.size());
    for (const char c : form.enclosing) {
        const auto u = static_cast<unsigned char>(c);
        if (u < enclosing_.size() && !enclosing_[u] && enclosingList_.size() < 8) {
            enclosing_[u] = true;
            enclosingList_ += c;
        }
    }
    for (std::size_t k = 0; k < enclosingLanes_.size(); ++k)
        if (!enclosingList_.empty())
            enclosingLanes_[k] = static_cast<unsigned char>(enclosingList_[k < enclosingList_.size() ? k : 0]);
    if (form.separator) {
        separator_ = *form.separator;
        separatorSize_ = 1;
    }
    integerForm_ = static_cast<unsigned char>(quote_) < 0x80 &&
        std::string_view(" '.,N0123456789").find(quote_) == std::string_view::npos;
    // What the texts the integers write hold besides digits: the boxes their marks, the line its
    // marks or points and commas, the codes their extension.
    std::size_t i = 0;
    if (settings.positionTexts) {
        kindHolds(i++, " '.\"", kDigits);
        kindHolds(i++, "'.\"", kDigits);
        kindHolds(i++, {}, kDigits);
        const std::string_view lineMarks = settings.format == LineFormat::Marked ? "'\","
            : settings.format == LineFormat::None                                ? (settings.lineElevation ? "," : "")
                                                                                 : ".,";
        kindHolds(i++, lineMarks, kDigits);
    }
    const std::string_view extension = !settings.extension ? "" : settings.tokyo ? ".N" : ".";
    for (; i < count_; ++i)
        kindHolds(i, extension, kDigits);
    reserve(room_);
    base_ = bytes_.get();
    window_ = std::make_unique<Window>(settings_, levels_);
}

PositionRow::~PositionRow() = default;

void PositionRow::kindHolds(std::size_t i, std::string_view always, std::string_view maybe)
{
    if (holds(always)) {
        open_[i] = quote_;
        enclosedLast_ |= std::uint32_t{1} << i;
    } else if (holds(maybe))
        enclosedMaybe_ |= std::uint32_t{1} << i;
}

bool PositionRow::holds(std::string_view text) const
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < enclosing_.size() && enclosing_[u])
            return true;
    }
    return false;
}

char* PositionRow::encloseIfHolding(char* begin, char* end) const
{
    return holds({begin, static_cast<std::size_t>(end - begin)}) ? enclose(begin, end) : end;
}

char* PositionRow::enclose(char* begin, char* end) const
{
    std::memmove(begin + 1, begin, static_cast<std::size_t>(end - begin));
    *begin = quote_;
    end = doubleQuotes(end + 1, static_cast<std::size_t>(std::count(begin + 1, end + 1, quote_)));
    *end = quote_;
    return end + 1;
}

char* PositionRow::doubleQuotes(char* end, std::size_t quotes) const
{
    // From the back, so that each byte moves once, by the number of quotes before it; those before
    // the first quote stay.
    const char q = quote_;
    char* const doubledEnd = end + quotes;
    char* to = doubledEnd;
    for (const char* from = end; to != from;) {
        const char c = *--from;
        *--to = c;
        if (c == q)
            *--to = q;
    }
    return doubledEnd;
}

void PositionRow::reserve(std::size_t bytes)
{
    if (bytes <= capacity_)
        return;
    capacity_ = std::max(bytes, 2 * capacity_);
    bytes_ = std::make_unique<char[]>(capacity_);
}

RowAnswer PositionRow::write(std::string_view latitude, std::string_view longitude, std::string_view elevation)
{
    return write(latitude, longitude, elevation, nullptr);
}

RowAnswer PositionRow::write(std::string_view latitude, std::string_view longitude, std::string_view elevation,
                             char* out)
{
    if (integerRow(latitude, longitude, elevation, out))
        return {};
    plain_ = false;
    const RowAnswer answer = window_->convert(latitude, longitude, elevation);
    if (answer)
        copyTexts(out, out ? room_ : 0);
    else
        writeFault();
    return answer;
}

void PositionRow::writeFault()
{
    // Only the latitude box speaks: the window's error text, or nothing without the boxes. Neither
    // holds an ASCII character, so neither is enclosed.
    const std::string_view first = settings_.positionTexts ? kBadDataText : std::string_view();
    base_ = bytes_.get();
    char* p = separate(base_);
    p = put(p, first);
    ends_[0] = static_cast<std::uint32_t>(p - base_);
    for (std::size_t i = 1; i < count_; ++i) {
        p = separate(p);
        ends_[i] = static_cast<std::uint32_t>(p - base_);
    }
}

// Flattened where the compiler allows: the texts written in one loop.
#if defined(__GNUC__)
__attribute__((flatten))
#endif
void PositionRow::copyTexts(char* out, std::size_t room)
{
    const Window& w = *window_;
    std::array<std::u16string_view, kMaxTexts> texts{};
    std::size_t n = 0;
    if (settings_.positionTexts)
        for (std::size_t k = 0; k < 4; ++k)
            texts[n++] = w.view[k];
    if (levels_.empty())
        for (std::size_t k = 4; k < 10; ++k)
            texts[n++] = w.view[k];
    else
        for (const std::u16string& code : w.levelCodes)
            texts[n++] = code;

    // Three bytes a unit at most (a doubled quote takes two), the quotes around and the separator.
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < n; ++k)
        bytes += 3 * texts[k].size() + 2 + separatorSize_;
    if (out && bytes <= room) {
        base_ = out;
    } else {
        reserve(bytes);
        base_ = bytes_.get();
    }
    char* p = base_;
    for (std::size_t k = 0; k < n; ++k) {
        p = writeText(separate(p), texts[k], k);
        ends_[k] = static_cast<std::uint32_t>(p - base_);
    }
}

char* PositionRow::writeText(char* p, std::u16string_view t, std::size_t k)
{
    // One pass, as if the text were enclosed when text k of the last row was: then after an
    // opening quote, every quote doubled. A guess found wrong puts the quotes right afterwards (or
    // writes the text again, plain). A unit beyond ASCII never encloses a text.
    const bool expected = (enclosedLast_ >> k & 1) != 0;
    const char q = quote_;
    const char16_t doubled = expected ? static_cast<unsigned char>(q) : 0x80; // 0x80: no unit
    char* w = p;
    *w = q;
    w += expected;
    std::uint64_t enclosing = 0;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four ASCII units at a time without a quote to double, looking for none, four characters
        // or eight (the list filled up with its first).
        const auto copy = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
            for (; i + 4 <= t.size(); i += 4, w += 4) {
                std::uint64_t x;
                std::memcpy(&x, t.data() + i, sizeof x);
                if ((x & 0xFF80FF80FF80FF80ULL) != 0 || anyLaneIs(x, doubled) != 0)
                    break;
#pragma GCC unroll 8
                for (std::size_t j = 0; j < N; ++j)
                    enclosing |= anyLaneIs(x, enclosingLanes_[j]);
                const auto bytes = static_cast<std::uint32_t>((x & 0xFF) | ((x >> 8) & 0xFF00) |
                                                              ((x >> 16) & 0xFF0000) | ((x >> 24) & 0xFF000000));
                std::memcpy(w, &bytes, sizeof bytes);
            }
        };
        if (enclosingList_.empty())
            copy(std::integral_constant<std::size_t, 0>{});
        else if (enclosingList_.size() <= 4)
            copy(std::integral_constant<std::size_t, 4>{});
        else
            copy(std::integral_constant<std::size_t, 8>{});
    }
    while (i < t.size()) {
        const char16_t c = t[i];
        if (c < 0x80) {
            enclosing |= static_cast<std::uint64_t>(enclosing_[c]);
            *w = q;
            w += c == doubled;
            *w++ = static_cast<char>(c);
            ++i;
        } else {
            w = writeUtf8(w, t, i);
        }
    }
    if ((enclosing != 0) == expected) {
        *w = q;
        return w + expected;
    }
    enclosedLast_ ^= std::uint32_t{1} << k;
    return expected ? writeText(p, t, k) : enclose(p, w);
}

grid::Point PositionRow::degrees() const
{
    if (!plain_)
        return {position::nearestDegrees(window_->latitude.angle), position::nearestDegrees(window_->longitude.angle)};
    // Below 10^15 digits and at most 10^12 as the divisor, both are doubles exactly, and one
    // division rounds their quotient to the nearest double, a tie to the even one.
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    const auto nearest = [](const position::PlainDegrees& d) {
        return static_cast<double>(d.digits) / kScale[d.decimals];
    };
    return {nearest(plainLatitude_), nearest(plainLongitude_)};
}

// Inlined into write() where the compiler allows: the everyday row takes no call more than it must.
#if defined(__GNUC__)
__attribute__((always_inline)) inline
#endif
bool PositionRow::integerRow(std::string_view latitude, std::string_view longitude, std::string_view elevation,
                             char* out)
{
    if (!settings_.jis || !integerForm_)
        return false; // the windows' codes come from the double nearest the value
    if (settings_.format != LineFormat::DecimalDegrees) {
        // The everyday text, in machine integers all the way.
        const auto lat = position::readPlainDegrees(latitude);
        const auto lon = lat ? position::readPlainDegrees(longitude) : std::nullopt;
        if (lon) {
            const auto h = position::floorTimes<kHundredthsPerDegree>(*lat);
            const auto halves = position::floorTimes<kHalvesPerDegree>(*lon);
            if (!h || !halves || !writeFloors(*h, *halves, elevation, out))
                return false;
            plain_ = true;
            plainLatitude_ = *lat;
            plainLongitude_ = *lon;
            return true;
        }
    }
    // Any other text the coordinate reader reads, and any row with the line in decimal degrees,
    // which needs the value itself. The angles are read where the windows' calculation keeps
    // them, for degrees().
    position::AngleRead& lat = window_->latitude;
    position::AngleRead& lon = window_->longitude;
    lat = position::readAngle(latitude);
    if (lat.fault.fault != Fault::None)
        return false;
    lon = position::readAngle(longitude);
    if (lon.fault.fault != Fault::None)
        return false;
    std::int64_t h = 0;
    std::int64_t halves = 0;
    if (!smallFloor(lat.angle, kHundredthsPerDegree, h) || !smallFloor(lon.angle, kHalvesPerDegree, halves))
        return false;
    if (settings_.format == LineFormat::DecimalDegrees) {
        // From the value itself, not the cut hundredths, as the windows' calculation writes it.
        decimals16_.clear();
        appendFourDecimals(decimals16_, position::nearestDegrees(lat.angle), kSeparator);
        decimals16_ += u',';
        appendFourDecimals(decimals16_, position::nearestDegrees(lon.angle), kSeparator);
        decimals_.assign(decimals16_.begin(), decimals16_.end()); // digits, points and the comma
    }
    if (!writeFloors(h, halves, elevation, out))
        return false;
    plain_ = false;
    return true;
}

// Where the integers write a row: the form's separator and quotes, and where each text ends, held
// apart from the object, so that the bytes stored do not make the compiler read them again.
struct PositionRow::Cursor {
    explicit Cursor(PositionRow& r)
        : row(r), base(r.base_), separator(r.separator_), separatorSize(r.separatorSize_), maybe(r.enclosedMaybe_),
          open(r.open_)
    {
    }
    char* separate(char* p) const
    {
        *p = separator;
        return p + separatorSize;
    }
    // Text i ends at `end`: after a text that may hold an enclosing character by its digits, it is
    // enclosed where it does.
    char* endText(std::size_t i, char* end) const
    {
        if ((maybe >> i & 1) != 0)
            end = row.encloseIfHolding(base + (i == 0 ? 0 : row.ends_[i - 1]) + separatorSize, end);
        row.ends_[i] = static_cast<std::uint32_t>(end - base);
        return end;
    }

    PositionRow& row;
    char* const base;
    const char separator;
    const std::uint32_t separatorSize;
    const std::uint32_t maybe;
    const std::array<char, kMaxTexts> open;
};

// The shown position's axes in their texts.
struct PositionRow::Axes {
    AxisText<2> latitude;
    AxisText<3> longitude;
};

char* PositionRow::writeBoxesAndLine(const Cursor c, char* p, const Axes& axes, std::string_view elevationText,
                                     std::int64_t elevation)
{
    const AxisText<2>& lat = axes.latitude;
    const AxisText<3>& lon = axes.longitude;
    p = c.endText(0, lat.box(c.separate(p), c.open[0]));
    p = c.endText(1, lon.box(c.separate(p), c.open[1]));
    p = c.endText(2, put(c.separate(p), elevationText));

    const char q = c.open[3];
    p = open(c.separate(p), q);
    if (settings_.format == LineFormat::Marked) {
        p = secondMark(lat.marked(p), q);
        *p++ = ',';
        p = secondMark(lon.marked(p), q);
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
    return c.endText(3, open(p, q));
}

// Flattened where the compiler allows: the codes of every level are built inline, once a row.
#if defined(__GNUC__)
__attribute__((flatten))
#endif
bool PositionRow::writeFloors(std::int64_t latitude, std::int64_t longitudeHalves, std::string_view elevation,
                              char* out)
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
    // grid::inArea for a 1/8 cell, whose bounds are the area's own.
    if (eighth.row < grid::kAreaBegin || eighth.row >= grid::kAreaEnd || eighth.column < grid::kAreaBegin ||
        eighth.column >= grid::kAreaEnd)
        return false;

    const std::string_view elevationText = elevation.empty() ? elevation : trimmed(elevation);
    std::int64_t metres = 0;
    if (!wholeMetres(elevationText, metres))
        return false;
    // The axes' texts and the codes' digits, stored a byte or two at a time, well before they are
    // read 16 bytes at a time: a read of bytes still being stored waits for them all.
    const Axes axes{AxisText<2>(latitude), AxisText<3>(longitudeHalves / 2)};
    const grid::LevelCodes codes(eighth);

    base_ = out ? out : bytes_.get();
    Cursor c(*this);
    char* p = base_;
    std::size_t next = 0;
    if (settings_.positionTexts) {
        p = writeBoxesAndLine(c, p, axes, elevationText, metres);
        next = 4;
    }

    // The extension: "." and the hundreds of metres in two digits or more, then the datum mark.
    char extension[16] = {};
    char* e = extension;
    if (settings_.extension) {
        const std::int64_t hundreds = metres / 100;
        *e++ = '.';
        if (hundreds < 10)
            *e++ = '0';
        e = writeInt(e, hundreds);
        if (settings_.tokyo)
            *e++ = 'N';
    }
    const auto extensionSize = static_cast<std::size_t>(e - extension);

    // Each code copied 16 bytes at once and then cut to its length, the extension after it the
    // same way.
    static_assert(grid::LevelCodes::kPadded == sizeof extension);
    // The codes are texts of one kind: enclosed alike, or each by its digits.
    const char q = c.open[next];
    const bool maybe = (c.maybe >> next & 1) != 0;
    const auto code = [&](std::string_view text) {
        char* const begin = open(c.separate(p), q);
        std::memcpy(begin, text.data(), grid::LevelCodes::kPadded);
        p = begin + text.size();
        std::memcpy(p, extension, sizeof extension);
        p = open(p + extensionSize, q);
        if (maybe)
            p = encloseIfHolding(begin, p);
        ends_[next++] = static_cast<std::uint32_t>(p - c.base);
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
    return true;
}

} // namespace mesh
