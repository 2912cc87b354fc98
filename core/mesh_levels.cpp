// Every mesh level on the exact grid of 1/8 cells: codes, bounds, relatives and covers.
#include "core/mesh_levels.h"

#include "core/angle_units.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>

namespace mesh::grid {

static_assert(std::numeric_limits<std::uint64_t>::digits == 64, "the double's significand times 960 needs 63 bits");

namespace {

using exact::Decimal;
using exact::Int;

using units::kMasPerDegree;
constexpr std::int64_t kRowsPerDegree = units::kEighthRowsPerDegree;
constexpr std::int64_t kColumnsPerDegree = units::kEighthColumnsPerDegree;
constexpr std::int64_t kMasPerRow = units::kMasPerEighthRow;
constexpr std::int64_t kMasPerColumn = units::kMasPerEighthColumn;
constexpr std::int64_t kMasAtColumnZero = units::kGridWestDegrees * kMasPerDegree;

using exact::floorDiv;

// 10^4 degrees: beyond every coordinate of the area and of the grid's whole numbers, so that a
// value past it may be clamped to it (a box's side) or refused (a position) unread.
constexpr std::int64_t kDegreesBound = 4;

// The digit groups of a code below the first level, from the coarsest: each splits a cell into
// f × f parts, numbered row by row from the south-west. Their product is the level's cells per
// first-level side.
struct Factors {
    std::array<int, 5> f{};
    int n = 0;
};

Factors factorsOf(Level level)
{
    switch (level) {
    case Level::First: return {{}, 0};
    case Level::Second: return {{8}, 1};
    case Level::Fivefold: return {{8, 2}, 2};
    case Level::Twofold: return {{8, 5}, 2};
    case Level::Standard: return {{8, 10}, 2};
    case Level::Half: return {{8, 10, 2}, 3};
    case Level::Quarter: return {{8, 10, 2, 2}, 4};
    case Level::Eighth: return {{8, 10, 2, 2, 2}, 5};
    }
    return {};
}

// The codes of the cells that hold a cell's south-west 1/8 cell: the one writer of codes.
LevelCodes codesOfCorner(const Cell& cell, TwofoldForm form)
{
    const std::int64_t span = eighthsPerCell(cell.level);
    return LevelCodes({Level::Eighth, cell.row * span, cell.column * span}, form);
}

bool areaRow8(std::int64_t r8) { return r8 >= kAreaBegin && r8 < kAreaEnd; }

CellResult cellOfEighths(std::int64_t row8, std::int64_t column8, Level level)
{
    if (!areaRow8(row8) || !areaRow8(column8))
        return {Fault::OutsideArea, {}};
    const std::int64_t span = eighthsPerCell(level);
    return {Fault::None, {level, row8 / span, column8 / span}};
}

CellResult cellOfEighths(const Int& row8, const Int& column8, Level level)
{
    const auto r = row8.toInt64();
    const auto c = column8.toInt64();
    if (!r || !c)
        return {Fault::OutsideArea, {}};
    return cellOfEighths(*r, *c, level);
}

// floor(x × 960) or floor(x × 640) of a double in [0, 256), exactly: x = m × 2^(e − 53) with
// m < 2^53, so m × 960 < 2^63 and a shift gives the floor.
std::optional<std::int64_t> floorTimesDouble(double x, std::int64_t factor)
{
    if (!(x >= 0.0 && x < 256.0))
        return std::nullopt;
    int e = 0;
    const double f = std::frexp(x, &e);
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    const int shift = 53 - e;
    if (shift >= 64)
        return 0;
    return static_cast<std::int64_t>((m * static_cast<std::uint64_t>(factor)) >> shift);
}

std::int64_t clampTo(const Int& v, std::int64_t lo, std::int64_t hi)
{
    if (v < Int(lo))
        return lo;
    if (Int(hi) < v)
        return hi;
    return *v.toInt64();
}

using Span = std::pair<std::int64_t, std::int64_t>;

// Sorts and merges column ranges of one row.
void mergeSpans(std::vector<Span>& spans)
{
    std::sort(spans.begin(), spans.end());
    std::size_t out = 0;
    for (const Span& s : spans) {
        if (s.first >= s.second)
            continue;
        if (out > 0 && s.first <= spans[out - 1].second)
            spans[out - 1].second = std::max(spans[out - 1].second, s.second);
        else
            spans[out++] = s;
    }
    spans.resize(out);
}

// Takes the merged ranges `cut` out of the merged ranges `spans`.
void subtractSpans(std::vector<Span>& spans, const std::vector<Span>& cut)
{
    std::vector<Span> out;
    std::size_t k = 0;
    for (Span s : spans) {
        while (k < cut.size() && cut[k].second <= s.first)
            ++k;
        for (std::size_t j = k; j < cut.size() && cut[j].first < s.second; ++j) {
            if (s.first < cut[j].first)
                out.push_back({s.first, cut[j].first});
            s.first = std::max(s.first, cut[j].second);
        }
        if (s.first < s.second)
            out.push_back(s);
    }
    spans = std::move(out);
}

} // namespace

std::string_view levelKey(Level level)
{
    switch (level) {
    case Level::First: return "1";
    case Level::Second: return "2";
    case Level::Fivefold: return "5x";
    case Level::Twofold: return "2x";
    case Level::Standard: return "3";
    case Level::Half: return "4";
    case Level::Quarter: return "5";
    case Level::Eighth: return "6";
    }
    return {};
}

std::optional<Level> levelOfKey(std::string_view key)
{
    for (const Level l : kLevels)
        if (levelKey(l) == key)
            return l;
    return std::nullopt;
}

int codeDigits(Level level)
{
    switch (level) {
    case Level::First: return 4;
    case Level::Second: return 6;
    case Level::Fivefold: return 7;
    case Level::Twofold: return 9;
    case Level::Standard: return 8;
    case Level::Half: return 9;
    case Level::Quarter: return 10;
    case Level::Eighth: return 11;
    }
    return 0;
}

std::int64_t eighthsPerCell(Level level)
{
    switch (level) {
    case Level::First: return 640;
    case Level::Second: return 80;
    case Level::Fivefold: return 40;
    case Level::Twofold: return 16;
    case Level::Standard: return 8;
    case Level::Half: return 4;
    case Level::Quarter: return 2;
    case Level::Eighth: return 1;
    }
    return 1;
}

bool nests(Level coarse, Level fine)
{
    const std::int64_t c = eighthsPerCell(coarse);
    const std::int64_t f = eighthsPerCell(fine);
    return c > f && c % f == 0;
}

bool inArea(const Cell& cell)
{
    const std::int64_t span = eighthsPerCell(cell.level);
    const std::int64_t lo = kAreaBegin / span;
    const std::int64_t hi = kAreaEnd / span;
    return cell.row >= lo && cell.row < hi && cell.column >= lo && cell.column < hi;
}

void appendCode(std::string& out, const Cell& cell, TwofoldForm form)
{
    out.append(codesOfCorner(cell, form).of(cell.level));
}

std::string codeOf(const Cell& cell, TwofoldForm form)
{
    std::string s;
    appendCode(s, cell, form);
    return s;
}

std::uint64_t codeNumber(const Cell& cell)
{
    const LevelCodes codes = codesOfCorner(cell, TwofoldForm::EvenDigits);
    std::uint64_t v = 0;
    for (const char c : codes.of(cell.level))
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

CellResult cellOfDecimal(const Decimal& latitude, const Decimal& longitude, Level level)
{
    // No position of the area has 10,000 degrees: a value of a million digits is refused here
    // before any arithmetic on them.
    if (!latitude.below(kDegreesBound) || !longitude.below(kDegreesBound))
        return {Fault::OutsideArea, {}};
    return cellOfEighths(latitude.floorTimes(kRowsPerDegree),
                         longitude.floorTimes(kColumnsPerDegree) - Int(100 * kColumnsPerDegree), level);
}

CellResult cellOfAngles(const position::Angle& latitude, const position::Angle& longitude, Level level)
{
    return cellOfEighths(position::floorTimes(latitude, kRowsPerDegree),
                         position::floorTimes(longitude, kColumnsPerDegree) - Int(100 * kColumnsPerDegree), level);
}

CellResult cellOfDecimal(std::string_view latitude, std::string_view longitude, Level level)
{
    const auto a = exact::readDecimal(latitude);
    const auto b = exact::readDecimal(longitude);
    if (!a || !b)
        return {Fault::NumberSyntax, {}};
    return cellOfDecimal(*a, *b, level);
}

CellResult cellOfDegrees(double latitude, double longitude, Level level)
{
    if (std::isnan(latitude) || std::isnan(longitude) || std::isinf(latitude) || std::isinf(longitude))
        return {Fault::NumberSyntax, {}};
    const auto r = floorTimesDouble(latitude, kRowsPerDegree);
    const auto c = floorTimesDouble(longitude, kColumnsPerDegree);
    if (!r || !c)
        return {Fault::OutsideArea, {}};
    return cellOfEighths(*r, *c - 100 * kColumnsPerDegree, level);
}

namespace {

// |value| <= limit, decided on a bound first (|value| < 10^power, which holds whenever the value
// is within the limit) so that a value of a million digits is never compared digit by digit.
bool within(const Decimal& value, std::int64_t limit, std::int64_t power)
{
    return value.below(power) && compare(Decimal{Int(-limit), 0}, value) <= 0 && compare(value, Decimal{Int(limit), 0}) <= 0;
}

constexpr std::int64_t kSecondsPerDegree = units::kSecondsPerMinute * units::kMinutesPerDegree;

} // namespace

bool isLatitude(const Decimal& degrees) { return within(degrees, 90, kDegreesBound); }

// 10^4 degrees are 3.6 × 10^7 seconds, below 10^8.
bool isLatitude(const position::Angle& angle) { return within(angle.seconds, 90 * kSecondsPerDegree, kDegreesBound + 4); }

bool isLatitude(double degrees) { return degrees >= -90.0 && degrees <= 90.0; }

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The windows' extension after the digits that end at `i`; returns the index after it, or the
// fault. "." with an elevation code as the window writes it (the hundreds of metres with at least
// two digits and no other leading zero, or "-" and digits without a leading zero below -99 m), or
// "." alone; then optionally "N". Or "N" alone.
FaultAt readExtension(std::string_view text, std::size_t i, CodeExtension& ext)
{
    if (i < text.size() && text[i] == '.') {
        ext.dot = true;
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (negative)
            ++i;
        const std::size_t digitsStart = i;
        std::int64_t value = 0;
        while (i < text.size() && isDigit(text[i])) {
            if (i - digitsStart >= 9) // no elevation has ten digits of hundreds of metres
                return {Fault::CodeExtension, i};
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        const std::size_t digits = i - digitsStart;
        if (negative && (digits == 0 || text[digitsStart] == '0'))
            return {Fault::CodeExtension, digitsStart};
        if (!negative && digits == 1)
            return {Fault::CodeExtension, i};
        if (!negative && digits > 2 && text[digitsStart] == '0')
            return {Fault::CodeExtension, digitsStart};
        // A datum mark comes after an elevation code, or alone without the ".".
        if (digits == 0 && i < text.size() && text[i] == 'N')
            return {Fault::CodeExtension, i};
        if (digits > 0) {
            ext.hasElevationCode = true;
            ext.elevationCode = negative ? -value : value;
        }
    } else if (i < text.size() && text[i] != 'N') {
        return {Fault::CodeCharacter, i};
    }
    if (i < text.size() && text[i] == 'N') {
        ext.tokyo = true;
        ++i;
    }
    if (i < text.size())
        return {Fault::CodeExtension, i};
    return {Fault::None, i};
}

} // namespace

namespace {

// The cell of n digits, d(i) the i-th from the left: what readCode makes of a code's digits and
// cellOfCodeNumber of a number's, so that the two cannot drift apart.
template <class Digit>
CodeResult cellOfDigits(std::size_t n, const Digit& d, TwofoldForm twofold, CodeResult res)
{
    const auto fail = [&res](Fault f, std::size_t at) {
        res.fault = f;
        res.faultAt = at;
        return res;
    };
    Level level;
    switch (n) {
    case 4: level = Level::First; break;
    case 6: level = Level::Second; break;
    case 7: level = Level::Fivefold; break;
    case 8: level = Level::Standard; break;
    case 9: level = d(8) == 5 ? Level::Twofold : Level::Half; break;
    case 10: level = Level::Quarter; break;
    case 11: level = Level::Eighth; break;
    default: return fail(Fault::CodeLength, n);
    }
    if (d(0) == 0)
        return fail(Fault::FirstLevelPart, 0);
    if (d(2) == 0)
        return fail(Fault::FirstLevelPart, 2);
    std::int64_t r8 = (d(0) * 10 + d(1)) * 640;
    std::int64_t c8 = (d(2) * 10 + d(3)) * 640;
    if (n >= 6) {
        for (std::size_t k = 4; k < 6; ++k)
            if (d(k) > 7)
                return fail(Fault::SecondLevelDigit, k);
        r8 += d(4) * 80;
        c8 += d(5) * 80;
    }
    // 1 south-west, 2 south-east, 3 north-west, 4 north-east.
    const auto quadrant = [&](std::size_t k, std::int64_t size) {
        if (d(k) < 1 || d(k) > 4)
            return false;
        r8 += (d(k) - 1) / 2 * size;
        c8 += (d(k) - 1) % 2 * size;
        return true;
    };
    if (level == Level::Fivefold) {
        if (!quadrant(6, 40))
            return fail(Fault::FivefoldDigit, 6);
    } else if (level == Level::Twofold) {
        const bool even = twofold == TwofoldForm::EvenDigits;
        for (std::size_t k = 6; k < 8; ++k) {
            if (even && d(k) % 2 != 0)
                return fail(Fault::TwofoldOdd, k);
            if (!even && d(k) > 4)
                return fail(Fault::TwofoldRowColumn, k);
        }
        // An even digit counts third-level cells (8 eighths), a row or column 2× cells (16).
        const std::int64_t step = even ? 8 : 16;
        r8 += d(6) * step;
        c8 += d(7) * step;
    } else if (n >= 8) {
        r8 += d(6) * 8;
        c8 += d(7) * 8;
        static constexpr Fault kDigitFaults[] = {Fault::HalfDigit, Fault::QuarterDigit, Fault::EighthDigit};
        for (std::size_t k = 8; k < n; ++k)
            if (!quadrant(k, std::int64_t{4} >> (k - 8)))
                return fail(n == 9 ? Fault::NinthDigit : kDigitFaults[k - 8], k);
    }
    const std::int64_t span = eighthsPerCell(level);
    res.cell = {level, r8 / span, c8 / span};
    return res;
}

} // namespace

CodeResult readCode(std::string_view text, const CodeForm& form)
{
    CodeResult res;
    const auto fail = [&res](Fault f, std::size_t at) {
        res.fault = f;
        res.faultAt = at;
        return res;
    };
    if (text.empty())
        return fail(Fault::CodeEmpty, 0);
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n]))
        ++n;
    if (n == 0)
        return fail(Fault::CodeCharacter, 0);
    if (n < text.size()) {
        if (!form.extension)
            return fail(Fault::CodeCharacter, n);
        if (const FaultAt f = readExtension(text, n, res.extension); f.fault != Fault::None)
            return fail(f.fault, f.at);
    }
    return cellOfDigits(n, [&text](std::size_t i) { return std::int64_t{text[i] - '0'}; }, form.twofold, res);
}

