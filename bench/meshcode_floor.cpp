// The floor that `meshcode convert --position-texts --threads=1` is measured against: a minimal
// program that reads rows of plain decimal degrees, "latitude,longitude" with digits and at most
// one point each, and writes the same bytes as meshcode for them. Integer arithmetic, one read
// buffer, one write buffer, nothing allocated per row, and no checks beyond the row's shape: a
// row of any other shape ends it with status 2. bench/meshcode_ratio.sh compares its output with
// meshcode's byte for byte, then times both.
//   meshcode_floor INPUT [OUTPUT]      (standard output without OUTPUT)
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kReadSize = 1 << 20;
constexpr std::size_t kWriteSize = 1 << 20;
constexpr std::size_t kRowRoom = 512; // the added columns of one row take about 150 bytes

// "00" to "99": two digits stored at once.
constexpr std::array<char, 200> kPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

char* pair(char* p, std::uint64_t v) // v < 100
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

// Degrees × 10^12 of "I" or "I.F" (up to three whole digits, up to twelve decimals), or -1.
std::int64_t picoDegrees(const char* s, const char* end)
{
    static constexpr std::int64_t kScale[13] = {1000000000000, 100000000000, 10000000000, 1000000000, 100000000,
                                                10000000,      1000000,      100000,      10000,      1000,
                                                100,           10,           1};
    const char* p = s;
    std::int64_t whole = 0;
    while (p < end && static_cast<unsigned>(*p - '0') < 10)
        whole = whole * 10 + (*p++ - '0');
    if (p == s || p - s > 3)
        return -1;
    std::int64_t fraction = 0;
    std::size_t digits = 0;
    if (p < end && *p == '.') {
        for (++p; p < end && static_cast<unsigned>(*p - '0') < 10 && digits < 12; ++digits)
            fraction = fraction * 10 + (*p++ - '0');
    }
    if (p != end)
        return -1;
    return whole * kScale[0] + fraction * kScale[digits];
}

// dd°mm'ss of whole hundredths of a second (degrees in `width` digits, 2 or 3), with ".hh" when
// asked; the degree sign is two bytes of UTF-8.
char* angle(char* p, std::uint64_t h, int width, bool hundredths)
{
    const std::uint64_t degrees = h / 360000;
    const std::uint64_t rest = h % 360000;
    if (width == 3) {
        *p++ = static_cast<char>('0' + degrees / 100);
        p = pair(p, degrees % 100);
    } else {
        p = pair(p, degrees);
    }
    p = put(p, "\xC2\xB0");
    p = pair(p, rest / 6000);
    *p++ = '\'';
    p = pair(p, rest % 6000 / 100);
    if (hundredths) {
        *p++ = '.';
        p = pair(p, rest % 100);
    }
    return p;
}

// The ten added columns of a position in picodegrees, inside the area of codes.
char* columns(char* p, std::int64_t latitude, std::int64_t longitude)
{
    // floor(degrees × 360000) hundredths of a second; floor(degrees × 960) and
    // floor((degrees − 100) × 640) rows and columns of 1/8 cells.
    const auto latH = static_cast<std::uint64_t>(latitude * 9 / 25000000);
    const auto lonH = static_cast<std::uint64_t>(longitude * 9 / 25000000);
    const auto row = static_cast<std::uint64_t>(latitude * 24 / 25000000000);
    const auto column = static_cast<std::uint64_t>(longitude * 16 / 25000000000 - 64000);

    // The two boxes, the empty elevation and the line, whose elevation is only its comma.
    p = put(p, ",\" ");
    p = angle(p, latH, 2, true);
    p = put(p, "\"\"\",\"");
    p = angle(p, lonH, 3, true);
    p = put(p, "\"\"\",,\"");
    p = angle(p, latH, 2, false);
    p = put(p, "\"\",");
    p = angle(p, lonH, 3, false);
    p = put(p, "\"\",\"");

    // The codes: second level, 5×, 2× (even digits of its corner, then 5), standard, 1/2, 1/4.
    const std::uint64_t r = row % 640, c = column % 640;
    char second[6];
    pair(second, row / 640);
    pair(second + 2, column / 640);
    second[4] = static_cast<char>('0' + r / 80);
    second[5] = static_cast<char>('0' + c / 80);
    const char standard6 = static_cast<char>('0' + r % 80 / 8), standard7 = static_cast<char>('0' + c % 80 / 8);
    const char half = static_cast<char>('1' + r % 8 / 4 * 2 + c % 8 / 4);
    const char quarter = static_cast<char>('1' + r % 4 / 2 * 2 + c % 4 / 2);
    *p++ = ',';
    std::memcpy(p, second, 6);
    p += 6;
    *p++ = ',';
    std::memcpy(p, second, 6);
    p[6] = static_cast<char>('1' + r % 80 / 40 * 2 + c % 80 / 40);
    p += 7;
    *p++ = ',';
    std::memcpy(p, second, 6);
    p[6] = static_cast<char>('0' + r % 80 / 16 * 2);
    p[7] = static_cast<char>('0' + c % 80 / 16 * 2);
    p[8] = '5';
    p += 9;
    for (int level = 0; level < 3; ++level) {
        *p++ = ',';
        std::memcpy(p, second, 6);
        p[6] = standard6;
        p[7] = standard7;
        p += 8;
        if (level >= 1)
            *p++ = half;
        if (level >= 2)
            *p++ = quarter;
    }
    return p;
}

bool writeAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t k = write(fd, p, n);
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const int in = open(argv[1], O_RDONLY);
    const int out = argc > 2 ? open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644) : 1;
    if (in < 0 || out < 0)
        return 2;
    const auto input = std::make_unique_for_overwrite<char[]>(kReadSize);
    const auto output = std::make_unique_for_overwrite<char[]>(kWriteSize);
    char* o = output.get();
    std::size_t have = 0; // bytes in input, the start of an unfinished row first
    for (;;) {
        const ssize_t n = read(in, input.get() + have, kReadSize - have);
        if (n < 0)
            return 2;
        have += static_cast<std::size_t>(n);
        const char* p = input.get();
        const char* const end = p + have;
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!lf) {
                if (n > 0)
                    break; // the rest of the row comes with the next read
                lf = end;
            }
            const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(lf - p)));
            if (!comma)
                return 2;
            const std::int64_t latitude = picoDegrees(p, comma);
            const std::int64_t longitude = picoDegrees(comma + 1, lf);
            if (latitude < 0 || longitude < 0)
                return 2;
            const auto length = static_cast<std::size_t>(lf - p);
            if (static_cast<std::size_t>(output.get() + kWriteSize - o) < length + kRowRoom) {
                if (!writeAll(out, output.get(), static_cast<std::size_t>(o - output.get())))
                    return 2;
                o = output.get();
            }
            std::memcpy(o, p, length);
            o = columns(o + length, latitude, longitude);
            *o++ = '\n';
            p = lf == end ? end : lf + 1;
        }
        have = static_cast<std::size_t>(end - p);
        std::memmove(input.get(), p, have);
        if (n == 0)
            break;
        if (have == kReadSize)
            return 2; // a row longer than the buffer is no plain position
    }
    return writeAll(out, output.get(), static_cast<std::size_t>(o - output.get())) ? 0 : 2;
}
