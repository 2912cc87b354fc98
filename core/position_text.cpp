// The reader of a coordinate text, the exact arithmetic on the angle it gives, and its writer.
//
// One pass over the text finds the numbers and marks and keeps each number's digits in a 64-bit
// integer while there are at most 18 of them: a position such as "35.681236" or
// "139°45'01.65\"" costs no big-integer arithmetic at all. Only a number with more digits, or
// a sum that would not fit, is read again into exact::Int.
#include "core/position_text.h"

#include "core/internal/big_uint.h"
#include "core/internal/exact_int.h"
#include "core/text.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace mesh::position {

namespace {

using exact::Decimal;
using exact::Int;

// What a character is to the reader, its NFKC image taken.
enum class Sym : std::uint8_t {
    Other,
    Digit,
    Point,
    Plus,
    Minus,
    Exponent,
    Blank,
    Degree,
    Apostrophe, // ' and ＇: two in a row are a second mark
    Prime, // ′: two in a row are ″
    Minute, // 分
    Second,
};

struct Token {
    Sym sym = Sym::Other;
    std::uint8_t digit = 0;
    std::uint8_t length = 1; // UTF-16 units or UTF-8 bytes
};

// Every ASCII character's token: one load per character of an everyday position.
constexpr std::array<Token, 128> kAscii = [] {
    std::array<Token, 128> t{};
    for (std::size_t c = 0; c <= 0x20; ++c)
        t[c].sym = Sym::Blank;
    for (std::size_t c = '0'; c <= '9'; ++c)
        t[c] = {Sym::Digit, static_cast<std::uint8_t>(c - '0'), 1};
    t['.'].sym = Sym::Point;
    t['+'].sym = Sym::Plus;
    t['-'].sym = Sym::Minus;
    t['e'].sym = Sym::Exponent;
    t['E'].sym = Sym::Exponent;
    t['\''].sym = Sym::Apostrophe;
    t['"'].sym = Sym::Second;
    return t;
}();

Token wide(char32_t c)
{
    switch (c) {
    case 0x00B0: // °
    case 0x5EA6: return {Sym::Degree}; // 度
    case 0x2032: return {Sym::Prime}; // ′
    case 0x5206: return {Sym::Minute}; // 分
    case 0x2033: // ″
    case 0x79D2: return {Sym::Second}; // 秒
    default: {
        // A full-width form is what its ASCII image is: ０-９, ＋, －, ．, ｅ, Ｅ, ＇, ＂ and the
        // ideographic space have a token, every other form is Other as its image is.
        const char image = fullWidthImage(c);
        return image != '\0' ? kAscii[static_cast<unsigned char>(image)] : Token{};
    }
    }
}

// The text as characters. A surrogate is Other: nothing a position uses lies outside the BMP.
struct Utf16 {
    std::u16string_view s;
    std::size_t size() const { return s.size(); }
    Token at(std::size_t i) const { return s[i] < 0x80 ? kAscii[s[i]] : wide(s[i]); }
    // The end without the trailing blanks (begin is at a character that is no blank).
    std::size_t trimEnd(std::size_t begin, std::size_t end) const
    {
        while (end > begin && (s[end - 1] <= u' ' || s[end - 1] == u'\u3000'))
            --end;
        return end;
    }
    Utf16 prefix(std::size_t end) const { return {s.substr(0, end)}; }
};

// Bytes that start no character are Other, one byte long, so that the fault lands on them.
struct Utf8 {
    std::string_view s;
    std::size_t size() const { return s.size(); }
    Token at(std::size_t i) const
    {
        const auto b = static_cast<unsigned char>(s[i]);
        return b < 0x80 ? kAscii[b] : multibyte(i);
    }
    Token multibyte(std::size_t i) const;
    std::size_t trimEnd(std::size_t begin, std::size_t end) const
    {
        const auto byte = [this](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        for (;;) {
            if (end > begin && byte(end - 1) <= 0x20)
                --end;
            else if (end >= begin + 3 && byte(end - 3) == 0xE3 && byte(end - 2) == 0x80 && byte(end - 1) == 0x80)
                end -= 3; // U+3000; E3 is a lead byte, so these three bytes are that character
            else
                return end;
        }
    }
    Utf8 prefix(std::size_t end) const { return {s.substr(0, end)}; }
};

Token Utf8::multibyte(std::size_t i) const
{
    const Utf8Character c = readUtf8(s, i);
    if (c.length == 0 || c.length == std::string_view::npos)
        return {};
    Token t = wide(c.value);
    t.length = static_cast<std::uint8_t>(c.length);
    return t;
}

// 10^18 is the largest power of ten below 2^63: a number of up to 18 significant digits fits.
constexpr std::size_t kFastDigits = 18;
constexpr std::array<std::uint64_t, 19> kPow10 = [] {
    std::array<std::uint64_t, 19> t{};
    std::uint64_t p = 1;
    for (auto& v : t) {
        v = p;
        p *= 10;
    }
    return t;
}();
constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();

// acc += a × b when the sum stays at or below kLimit.
bool addProduct(std::uint64_t& acc, std::uint64_t a, std::uint64_t b)
{
    if (b != 0 && a > (kLimit - acc) / b)
        return false;
    acc += a * b;
    return true;
}

// One number of the text: digits, optionally a point and digits. readNumber sets every member,
// so the reader's three are not cleared before each position.
struct Number {
    std::size_t begin;
    std::size_t end;
    std::size_t wholeDigits; // written, leading zeros included
    std::size_t fractionDigits; // written, trailing zeros included
    bool point;
    // The digits as one whole number, without leading zeros and without the fraction's trailing
    // zeros: the number is value × 10^-scale. value is exact while significant <= kFastDigits.
    std::uint64_t value;
    std::size_t significant;
    std::size_t scale;
    // The same for the digits before the point, for the range of minutes and seconds.
    std::uint64_t whole;
    std::size_t wholeSignificant;