CodeResult cellOfCodeNumber(std::uint64_t number, TwofoldForm form)
{
    // A number's decimal digits, the most significant first: at most 20, so a number too long
    // for a code is CodeLength as its text would be.
    std::array<std::int64_t, 20> digits{};
    std::size_t n = 0;
    for (std::uint64_t v = number; n == 0 || v != 0; v /= 10)
        digits[n++] = static_cast<std::int64_t>(v % 10);
    std::reverse(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(n));
    return cellOfDigits(n, [&digits](std::size_t i) { return digits[i]; }, form, {});
}

Bounds boundsOf(const Cell& cell)
{
    const std::int64_t span = eighthsPerCell(cell.level);
    const std::int64_t r8 = cell.row * span;
    const std::int64_t c8 = cell.column * span;
    return {r8 * kMasPerRow, kMasAtColumnZero + c8 * kMasPerColumn, (r8 + span) * kMasPerRow,
            kMasAtColumnZero + (c8 + span) * kMasPerColumn};
}

// Both operands are whole numbers below 2^53, so one division rounds the exact quotient once.
DegreeBounds degreeBoundsOf(const Cell& cell)
{
    const Bounds b = boundsOf(cell);
    const auto deg = [](std::int64_t mas) { return static_cast<double>(mas) / static_cast<double>(kMasPerDegree); };
    return {deg(b.south), deg(b.west), deg(b.north), deg(b.east)};
}

