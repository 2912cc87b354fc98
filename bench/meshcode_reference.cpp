// The floor for `meshcode convert --decimal --jis --threads=1 --elv=3`: a minimal program that
// reads clean decimal-degree rows (latitude,longitude,whole-metre elevation or nothing), computes
// the same ten columns with integer arithmetic and writes the same bytes. It reads nothing else
// and checks nothing: a row it does not expect ends it with status 2. bench/meshcode_ratio.sh
// compares its output with meshcode's byte for byte, then times both.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// floor(text × multiplier) for a decimal text "I.F" of a non-negative number with up to 12
// fraction digits: exact in 64-bit integers, since fraction × multiplier stays below 3.6 × 10^17.
bool floorTimes(std::string_view text, std::int64_t multiplier, std::int64_t& out)
{
    std::int64_t whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        whole = whole * 10 + (text[i] - '0');
    std::int64_t fraction = 0;
    std::int64_t scale = 1;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            fraction = fraction * 10 + (text[i] - '0');
            scale *= 10;
        }
    }
    if (i != text.size() || text.empty() || scale > 1000000000000LL)
        return false;
    out = whole * multiplier + fraction * multiplier / scale;
    return true;
}

void two(std::string& o, std::int64_t v)
{
    o += static_cast<char>('0' + v / 10);
    o += static_cast<char>('0' + v % 10);
}

void digits(std::string& o, std::int64_t v)
{
    char b[20];
    int n = 0;
    do {
        b[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0)
        o += b[--n];
}

// dd°mm'ss (degrees widened to width) of whole hundredths of a second.
void dms(std::string& o, std::int64_t h, int width)
{
    const std::int64_t d = h / 360000;
    if (width == 3 && d < 100)
        o += '0';
    if (d < 10)
        o += '0';
    digits(o, d);
    o += "°";
    two(o, h % 360000 / 6000);
    o += '\'';
    two(o, h % 6000 / 100);
}

} // namespace

int main(int argc, char** argv)
{
    std::FILE* in = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
    if (!in)
        return 2;
    std::string data;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        data.append(chunk, n);

    std::string o;
    o.reserve(1 << 20);
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t end = data.find('\n', at);
        const std::string_view row(data.data() + at, (end == std::string::npos ? data.size() : end) - at);
        at = end == std::string::npos ? data.size() : end + 1;
        const std::size_t c1 = row.find(',');
        const std::size_t c2 = row.find(',', c1 + 1);
        if (c1 == std::string_view::npos || c2 == std::string_view::npos)
            return 2;
        const std::string_view lat = row.substr(0, c1), lon = row.substr(c1 + 1, c2 - c1 - 1);
        const std::string_view elv = row.substr(c2 + 1);
        std::int64_t latH = 0, lonH = 0, rowQ = 0, colQ = 0;
        if (!floorTimes(lat, 360000, latH) || !floorTimes(lon, 360000, lonH) || !floorTimes(lat, 480, rowQ) ||
            !floorTimes(lon, 320, colQ))
            return 2;
        colQ -= 100 * 320;

        o.append(row);
        o += ",\" ";
        dms(o, latH, 2);
        o += '.';
        two(o, latH % 100);
        o += "\"\"\",\"";
        dms(o, lonH, 3);
        o += '.';
        two(o, lonH % 100);
        o += "\"\"\",";
        o.append(elv);
        o += ",\"";
        dms(o, latH, 2);
        o += "\"\",";
        dms(o, lonH, 3);
        o += "\"\",";
        o.append(elv);
        o += '"';

        const std::int64_t p = rowQ / 320, q = rowQ % 320 / 40, r = rowQ % 40 / 4, u = colQ / 320,
                           v = colQ % 320 / 40, s = colQ % 40 / 4;
        const std::int64_t halfR = rowQ % 4 / 2, halfC = colQ % 4 / 2, quarterR = rowQ % 2, quarterC = colQ % 2;
        char second[6] = {static_cast<char>('0' + p / 10), static_cast<char>('0' + p % 10),
                          static_cast<char>('0' + u / 10), static_cast<char>('0' + u % 10),
                          static_cast<char>('0' + q),      static_cast<char>('0' + v)};
        const std::string_view sec(second, 6);
        o += ',';
        o.append(sec);
        o += ',';
        o.append(sec);
        o += static_cast<char>('0' + (s >= 5) + 1 + 2 * (r >= 5));
        o += ',';
        o.append(sec);
        o += static_cast<char>('0' + r - r % 2);
        o += static_cast<char>('0' + s - s % 2);
        o += '5';
        for (int level = 0; level < 3; ++level) {
            o += ',';
            o.append(sec);
            o += static_cast<char>('0' + r);
            o += static_cast<char>('0' + s);
            if (level >= 1)
                o += static_cast<char>('0' + 1 + halfC + 2 * halfR);
            if (level >= 2)
                o += static_cast<char>('0' + 1 + quarterC + 2 * quarterR);
        }
        o += '\n';
        if (o.size() > (1 << 20) - 512) {
            std::fwrite(o.data(), 1, o.size(), stdout);
            o.clear();
        }
    }
    std::fwrite(o.data(), 1, o.size(), stdout);
    return 0;
}