    bool empty() const { return wholeDigits + fractionDigits == 0; }
    bool exact() const { return significant <= kFastDigits; }
    // 60 or more: the fraction cannot change that either way.
    bool sixtyOrMore() const { return wholeSignificant > 2 || whole >= 60; }
};

template <class Source>
std::size_t readNumber(const Source& s, std::size_t i, std::size_t end, Number& n)
{
    n = {i, i, 0, 0, false, 0, 0, 0, 0, 0};
    Token t;
    for (; i < end && (t = s.at(i)).sym == Sym::Digit; i += t.length) {
        ++n.wholeDigits;
        if ((n.significant > 0 || t.digit != 0) && ++n.significant <= kFastDigits)
            n.value = n.value * 10 + t.digit;
    }
    n.whole = n.value;
    n.wholeSignificant = n.significant;
    if (i < end && (t = s.at(i)).sym == Sym::Point) {
        n.point = true;
        std::size_t zeros = 0; // fraction zeros not yet in value: only a later nonzero digit takes them
        for (i += t.length; i < end && (t = s.at(i)).sym == Sym::Digit; i += t.length) {
            ++n.fractionDigits;
            if (t.digit == 0) {
                ++zeros;
                continue;
            }
            if (n.significant == 0) {
                n.significant = 1;
                n.value = t.digit;
            } else if ((n.significant += zeros + 1) <= kFastDigits) {
                n.value = n.value * kPow10[zeros + 1] + t.digit;
            }
            n.scale = n.fractionDigits;
            zeros = 0;
        }
    }
    n.end = i;
    return i;
}

// The number's digits up to its last significant one, exactly: value × 10^-scale is the number.
template <class Source>
Int digitsOf(const Source& s, const Number& n)
{
    Int digits;
    std::int64_t chunk = 0;
    std::size_t chunkDigits = 0;
    std::size_t fraction = 0;
    bool inFraction = false;
    for (std::size_t i = n.begin; i < n.end;) {
        const Token t = s.at(i);
        i += t.length;
        if (t.sym == Sym::Point) {
            inFraction = true;
            continue;
        }
        if (inFraction && fraction++ == n.scale)
            break;
        chunk = chunk * 10 + t.digit;
        if (++chunkDigits == kFastDigits) {
            digits = digits * Int(static_cast<std::int64_t>(kPow10[kFastDigits])) + Int(chunk);
            chunk = 0;
            chunkDigits = 0;
        }
    }
    if (chunkDigits > 0)
        digits = digits * Int(static_cast<std::int64_t>(kPow10[chunkDigits])) + Int(chunk);
    return digits;
}

constexpr std::array<std::int64_t, 3> kSecondsPer = {3600, 60, 1}; // degree, minute, second

AngleRead faultAt(Fault f, std::size_t at)
{
    return {{f, at}, {}};
}

// The sum of the numbers, each in its unit (ranks: 0 degrees, 1 minutes, 2 seconds), times
// 10^exponent, signed. Only the last number may have a fraction.
template <class Source>
AngleRead angleOf(const Source& s, const Number* numbers, const int* ranks, std::size_t count, std::int64_t exponent,
                  bool negative)
{
    const Number& last = numbers[count - 1];
    const std::size_t scale = last.scale;
    bool fast = last.exact() && (count == 1 || scale < kPow10.size());
    std::uint64_t total = 0;
    for (std::size_t k = 0; fast && k < count; ++k) {
        // The numbers before the last are whole: they count in units of the last one's fraction.
        const auto unit = static_cast<std::uint64_t>(kSecondsPer[static_cast<std::size_t>(ranks[k])]);
        std::uint64_t factor = unit;
        if (k + 1 < count) {
            factor = 0;
            fast = numbers[k].exact() && addProduct(factor, unit, kPow10[scale]);
        }
        fast = fast && addProduct(total, numbers[k].value, factor);
    }
    AngleRead r;
    r.angle.seconds.exponent = exponent - static_cast<std::int64_t>(scale);
    if (fast) {
        const auto v = static_cast<std::int64_t>(total);
        r.angle.seconds.digits = Int(negative ? -v : v);
    } else {
        Int sum;
        for (std::size_t k = 0; k < count; ++k) {
            Int term = digitsOf(s, numbers[k]) * Int(kSecondsPer[static_cast<std::size_t>(ranks[k])]);
            if (k + 1 < count)
                term = term * Int::powerOfTen(static_cast<std::int64_t>(scale));
            sum += term;
        }
        r.angle.seconds.digits = negative ? -sum : sum;
    }
    if (r.angle.seconds.digits.isZero())
        r.angle.seconds.exponent = 0;
    return r;
}

// Where a fault lies when the text read so far is a whole position: blanks may follow it, so
// the first unit that cannot be there is the next one after them (the end has no blanks).
template <class Source>
std::size_t pastBlanks(const Source& s, std::size_t i)
{
    Token t;
    while ((t = s.at(i)).sym == Sym::Blank)
        i += t.length;
    return i;
}

// The mark at i: its rank (0 degrees, 1 minutes, 2 seconds, -1 none) and length.
template <class Source>
int markAt(const Source& s, std::size_t i, std::size_t end, Token t, std::size_t& length)
{
    length = t.length;
    switch (t.sym) {
    case Sym::Degree: return 0;
    case Sym::Minute: return 1;
    case Sym::Second: return 2;
    case Sym::Apostrophe:
    case Sym::Prime:
        if (i + t.length < end) {
            const Token next = s.at(i + t.length);
            if (next.sym == t.sym) {
                length += next.length;
                return 2;
            }
        }
        return 1;
    default: return -1;
    }
}

// Plain decimal degrees (see readPlainDegrees) in any text: its digits straight into one machine
// integer.
template <class Char>
std::optional<PlainDegrees> plainDegrees(std::basic_string_view<Char> s)
{
    constexpr std::ptrdiff_t kWholeDigits = 3; // four would be PackedNumber
    constexpr std::ptrdiff_t kFractionDigits = 12; // 15 digits × 3600 stay below 2^63
    // The digit's value, 10 or more for any other unit (a byte beyond ASCII, negative as a char,
    // wraps to a large unsigned value).
    const auto digit = [](Char c) { return static_cast<std::uint32_t>(c) - std::uint32_t{'0'}; };
    const Char* p = s.data();
    const Char* const end = p + s.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    const Char* const whole = p;
    std::uint64_t value = 0;
    for (std::uint32_t c; p != end && (c = digit(*p)) < 10; ++p)
        value = value * 10 + c;
    if (p == whole || p - whole > kWholeDigits)
        return std::nullopt;
    int decimals = 0;
    if (p != end && *p == '.') {
        const Char* const fraction = ++p;
        // A digit past the twelfth is left unread, and the text is then no plain one.
        const Char* const last = end - fraction > kFractionDigits ? fraction + kFractionDigits : end;
        if constexpr (sizeof(Char) == 1 && std::endian::native == std::endian::little) {
            // Four bytes at a time, the first in the lowest byte of a word: all four are digits
            // when every byte less '0' is below 10, that is below 16 and below 16 after adding
            // 6 (no byte carries into the next while all are below 16; a byte below '0' borrows,
            // but its own result is then 0xF0 or more and fails the test).
            for (std::uint32_t x; last - p >= 4; p += 4) {
                std::memcpy(&x, p, 4);
                x -= 0x30303030;
                if (((x | (x + 0x06060606)) & 0xF0F0F0F0) != 0)
                    break;
                x = x * 10 + (x >> 8); // the first and third byte: the two pairs of digits
                value = value * 10000 + (x & 0xFF) * 100 + (x >> 16 & 0xFF);
            }
        }
        for (std::uint32_t c; p != last && (c = digit(*p)) < 10; ++p)
            value = value * 10 + c;
        decimals = static_cast<int>(p - fraction);
    }
    if (p != end)
        return std::nullopt;
    const auto digits = static_cast<std::int64_t>(value);
    return PlainDegrees{negative ? -digits : digits, decimals};
}

template <class Source>
AngleRead readText(Source s)
{
    if (auto plain = plainDegrees(s.s)) {
        PlainDegrees& d = *plain;
        // The form of angleOf: the fraction's trailing zeros dropped, zero as 0 × 10^0.
        for (; d.decimals > 0 && d.digits % 10 == 0; --d.decimals)
            d.digits /= 10;
        AngleRead r;
        r.angle.seconds.digits = Int(d.digits * 3600);
        r.angle.seconds.exponent = d.digits == 0 ? 0 : -d.decimals;
        return r;
    }
    std::size_t i = 0;
    std::size_t end = s.size();
    Token t;
    while (i < end && (t = s.at(i)).sym == Sym::Blank)
        i += t.length;
    if (i == end)
        return faultAt(Fault::PositionEmpty, 0);
    end = s.trimEnd(i, end);
    s = s.prefix(end); // no character read past the position's end

    const std::size_t start = i;
    bool negative = false;
    t = s.at(i);
    if (t.sym == Sym::Plus || t.sym == Sym::Minus) {
        negative = t.sym == Sym::Minus;
        i += t.length;
    }

    std::array<Number, 3> numbers;
    std::array<int, 3> ranks{};
    std::size_t count = 0;
    int rank = -1; // of the last mark read
    for (;;) {
        Number& n = numbers[count];
        i = readNumber(s, i, end, n);
        if (n.empty())
            return faultAt(Fault::PositionSyntax, i);
        // Told before any arithmetic on its digits; a bare number is packed whatever its length.
        const bool tooMany = n.significant > exact::kMostSignificantDigits;

        if (i == end && count == 0) {
            if (n.wholeDigits >= 4)
                return faultAt(Fault::PackedNumber, start);
            if (tooMany)
                return faultAt(Fault::DigitsTooMany, n.begin);
            ranks[count++] = 0;
            return angleOf(s, numbers.data(), ranks.data(), count, 0, negative);
        }

        if (tooMany)
            return faultAt(Fault::DigitsTooMany, n.begin);
        std::size_t markLength = 0;
        int mark = -1;
        if (i == end) {
            mark = rank + 1; // the last number without its mark: the unit after the one before
        } else {
            t = s.at(i);
            if (count == 0 && t.sym == Sym::Exponent) {
                i += t.length;
                bool minus = false;
                if (i < end && ((t = s.at(i)).sym == Sym::Plus || t.sym == Sym::Minus)) {
                    minus = t.sym == Sym::Minus;
                    i += t.length;
                }
                std::int64_t exponent = 0;
                std::size_t digits = 0;
                for (; i < end && (t = s.at(i)).sym == Sym::Digit; i += t.length, ++digits) {
                    exponent = exponent * 10 + t.digit;
                    if (exponent > 1000) // beyond any angle, and only a way to make big numbers
                        return faultAt(Fault::PositionSyntax, i);
                }
                if (digits == 0)
                    return faultAt(Fault::PositionSyntax, i);
                if (i != end)
                    return faultAt(Fault::PositionSyntax, pastBlanks(s, i));
                ranks[count++] = 0;
                return angleOf(s, numbers.data(), ranks.data(), count, minus ? -exponent : exponent, negative);
            }
            mark = markAt(s, i, end, t, markLength);
            if (mark < 0)
                return faultAt(Fault::PositionSyntax, pastBlanks(s, i));
            // Degrees come first, and each mark after a coarser one.
            if (mark <= rank || (count == 0 && mark != 0))
                return faultAt(Fault::PositionSyntax, i);
        }
        if (mark == 1 && n.sixtyOrMore())
            return faultAt(Fault::MinutesRange, n.begin);
        if (mark == 2 && n.sixtyOrMore())
            return faultAt(Fault::SecondsRange, n.begin);
        ranks[count++] = mark;
        rank = mark;

        for (i += markLength; i < end && (t = s.at(i)).sym == Sym::Blank;)
            i += t.length;
        if (i == end)
            return angleOf(s, numbers.data(), ranks.data(), count, 0, negative);
        // A fraction ends the position, and so do the seconds.
        if (n.point || rank == 2)
            return faultAt(Fault::PositionSyntax, i);
    }
}

std::uint64_t magnitude(std::int64_t v)
{
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace

AngleRead readAngle(std::u16string_view text)
{
    return readText(Utf16{text});
}

AngleRead readAngle(std::string_view utf8)
{
    return readText(Utf8{utf8});
}

std::optional<PlainDegrees> readPlainDegrees(std::string_view text)
{
    return plainDegrees(text);
}

Int floorTimes(const Angle& a, std::int64_t perDegree)
{
    return a.seconds.floorRatio(perDegree, 3600);
}

double nearestDegrees(const Angle& a)
{
    const Decimal& s = a.seconds;
    const int sign = s.digits.sign();
    if (sign == 0)
        return 0.0;
    const std::int64_t e = s.exponent;
    const auto d = s.digits.toInt64();
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    // Both sides exact doubles: the one division rounds correctly (where double arithmetic has
    // no excess precision).
    if (d) {
        constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
        const std::uint64_t m = magnitude(*d);
        // 3600 × 10^k = 2^(k+4) × 9 × 5^(k+2) is exact for k up to 19; 15 keeps it in 64 bits.
        if (m <= kExact && e <= 0 && e >= -15)
            return static_cast<double>(*d) / static_cast<double>(3600 * kPow10[static_cast<std::size_t>(-e)]);
        if (e > 0 && e <= 15 && m <= kExact / kPow10[static_cast<std::size_t>(e)])
            return static_cast<double>(*d) * static_cast<double>(kPow10[static_cast<std::size_t>(e)]) / 3600.0;
    }
#endif
    // |digits| × 10^e / 3600 = |digits| × 5^e / 225 × 2^(e - 4).
    BigUint num = d ? BigUint(magnitude(*d)) : exact::IntParts::magnitude(s.digits);
    BigUint den(225);
    if (e >= 0)
        num.mulPowerOfFive(e);
    else
        den.mulPowerOfFive(-e);
    const RoundedBinary r = roundQuotient(num, den, e - 4, kDoubleFormat);
    // The significand has at most 53 bits and its exponent is on the double grid: ldexp is exact.
    const double x = r.overflow ? std::numeric_limits<double>::infinity()
                                : std::ldexp(static_cast<double>(r.significand), static_cast<int>(r.exponent));
    return sign < 0 ? -x : x;
}

std::string angleText(const Angle& a)
{
    const Decimal& s = a.seconds;
    if (s.digits.isZero())
        return "0";
    // degrees = digits × 10^e / 3600 terminates exactly when 9 divides the digits, since
    // 3600 = 9 × 400 and 400 divides a power of ten: digits / 9 × 25 × 10^(e - 4).
    const Int nine(9);
    const Int ninth = floorDiv(s.digits, nine);
    if (ninth * nine == s.digits) {
        std::string t = Decimal{ninth * Int(25), s.exponent - 4}.text();
        const std::size_t sign = t[0] == '-' ? 1 : 0;
        const std::size_t point = t.find('.');
        if ((point == std::string::npos ? t.size() : point) - sign >= 4)
            t += "°";
        return t;
    }
    const bool negative = s.digits.sign() < 0;
    const Int m = negative ? -s.digits : s.digits;
    const Int scale = Int::powerOfTen(s.exponent < 0 ? -s.exponent : 0);
    const Int wholeSeconds = s.exponent >= 0 ? m * Int::powerOfTen(s.exponent) : floorDiv(m, scale);
    const Int degrees = floorDiv(wholeSeconds, Int(3600));
    const Int minutes = floorDiv(wholeSeconds - degrees * Int(3600), Int(60));
    const Int used = degrees * Int(3600) + minutes * Int(60);
    const Decimal rest = s.exponent >= 0 ? Decimal{wholeSeconds - used, 0} : Decimal{m - used * scale, s.exponent};
    std::string t = negative ? "-" : "";
    t += degrees.text();
    t += "°";
    t += minutes.text();
    t += "'";
    t += rest.text();
    t += "\"";
    return t;
}

} // namespace mesh::position