Point centreOf(const Cell& cell)
{
    const Bounds b = boundsOf(cell);
    const auto half = static_cast<double>(2 * kMasPerDegree);
    return {static_cast<double>(b.south + b.north) / half, static_cast<double>(b.west + b.east) / half};
}

CellResult parentOf(const Cell& cell, Level level)
{
    if (level == cell.level)
        return {Fault::None, cell};
    if (!nests(level, cell.level))
        return {Fault::LevelMismatch, {}};
    const std::int64_t ratio = eighthsPerCell(level) / eighthsPerCell(cell.level);
    return {Fault::None, {level, floorDiv(cell.row, ratio), floorDiv(cell.column, ratio)}};
}

std::vector<Cell> childrenOf(const Cell& cell, Level level)
{
    std::vector<Cell> out;
    if (!nests(cell.level, level))
        return out;
    const std::int64_t ratio = eighthsPerCell(cell.level) / eighthsPerCell(level);
    Cover c;
    c.level = level;
    c.firstRow = cell.row * ratio;
    c.rows.assign(static_cast<std::size_t>(ratio), {{cell.column * ratio, (cell.column + 1) * ratio}});
    c.count = static_cast<std::uint64_t>(ratio * ratio);
    return c.cells();
}

std::vector<Cell> neighboursOf(const Cell& cell)
{
    return neighboursWithin(cell, 1, 8).cover.cells();
}

CoverResult neighboursWithin(const Cell& cell, std::int64_t distance, std::uint64_t maxCells)
{
    CoverResult res;
    res.cover.level = cell.level;
    if (distance < 1)
        return res;
    const std::int64_t span = eighthsPerCell(cell.level);
    const std::int64_t lo = kAreaBegin / span;
    const std::int64_t hi = kAreaEnd / span;
    // A square wider than the area reaches nothing more; cut to it, and the centre held within
    // reach of the area, every sum below stays far from the 64-bit limits.
    const std::int64_t d = std::min(distance, hi - lo);
    const std::int64_t row = std::clamp(cell.row, lo - d - 1, hi + d);
    const std::int64_t column = std::clamp(cell.column, lo - d - 1, hi + d);
    const std::int64_t r0 = std::max(row - d, lo);
    const std::int64_t r1 = std::min(row + d + 1, hi);
    const std::int64_t c0 = std::max(column - d, lo);
    const std::int64_t c1 = std::min(column + d + 1, hi);
    if (r0 >= r1 || c0 >= c1)
        return res;
    const bool centreInside = inArea(cell);
    res.cover.count = static_cast<std::uint64_t>(r1 - r0) * static_cast<std::uint64_t>(c1 - c0) - (centreInside ? 1 : 0);
    if (res.cover.count > maxCells) {
        res.fault = Fault::TooManyCells;
        return res;
    }
    res.cover.firstRow = r0;
    res.cover.rows.assign(static_cast<std::size_t>(r1 - r0), {{c0, c1}});
    if (centreInside) {
        auto& spans = res.cover.rows[static_cast<std::size_t>(cell.row - r0)];
        spans.clear();
        if (c0 < cell.column)
            spans.push_back({c0, cell.column});
        if (cell.column + 1 < c1)
            spans.push_back({cell.column + 1, c1});
    }
    return res;
}

namespace {

// Walks the digit groups of the code from the coarsest, so that cells come out in code order.
class CodeOrderWalk {
public:
    CodeOrderWalk(const Cover& cover, RunSink& sink) : cover_(cover), sink_(sink), factors_(factorsOf(cover.level))
    {
        rowEnd_ = cover.firstRow + static_cast<std::int64_t>(cover.rows.size());
        bool any = false;
        for (const auto& row : cover.rows)
            for (const Span& s : row) {
                columnBegin_ = any ? std::min(columnBegin_, s.first) : s.first;
                columnEnd_ = any ? std::max(columnEnd_, s.second) : s.second;
                any = true;
            }
        empty_ = !any;
    }

    void run()
    {
        if (empty_)
            return;
        const std::int64_t side = 640 / eighthsPerCell(cover_.level); // cells per first-level side
        if (factors_.n == 0) {
            runs(cover_.firstRow, rowEnd_, columnBegin_, columnEnd_);
            return;
        }
        for (std::int64_t r = floorDiv(cover_.firstRow, side) * side; r < rowEnd_; r += side)
            for (std::int64_t c = floorDiv(columnBegin_, side) * side; c < columnEnd_; c += side)
                block(0, r, c, side);
    }

private:
    void block(int depth, std::int64_t row0, std::int64_t column0, std::int64_t size)
    {
        if (row0 >= rowEnd_ || row0 + size <= cover_.firstRow || column0 >= columnEnd_ ||
            column0 + size <= columnBegin_)
            return;
        if (depth == factors_.n - 1) {
            runs(row0, row0 + size, column0, column0 + size);
            return;
        }
        const std::int64_t f = factors_.f[static_cast<std::size_t>(depth)];
        const std::int64_t child = size / f;
        for (std::int64_t i = 0; i < f; ++i)
            for (std::int64_t j = 0; j < f; ++j)
                block(depth + 1, row0 + i * child, column0 + j * child, child);
    }

    // The cells of the rows [r0, r1) and columns [c0, c1) row by row: consecutive in code order.
    void runs(std::int64_t r0, std::int64_t r1, std::int64_t c0, std::int64_t c1)
    {
        for (std::int64_t r = std::max(r0, cover_.firstRow); r < std::min(r1, rowEnd_); ++r) {
            for (const Span& s : cover_.rows[static_cast<std::size_t>(r - cover_.firstRow)]) {
                const std::int64_t a = std::max(s.first, c0);
                const std::int64_t b = std::min(s.second, c1);
                if (a < b)
                    sink_.run(r, a, b);
            }
        }
    }

    const Cover& cover_;
    RunSink& sink_;
    Factors factors_;
    std::int64_t rowEnd_ = 0;
    std::int64_t columnBegin_ = 0;
    std::int64_t columnEnd_ = 0;
    bool empty_ = true;
};

} // namespace

void Cover::forEach(RunSink& sink) const { CodeOrderWalk(*this, sink).run(); }

std::vector<Cell> Cover::cells() const
{
    struct Collect : RunSink {
        Level level;
        std::vector<Cell>* out;
        void run(std::int64_t row, std::int64_t column0, std::int64_t column1) override
        {
            for (std::int64_t c = column0; c < column1; ++c)
                out->push_back({level, row, c});
        }
    };
    std::vector<Cell> out;
    // count also tells the size of a cover refused as too large, whose rows are empty.
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 16)));
    Collect collect;
    collect.level = level;
    collect.out = &out;
    forEach(collect);
    return out;
}

CoverResult coverBox(const Decimal& south, const Decimal& west, const Decimal& north, const Decimal& east, Level level,
                     std::uint64_t maxCells, CoverMode mode)
{
    CoverResult res;
    res.cover.level = level;
    const std::int64_t span = eighthsPerCell(level);
    const std::int64_t lo = kAreaBegin / span;
    const std::int64_t hi = kAreaEnd / span;
    // A cell overlaps the open box when its first row or column lies below the box's far side
    // and its last one beyond the near side.
    const auto first = [&](const Decimal& v, std::int64_t factor, std::int64_t offset) {
        return clampTo(exact::floorDiv(v.floorTimes(factor) - Int(offset), Int(span)), lo, hi);
    };
    const auto end = [&](const Decimal& v, std::int64_t factor, std::int64_t offset) {
        Decimal negated = v;
        negated.digits = -v.digits;
        const Int ceilTimes = -negated.floorTimes(factor);
        return clampTo(exact::ceilDiv(ceilTimes - Int(offset), Int(span)), lo, hi);
    };
    // A box of no area covers nothing, though a line or point inside a cell lies in its inside.
    const Decimal s = south.clamped(kDegreesBound);
    const Decimal w = west.clamped(kDegreesBound);
    const Decimal n = north.clamped(kDegreesBound);
    const Decimal e = east.clamped(kDegreesBound);
    if (!(compare(s, n) < 0 && compare(w, e) < 0))
        return res;
    // ceil(v × factor) − offset: the side in 1/8 cells (or half 1/8 cells), rounded up.
    const auto ceilEighths = [&](const Decimal& v, std::int64_t factor, std::int64_t offset) {
        Decimal negated = v;
        negated.digits = -v.digits;
        return -negated.floorTimes(factor) - Int(offset);
    };
    // The first cell whose centre, (2 × index + 1) × span half 1/8 cells, is at or beyond a side.
    const auto centreFrom = [&](const Decimal& v, std::int64_t factor, std::int64_t offset) {
        return clampTo(exact::ceilDiv(ceilEighths(v, 2 * factor, 2 * offset) - Int(span), Int(2 * span)), lo, hi);
    };
    // The first cell wholly beyond a side, and the end of those wholly before one.
    const auto wholeFrom = [&](const Decimal& v, std::int64_t factor, std::int64_t offset) {
        return clampTo(exact::ceilDiv(ceilEighths(v, factor, offset), Int(span)), lo, hi);
    };
    const auto wholeEnd = [&](const Decimal& v, std::int64_t factor, std::int64_t offset) {
        return clampTo(exact::floorDiv(v.floorTimes(factor) - Int(offset), Int(span)), lo, hi);
    };
    constexpr std::int64_t kWest = 100 * kColumnsPerDegree;
    std::int64_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    switch (mode) {
    case CoverMode::Overlap:
        r0 = first(s, kRowsPerDegree, 0);
        r1 = end(n, kRowsPerDegree, 0);
        c0 = first(w, kColumnsPerDegree, kWest);
        c1 = end(e, kColumnsPerDegree, kWest);
        break;
    case CoverMode::Centre:
        r0 = centreFrom(s, kRowsPerDegree, 0);
        r1 = centreFrom(n, kRowsPerDegree, 0);
        c0 = centreFrom(w, kColumnsPerDegree, kWest);
        c1 = centreFrom(e, kColumnsPerDegree, kWest);
        break;
    case CoverMode::Inside:
        r0 = wholeFrom(s, kRowsPerDegree, 0);
        r1 = wholeEnd(n, kRowsPerDegree, 0);
        c0 = wholeFrom(w, kColumnsPerDegree, kWest);
        c1 = wholeEnd(e, kColumnsPerDegree, kWest);
        break;
    }
    if (r0 >= r1 || c0 >= c1)
        return res;
    const auto count = static_cast<std::uint64_t>(r1 - r0) * static_cast<std::uint64_t>(c1 - c0);
    if (count > maxCells) {
        res.fault = Fault::TooManyCells;
        res.cover.count = count;
        return res;
    }
    res.cover.firstRow = r0;
    res.cover.rows.assign(static_cast<std::size_t>(r1 - r0), {{c0, c1}});
    res.cover.count = count;
    return res;
}

std::optional<TwofoldForm> twofoldFormNamed(std::string_view name)
{
    if (name == "standard")
        return TwofoldForm::EvenDigits;
    if (name == "row-column")
        return TwofoldForm::RowColumn;
    return std::nullopt;
}

std::optional<CoverMode> coverModeNamed(std::string_view name)
{
    if (name == "overlap")
        return CoverMode::Overlap;
    if (name == "centre" || name == "center")
        return CoverMode::Centre;
    if (name == "inside")
        return CoverMode::Inside;
    return std::nullopt;
}

CoverResult coverBox(std::string_view south, std::string_view west, std::string_view north, std::string_view east,
                     Level level, std::uint64_t maxCells, CoverMode mode)
{
    const auto s = exact::readDecimal(south);
    const auto w = exact::readDecimal(west);
    const auto n = exact::readDecimal(north);
    const auto e = exact::readDecimal(east);
    if (!s || !w || !n || !e)
        return {Fault::NumberSyntax, {}};
    return coverBox(*s, *w, *n, *e, level, maxCells, mode);
}

namespace {

// Powers of ten, each made once: edges share a few scales.
class PowersOfTen {
public:
    const Int& operator()(std::int64_t n)
    {
        auto it = cache_.find(n);
        if (it == cache_.end())
            it = cache_.emplace(n, Int::powerOfTen(n)).first;
        return it->second;
    }

private:
    std::map<std::int64_t, Int> cache_;
};

// An edge of one polygon's boundary in whole units of 10^-places of doubled grid steps: x is
// (longitude − 100°) × 2 × 640, y is latitude × 2 × 960, so that each grid line and each line
// through cell centres is a whole number. Each edge has the places its own ends need: one
// coordinate of a thousand digits makes its two edges long, not every edge.
struct Edge {
    Int x1, y1, x2, y2;
    std::int64_t places = 0;
    std::size_t polygon = 0;
};

// The value lifted from 10^-from to 10^-to (to >= from).
Int lifted(const Int& v, std::int64_t from, std::int64_t to, PowersOfTen& ten)
{
    return from == to ? v : v * ten(to - from);
}

// The edges' direction with x rising (or y, on a vertical edge): lines compare by it.
void direction(const Edge& e, Int& dx, Int& dy)
{
    dx = e.x2 - e.x1;
    dy = e.y2 - e.y1;
    if (dx.sign() < 0 || (dx.isZero() && dy.sign() < 0)) {
        dx = -dx;
        dy = -dy;
    }
}

// Where edges of one polygon lie on one another, the even–odd rule sees the overlap twice and
// nothing changes across it: a spike that goes out and back, a hole equal to its shell, a ring
// of no area. Such pieces are taken out in pairs, so that every edge left has area on just one
// side, and a cell the boundary passes through then truly overlaps the area. Lines are first
// told apart by the doubles nearest their exact slope and offset, which equal lines share; only
// edges with equal doubles are compared exactly.
bool cancelOverlaps(std::vector<Edge>& edges, PowersOfTen& ten, const StopCheck& stop)
{
    struct Key {
        std::size_t polygon;
        double slope, offset;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i % 256 == 0 && stop())
            return false;
        const Edge& e = edges[i];
        Int dx, dy;
        direction(e, dx, dy);
        const Int& scale = ten(e.places);
        if (dx.isZero())
            keys.push_back({e.polygon, std::numeric_limits<double>::infinity(), e.x1.nearestRatio(scale), i});
        else
            keys.push_back({e.polygon, dy.nearestRatio(dx), (e.y1 * dx - dy * e.x1).nearestRatio(dx * scale), i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.polygon, a.slope, a.offset, a.index) < std::tie(b.polygon, b.slope, b.offset, b.index);
    });
    std::vector<bool> gone(edges.size(), false);
    std::vector<Edge> pieces;
    for (std::size_t k = 0; k < keys.size();) {
        std::size_t run = k + 1;
        while (run < keys.size() && keys[run].polygon == keys[k].polygon && keys[run].slope == keys[k].slope &&
               keys[run].offset == keys[k].offset)
            ++run;
        // Within a run, the edges on the exact line of its first unsettled edge, and so on.
        std::vector<std::size_t> left;
        for (std::size_t j = k; run - k > 1 && j < run; ++j)
            left.push_back(keys[j].index);
        while (left.size() > 1) {
            if (stop())
                return false;
            const Edge& ref = edges[left.front()];
            Int dx, dy;
            direction(ref, dx, dy);
            std::vector<std::size_t> line, rest;
            for (const std::size_t j : left) {
                const Edge& e = edges[j];
                Int ex, ey;
                direction(e, ex, ey);
                const std::int64_t p = std::max(ref.places, e.places);
                const Int ox = lifted(e.x1, e.places, p, ten) - lifted(ref.x1, ref.places, p, ten);
                const Int oy = lifted(e.y1, e.places, p, ten) - lifted(ref.y1, ref.places, p, ten);
                const bool same = dx * ey == dy * ex && dx * oy == dy * ox;
                (same ? line : rest).push_back(j);
            }
            left = std::move(rest);
            if (line.size() < 2)
                continue;
            // Along the line every end gets its place t = d · point; the pieces between
            // consecutive places that an odd number of edges cover stay.
            std::int64_t p = 0;
            for (const std::size_t j : line)
                p = std::max(p, edges[j].places);
            struct End {
                Int t, x, y;
            };
            std::vector<End> ends;
            std::vector<std::pair<Int, int>> steps; // place, +1 where an edge begins, -1 where it ends
            for (const std::size_t j : line) {
                const Edge& e = edges[j];
                End a{{}, lifted(e.x1, e.places, p, ten), lifted(e.y1, e.places, p, ten)};
                End b{{}, lifted(e.x2, e.places, p, ten), lifted(e.y2, e.places, p, ten)};
                a.t = dx * a.x + dy * a.y;
                b.t = dx * b.x + dy * b.y;
                steps.push_back({a.t < b.t ? a.t : b.t, 1});
                steps.push_back({a.t < b.t ? b.t : a.t, -1});
                ends.push_back(std::move(a));
                ends.push_back(std::move(b));
                gone[j] = true;
            }
            const auto byPlace = [](const auto& u, const auto& v) { return u.t < v.t; };
            std::sort(ends.begin(), ends.end(), byPlace);
            std::sort(steps.begin(), steps.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
            int cover = 0;
            std::size_t s = 0;
            for (std::size_t e = 0; e < ends.size(); ++e) {
                if (e > 0 && ends[e].t == ends[e - 1].t)
                    continue;
                for (; s < steps.size() && steps[s].first == ends[e].t; ++s)
                    cover += steps[s].second;
                std::size_t next = e + 1;
                while (next < ends.size() && ends[next].t == ends[e].t)
                    ++next;
                if (cover % 2 != 0 && next < ends.size())
                    pieces.push_back({ends[e].x, ends[e].y, ends[next].x, ends[next].y, p, edges[line.front()].polygon});
            }
        }
        k = run;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (gone[i])
            continue;
        if (out != i) // a move onto itself would empty a long Int
            edges[out] = std::move(edges[i]);
        ++out;
    }
    edges.resize(out);
    std::move(pieces.begin(), pieces.end(), std::back_inserter(edges));
    return true;
}

// An edge ready for the row sweep: its terms at its own scale and the rows it touches. Where it
// meets height y, x / unit = N(y) / denominator with N(y) = x1 dy + dx (y − y1); from one row to
// the next N at the row's bottom grows by dx × unit, so each row costs additions and divisions
// with a small quotient, not products of the coordinates' digits.
struct SweptEdge {
    const Edge* edge = nullptr;
    Int unit, half, dx, dy, denominator, ylo, yhi, xlo, xhi;
    std::int64_t r0 = 0, r1 = 0; // rows whose inside it passes through (or may)
    std::int64_t m0 = 0, m1 = 0; // rows whose line through the centres it crosses
    int outside = 0;             // -1 wholly west of the area's columns, 1 wholly east, else 0
    Int atLow, atHigh;           // N at its lower and upper end
    Int step;                    // dx × unit: N from one row's bottom to the next
    Int toCentre;                // dx × half − half × dy: N at a row's centre line, less half × dy
    Int atBottom;                // N at the bottom of row `row`
    std::int64_t row = 0;
    std::int64_t first() const { return std::min(r0, m0); }
    std::int64_t last() const { return std::max(r1, m1); }

    // N at the bottom of the row r, the rows asked in increasing order.
    const Int& bottom(std::int64_t r)
    {
        if (r != row) {
            atBottom = r == row + 1 ? atBottom + step : edge->x1 * dy + dx * (Int(r) * unit - edge->y1);
            row = r;
        }
        return atBottom;
    }
};

// The rows an edge passes through the inside of (r0 to r1) and whose line through the centres it
// crosses (m0 to m1), clamped to the area's; the few divisions the sweep needs to know when the
// edge's turn comes.
struct EdgeRows {
    std::int64_t r0 = 0, r1 = 0, m0 = 0, m1 = 0;
    std::int64_t first() const { return std::min(r0, m0); }
    std::int64_t last() const { return std::max(r1, m1); }
};

EdgeRows rowsOf(const Edge& e, std::int64_t span, std::int64_t lo, std::int64_t hi, PowersOfTen& ten)
{
    const Int& scale = ten(e.places);
    const Int unit = Int(2 * span) * scale;
    EdgeRows r;
    if (e.y1 == e.y2) {
        // Along a grid line it passes through no cell; inside a row, through the cells of its
        // open x range.
        const Int row = exact::floorDiv(e.y1, unit);
        const bool inside = !(row * unit == e.y1) && Int(lo) <= row && row < Int(hi);
        r.r0 = inside ? *row.toInt64() : lo;
        r.r1 = inside ? r.r0 + 1 : lo;
        r.m0 = r.m1 = r.r0;
        return r;
    }
    const Int half = Int(span) * scale;
    const Int& ylo = e.y1 < e.y2 ? e.y1 : e.y2;
    const Int& yhi = e.y1 < e.y2 ? e.y2 : e.y1;
    r.r0 = clampTo(exact::floorDiv(ylo, unit), lo, hi);
    r.r1 = clampTo(exact::ceilDiv(yhi, unit), lo, hi);
    // Lower end in, upper end out.
    r.m0 = clampTo(exact::ceilDiv(ylo - half, unit), lo, hi);
    r.m1 = clampTo(exact::ceilDiv(yhi - half, unit), lo, hi);
    return r;
}

SweptEdge swept(const Edge& e, const EdgeRows& rows, std::int64_t span, std::int64_t lo, std::int64_t hi,
                PowersOfTen& ten)
{
    SweptEdge s;
    s.edge = &e;
    const Int& scale = ten(e.places);
    s.unit = Int(2 * span) * scale;
    s.half = Int(span) * scale;
    s.dx = e.x2 - e.x1;
    s.dy = e.y2 - e.y1;
    s.denominator = s.unit * s.dy;
    s.ylo = e.y1 < e.y2 ? e.y1 : e.y2;
    s.yhi = e.y1 < e.y2 ? e.y2 : e.y1;
    s.xlo = e.x1 < e.x2 ? e.x1 : e.x2;
    s.xhi = e.x1 < e.x2 ? e.x2 : e.x1;
    s.r0 = rows.r0;
    s.r1 = rows.r1;
    s.m0 = rows.m0;
    s.m1 = rows.m1;
    if (s.dy.isZero())
        return s;
    // An edge west of the area's first column passes through none of its cells, and each of its
    // crossings lies at or before that column, where any other does as well (east alike): it
    // needs no arithmetic per row.
    if (s.xhi <= Int(lo) * s.unit)
        s.outside = -1;
    else if (Int(hi) * s.unit <= s.xlo)
        s.outside = 1;
    const auto n = [&](const Int& y) { return e.x1 * s.dy + s.dx * (y - e.y1); };
    s.atLow = n(s.ylo);
    s.atHigh = n(s.yhi);
    s.step = s.dx * s.unit;
    s.toCentre = s.dx * s.half - s.half * s.dy;
    s.row = s.first();
    s.atBottom = n(Int(s.row) * s.unit);
    return s;
}


// A fraction in cell units (one row or column per whole number), denominator positive.
struct Fraction {
    Int n, d;
};
int compareFractions(const Fraction& a, const Fraction& b) { return compare(a.n * b.d, b.n * a.d); }
Fraction fraction(Int n, Int d)
{
    if (d.sign() < 0)
        return {-n, -d};
    return {std::move(n), std::move(d)};
}

// Where a sloped or vertical edge meets height y (in cell units).
Fraction xAt(const SweptEdge& s, const Fraction& y)
{
    const Edge& e = *s.edge;
    return fraction(e.x1 * s.dy * y.d + s.dx * (y.n * s.unit - e.y1 * y.d), s.unit * s.dy * y.d);
}

// Whether the edge crosses height y by the rule that sees a lower end and not an upper one.
bool spans(const SweptEdge& s, const Fraction& y)
{
    if (s.dy.isZero())
        return false;
    return s.ylo * y.d <= y.n * s.unit && y.n * s.unit < s.yhi * y.d;
}

// An edge that passes through the inside of a row's cells [a, b).
struct Mark {
    std::size_t polygon;
    std::int64_t a, b;
    std::size_t edge; // in the sweep
};

// Whether the cell (row, column) lies wholly in the union of the polygons whose boundaries pass
// through it (`through`, sorted, those of `window`): cut into slabs at every height where one of
// those edges ends, meets another or meets the cell's west or east side, so that within a slab
// the edges keep their order and the region between two of them is a trapezoid; on the line
// through each slab's middle, each polygon's parity just east of the west side comes from all
// of its edges in the row (`byPolygon`: polygon and place in the sweep of each sloped or vertical
// edge of the row, in polygon order), and then the edges across the cell tell whether some stretch of
// positive length lies in none of them.
bool wholeInUnion(std::int64_t row, std::int64_t column, std::int64_t span, const std::vector<SweptEdge>& sweep,
                  const std::vector<std::pair<std::size_t, std::size_t>>& byPolygon, const std::vector<std::size_t>& window,
                  const std::vector<std::size_t>& through, PowersOfTen& ten)
{
    const Fraction bottom{Int(row), Int(1)};
    const Fraction top{Int(row + 1), Int(1)};
    std::vector<Fraction> cuts{bottom, top};
    const auto cut = [&](Fraction y) {
        if (compareFractions(bottom, y) < 0 && compareFractions(y, top) < 0)
            cuts.push_back(std::move(y));
    };
    for (std::size_t i = 0; i < window.size(); ++i) {
        const SweptEdge& s = sweep[window[i]];
        const Edge& e = *s.edge;
        cut(fraction(e.y1, s.unit));
        cut(fraction(e.y2, s.unit));
        if (!s.dx.isZero() && !s.dy.isZero())
            for (const std::int64_t side : {column, column + 1}) {
                const Int x = Int(side) * s.unit;
                if (s.xlo <= x && x <= s.xhi)
                    cut(fraction(e.y1 * s.dx + s.dy * (x - e.x1), s.unit * s.dx));
            }
        for (std::size_t j = i + 1; j < window.size(); ++j) {
            const SweptEdge& t = sweep[window[j]];
            const Edge& f = *t.edge;
            const std::int64_t p = std::max(e.places, f.places);
            const Int ex = lifted(e.x1, e.places, p, ten), ey = lifted(e.y1, e.places, p, ten);
            const Int edx = lifted(s.dx, e.places, p, ten), edy = lifted(s.dy, e.places, p, ten);
            const Int fdx = lifted(t.dx, f.places, p, ten), fdy = lifted(t.dy, f.places, p, ten);
            Int den = edx * fdy - edy * fdx;
            if (den.isZero())
                continue; // parallel: on one line they meet nowhere in particular
            // Where along each edge they meet, as a share of it: both from 0 to 1 if they meet.
            const Int ox = lifted(f.x1, f.places, p, ten) - ex, oy = lifted(f.y1, f.places, p, ten) - ey;
            Int along = ox * fdy - oy * fdx;
            Int alongOther = ox * edy - oy * edx;
            if (den.sign() < 0) {
                den = -den;
                along = -along;
                alongOther = -alongOther;
            }
            if (along.sign() < 0 || den < along || alongOther.sign() < 0 || den < alongOther)
                continue;
            cut(fraction(ey * den + edy * along, den * Int(2 * span) * ten(p)));
        }
    }
    std::sort(cuts.begin(), cuts.end(), [](const Fraction& a, const Fraction& b) { return compareFractions(a, b) < 0; });
    const Int west = Int(column);
    // Each polygon's parity just inside the west side counts its edges there or west of it that
    // cross the line; those that cross every line of the row wholly west of it count once here,
    // those wholly east never, and only the rest are looked at slab by slab.
    struct Undecided {
        std::size_t edge, place;
        bool west;
    };
    std::vector<char> base(through.size()), parity;
    std::vector<Undecided> undecided;
    const Int rowBottom(row), rowTop(row + 1);
    for (std::size_t at = 0; at < through.size(); ++at)
        for (auto it = std::lower_bound(byPolygon.begin(), byPolygon.end(), std::pair<std::size_t, std::size_t>{through[at], 0});
             it != byPolygon.end() && it->first == through[at]; ++it) {
            const SweptEdge& s = sweep[it->second];
            const Int side = west * s.unit;
            const bool wholeWest = s.outside < 0 || (s.outside == 0 && s.xhi <= side);
            if (s.outside > 0 || (s.outside == 0 && side < s.xlo))
                continue;
            if (wholeWest && s.ylo <= rowBottom * s.unit && rowTop * s.unit <= s.yhi)
                base[at] ^= 1;
            else
                undecided.push_back({it->second, at, wholeWest});
        }
    std::vector<std::pair<Fraction, std::size_t>> across; // where an edge crosses, its polygon's place in `through`
    const auto placeOf = [&](std::size_t polygon) {
        return static_cast<std::size_t>(std::lower_bound(through.begin(), through.end(), polygon) - through.begin());
    };
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        if (compareFractions(cuts[k], cuts[k + 1]) == 0)
            continue;
        const Fraction y{cuts[k].n * cuts[k + 1].d + cuts[k + 1].n * cuts[k].d, Int(2) * cuts[k].d * cuts[k + 1].d};
        parity = base;
        for (const Undecided& u : undecided) {
            const SweptEdge& s = sweep[u.edge];
            if (spans(s, y) && (u.west || compareFractions(xAt(s, y), {west, Int(1)}) <= 0))
                parity[u.place] ^= 1;
        }
        across.clear();
        for (const std::size_t w : window) {
            const SweptEdge& s = sweep[w];
            if (!spans(s, y))
                continue;
            Fraction x = xAt(s, y);
            if (compareFractions({west, Int(1)}, x) < 0 && compareFractions(x, {west + Int(1), Int(1)}) < 0)
                across.push_back({std::move(x), placeOf(s.edge->polygon)});
        }
        std::sort(across.begin(), across.end(),
                  [](const auto& a, const auto& b) { return compareFractions(a.first, b.first) < 0; });
        int covering = 0;
        for (const char c : parity)
            covering += c;
        Fraction from{west, Int(1)};
        for (std::size_t i = 0; i < across.size();) {
            if (covering == 0 && compareFractions(from, across[i].first) < 0)
                return false;
            std::size_t j = i;
            for (; j < across.size() && compareFractions(across[j].first, across[i].first) == 0; ++j) {
                parity[across[j].second] ^= 1;
                covering += parity[across[j].second] ? 1 : -1;
            }
            from = across[i].first;
            i = j;
        }
        if (covering == 0)
            return false; // the stretch from the last crossing to the east side
    }
    return true;
}


// The cells of a row wholly in the union of the polygons: those wholly in one of them (centre
// inside it and its boundary through none of them), and, of the cells that the boundaries of two
// or more polygons pass through, those that their pieces fill between them. A cell that one
// boundary alone passes through holds that polygon's outside, and no other polygon holds it
// wholly or it would be in the first lot. `marks` and `centres` ({polygon, first, end}) are
// reordered. False when stopped.
bool insideOfUnion(std::int64_t row, std::int64_t span, const std::vector<SweptEdge>& sweep,
                   const std::vector<std::size_t>& active, std::vector<Mark>& marks, std::vector<Mark>& centres,
                   PowersOfTen& ten, const StopCheck& stop, std::vector<Span>& inside)
{
    const auto polygonFirst = [](const Mark& u, const Mark& v) { return std::tie(u.polygon, u.a) < std::tie(v.polygon, v.a); };
    std::sort(marks.begin(), marks.end(), polygonFirst);
    std::sort(centres.begin(), centres.end(), polygonFirst);
    inside.clear();
    std::vector<Span> crossedOne, centreOne;
    std::vector<std::pair<std::int64_t, int>> ends; // where one polygon's crossed cells begin (+1) and end (−1)
    for (std::size_t i = 0, j = 0; i < marks.size() || j < centres.size();) {
        const std::size_t p = std::min(i < marks.size() ? marks[i].polygon : centres[j].polygon,
                                       j < centres.size() ? centres[j].polygon : marks[i].polygon);
        crossedOne.clear();
        centreOne.clear();
        for (; i < marks.size() && marks[i].polygon == p; ++i)
            crossedOne.push_back({marks[i].a, marks[i].b});
        for (; j < centres.size() && centres[j].polygon == p; ++j)
            centreOne.push_back({centres[j].a, centres[j].b});
        mergeSpans(crossedOne);
        mergeSpans(centreOne);
        subtractSpans(centreOne, crossedOne);
        inside.insert(inside.end(), centreOne.begin(), centreOne.end());
        for (const Span& s : crossedOne) {
            ends.push_back({s.first, 1});
            ends.push_back({s.second, -1});
        }
    }
    mergeSpans(inside);
    std::sort(ends.begin(), ends.end());
    std::vector<Span> shared;
    int depth = 0;
    std::int64_t from = 0;
    for (const auto& [at, step] : ends) {
        const int before = depth;
        depth += step;
        if (before < 2 && depth >= 2)
            from = at;
        else if (before >= 2 && depth < 2)
            shared.push_back({from, at});
    }
    mergeSpans(shared);
    subtractSpans(shared, inside);
    if (shared.empty())
        return true;
    std::sort(marks.begin(), marks.end(), [](const Mark& u, const Mark& v) { return u.a < v.a; });
    std::vector<std::pair<std::size_t, std::size_t>> byPolygon;
    for (const std::size_t a : active)
        if (!sweep[a].dy.isZero())
            byPolygon.push_back({sweep[a].edge->polygon, a});
    std::sort(byPolygon.begin(), byPolygon.end());
    std::vector<const Mark*> open;
    std::vector<std::size_t> window, through;
    std::size_t next = 0;
    std::size_t asked = 0;
    for (const Span& s : shared)
        for (std::int64_t c = s.first; c < s.second; ++c) {
            if (++asked % 64 == 0 && stop())
                return false;
            for (; next < marks.size() && marks[next].a <= c; ++next)
                open.push_back(&marks[next]);
            std::erase_if(open, [c](const Mark* m) { return m->b <= c; });
            window.clear();
            through.clear();
            for (const Mark* m : open) {
                window.push_back(m->edge);
                through.push_back(m->polygon);
            }
            std::sort(through.begin(), through.end());
            through.erase(std::unique(through.begin(), through.end()), through.end());
            if (wholeInUnion(row, c, span, sweep, byPolygon, window, through, ten))
                inside.push_back({c, c + 1});
        }
    mergeSpans(inside);
    return true;
}

} // namespace

CoverResult coverPolygons(const std::vector<Polygon>& polygons, Level level, std::uint64_t maxCells,
                          const StopCheck& stop, CoverMode mode)
{
    const auto stopped = [&] {
        CoverResult r;
        r.fault = Fault::Stopped;
        r.cover.level = level;
        return r;
    };
    PowersOfTen ten;
    std::vector<Edge> edges;
    std::size_t vertices = 0;
    for (const Polygon& polygon : polygons)
        for (const Ring& ring : polygon)
            vertices += ring.size();
    edges.reserve(vertices); // once: a doubling would hold both copies of a long boundary at once
    for (std::size_t p = 0; p < polygons.size(); ++p)
        for (const Ring& ring : polygons[p])
            for (std::size_t i = 0; i < ring.size(); ++i) {
                if (edges.size() % 256 == 0 && stop())
                    return stopped();
                const DecimalPoint& a = ring[i];
                const DecimalPoint& b = ring[(i + 1) % ring.size()];
                const std::int64_t places =
                    std::max({a.latitude.places(), a.longitude.places(), b.latitude.places(), b.longitude.places()});
                const Int& scale = ten(places);
                const auto x = [&](const DecimalPoint& pt) {
                    return (pt.longitude.scaled(places) - Int(100) * scale) * Int(2 * kColumnsPerDegree);
                };
                const auto y = [&](const DecimalPoint& pt) { return pt.latitude.scaled(places) * Int(2 * kRowsPerDegree); };
                Edge e{x(a), y(a), x(b), y(b), places, p};
                if (!(e.x1 == e.x2 && e.y1 == e.y2))
                    edges.push_back(std::move(e));
            }
    if (!cancelOverlaps(edges, ten, stop))
        return stopped();

    const std::int64_t span = eighthsPerCell(level);
    const std::int64_t lo = kAreaBegin / span;
    const std::int64_t hi = kAreaEnd / span;
    // Each edge's rows first; its arithmetic is made when the sweep reaches its first row and
    // dropped after its last, so that memory holds the edges of a few rows at a time, not the
    // whole boundary's (a polygon of millions of vertices).
    struct Pending {
        EdgeRows rows;
        const Edge* edge;
    };
    std::vector<Pending> pending;
    pending.reserve(edges.size());
    for (const Edge& e : edges) {
        if (pending.size() % 256 == 0 && stop())
            return stopped();
        const EdgeRows rows = rowsOf(e, span, lo, hi, ten);
        if (rows.first() < rows.last())
            pending.push_back({rows, &e});
    }
    std::sort(pending.begin(), pending.end(),
              [](const Pending& a, const Pending& b) { return a.rows.first() < b.rows.first(); });
    std::vector<SweptEdge> sweep; // the active edges' arithmetic, in slots used again once free
    std::vector<std::size_t> freeSlots;

    // Row by row, south to north, with the edges that touch the row: the cells the boundary
    // passes through, and those whose centre is inside a polygon by the even–odd rule over its
    // own rings (then the whole cell is); polygons are united. The count is checked row by row,
    // so a cover past the limit stops there, with only the rows so far in memory.
    CoverResult res;
    Cover& cover = res.cover;
    cover.level = level;
    std::vector<std::size_t> active;
    std::vector<Span> spans;
    std::vector<Span> crossed;
    std::vector<std::pair<std::size_t, std::int64_t>> crossings; // polygon, first column east of it
    // Inside a union of several polygons a boundary of one may run through another: the row's
    // crossed cells and centre spans are then kept by polygon.
    const bool united = mode == CoverMode::Inside && polygons.size() > 1;
    std::vector<Mark> marks, centres;
    std::size_t next = 0;
    std::int64_t row = pending.empty() ? hi : pending.front().rows.first();
    std::uint64_t count = 0;
    while (row < hi) {
        if (stop())
            return stopped();
        std::erase_if(active, [&](std::size_t k) {
            if (sweep[k].last() > row)
                return false;
            freeSlots.push_back(k);
            return true;
        });
        for (; next < pending.size() && pending[next].rows.first() <= row; ++next) {
            SweptEdge s = swept(*pending[next].edge, pending[next].rows, span, lo, hi, ten);
            if (freeSlots.empty()) {
                active.push_back(sweep.size());
                sweep.push_back(std::move(s));
            } else {
                active.push_back(freeSlots.back());
                sweep[freeSlots.back()] = std::move(s);
                freeSlots.pop_back();
            }
        }
        if (active.empty()) {
            if (next == pending.size())
                break;
            row = pending[next].rows.first();
            continue;
        }
        spans.clear();
        crossed.clear();
        crossings.clear();
        marks.clear();
        centres.clear();
        // The cells the boundary passes through: all of the overlap's, none of the centre's, and
        // those the inside leaves out.
        std::size_t edge = 0;
        const auto mark = [&](const Int& first, const Int& end) {
            const std::int64_t a = clampTo(first, lo, hi);
            const std::int64_t b = clampTo(end, lo, hi);
            if (a < b && mode != CoverMode::Centre) {
                if (united)
                    marks.push_back({sweep[edge].edge->polygon, a, b, edge});
                else
                    crossed.push_back({a, b});
            }
        };
        for (std::size_t n = 0; n < active.size(); ++n) {
            if (n % 1024 == 1023 && stop())
                return stopped();
            edge = active[n];
            SweptEdge& s = sweep[edge];
            const Edge& e = *s.edge;
            if (s.outside != 0) {
                if (row >= s.m0 && row < s.m1)
                    crossings.push_back({e.polygon, s.outside < 0 ? lo - 1 : hi + 1});
                continue;
            }
            if (row >= s.r0 && row < s.r1) {
                if (s.dy.isZero()) {
                    mark(exact::floorDiv(s.xlo, s.unit), exact::ceilDiv(s.xhi, s.unit));
                } else if (s.dx.isZero()) {
                    const Int column = exact::floorDiv(e.x1, s.unit);
                    if (!(column * s.unit == e.x1))
                        mark(column, column + Int(1));
                } else {
                    // floor and ceil of x / unit where the edge meets the row's bottom and top
                    // (or its own ends).
                    const Int bottom = Int(row) * s.unit;
                    const Int na = s.ylo < bottom ? s.bottom(row) : s.atLow;
                    const Int nb = bottom + s.unit < s.yhi ? s.bottom(row) + s.step : s.atHigh;
                    const Int fa = exact::floorDiv(na, s.denominator);
                    const Int fb = exact::floorDiv(nb, s.denominator);
                    const Int ca = exact::ceilDiv(na, s.denominator);
                    const Int cb = exact::ceilDiv(nb, s.denominator);
                    mark(fa < fb ? fa : fb, ca < cb ? cb : ca);
                }
            }
            if (row >= s.m0 && row < s.m1) {
                // The first column whose centre lies east of the crossing, floor((x − unit/2) / unit) + 1;
                // for the centre mode, at or east of it, ceil((x − unit/2) / unit): a centre on the
                // boundary then counts where a point just east of it (or just north, on an edge
                // along the row) would.
                const Int n = s.bottom(row) + s.toCentre;
                const Int t = mode == CoverMode::Centre ? exact::ceilDiv(n, s.denominator)
                                                        : exact::floorDiv(n, s.denominator) + Int(1);
                crossings.push_back({e.polygon, clampTo(t, lo - 1, hi + 1)});
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k)
            if (crossings[k].first == crossings[k + 1].first) {
                const Span s{std::max(crossings[k].second, lo), std::min(crossings[k + 1].second, hi)};
                if (united)
                    centres.push_back({crossings[k].first, s.first, s.second, 0});
                else
                    spans.push_back(s);
                ++k;
            }
        mergeSpans(spans);
        mergeSpans(crossed);
        if (united) {
            if (!insideOfUnion(row, span, sweep, active, marks, centres, ten, stop, spans))
                return stopped();
        } else if (mode == CoverMode::Inside)
            subtractSpans(spans, crossed);
        else if (mode == CoverMode::Overlap) {
            spans.insert(spans.end(), crossed.begin(), crossed.end());
            mergeSpans(spans);
        }
        for (const Span& s : spans)
            count += static_cast<std::uint64_t>(s.second - s.first);
        if (count > maxCells) {
            res.fault = Fault::TooManyCells;
            cover.rows.clear();
            cover.count = count;
            return res;
        }
        if (!spans.empty()) {
            if (cover.rows.empty())
                cover.firstRow = row;
            cover.rows.resize(static_cast<std::size_t>(row - cover.firstRow));
            cover.rows.push_back(spans);
        }
        ++row;
    }
    cover.count = count;
    return res;
}

} // namespace mesh::grid
