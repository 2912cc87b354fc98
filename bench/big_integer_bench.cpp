// Figures for the exact integers and decimals under a position reader: a decimal text read into
// digits × 10^exponent, its eighth rows and columns, the small-value arithmetic, and the products
// and quotients of a polygon edge that outgrow 64 bits.
#include "core/exact_decimal.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using mesh::exact::Decimal;
using mesh::exact::Int;

// Latitudes and longitudes with six decimals, as a CSV of positions writes them; spread so that
// no single value's branches are learnt.
std::vector<std::string> positionTexts()
{
    std::vector<std::string> texts;
    std::uint64_t seed = 12345;
    for (int i = 0; i < 1024; ++i) {
        seed = seed * 6364136223846793005 + 1442695040888963407;
        const std::uint64_t micro = (seed >> 20) % 40'000'000; // up to 40 degrees in millionths
        const std::uint64_t degrees = (i % 2 == 0 ? 20 : 120) + micro / 1'000'000;
        std::string fraction(6, '0');
        std::uint64_t rest = micro % 1'000'000;
        for (std::size_t k = 6; k-- > 0; rest /= 10)
            fraction[k] = static_cast<char>('0' + rest % 10);
        std::string whole;
        for (std::uint64_t d = degrees; d != 0; d /= 10)
            whole.insert(whole.begin(), static_cast<char>('0' + d % 10));
        texts.push_back(whole + "." + fraction);
    }
    return texts;
}

void BM_ReadDecimal(benchmark::State& state)
{
    const std::vector<std::string> texts = positionTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh::exact::readDecimal(texts[i]));
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(BM_ReadDecimal);

// What a position reader does with each coordinate: read it, floor(value × 960) (or × 640),
// less the offset of the area, and the cell row of a level.
void BM_ReadAndFloorTimes(benchmark::State& state)
{
    const std::vector<std::string> texts = positionTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        const Decimal d = *mesh::exact::readDecimal(texts[i]);
        const std::int64_t factor = i % 2 == 0 ? 960 : 640;
        const Int eighths = d.floorTimes(factor) - Int(i % 2 == 0 ? 0 : 64000);
        benchmark::DoNotOptimize(floorDiv(eighths, Int(80)).toInt64());
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(BM_ReadAndFloorTimes);

// The common operations on values far inside 64 bits.
void BM_SmallArithmetic(benchmark::State& state)
{
    std::vector<Int> values;
    std::uint64_t seed = 6789;
    for (int i = 0; i < 256; ++i) {
        seed = seed * 6364136223846793005 + 1442695040888963407;
        values.emplace_back(static_cast<std::int64_t>(seed >> 34) - (std::int64_t{1} << 29));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Int& a = values[i];
        const Int& b = values[(i + 1) % values.size()];
        const Int sum = a + b;
        const Int difference = a - b;
        const Int product = a * Int(960);
        benchmark::DoNotOptimize(floorDiv(product, Int(9)));
        benchmark::DoNotOptimize(ceilDiv(difference, Int(80)));
        benchmark::DoNotOptimize(sum < difference);
        i = (i + 1) % values.size();
    }
}
BENCHMARK(BM_SmallArithmetic);

// A polygon edge with coordinates of fifteen decimals at the finest level: x in eighth columns
// times 10^15 is near 2^66, the products near 2^116, and the quotient is a column number.
void BM_LargeProductQuotient(benchmark::State& state)
{
    const Int scale = Int::powerOfTen(15);
    const Int x1 = (Int(39'681236) * Int::powerOfTen(9) + Int(123456789)) * Int(1280);
    const Int y1 = Int(35'123456) * Int::powerOfTen(9) * Int(1920);
    const Int dy = Int(987654321098765);
    const Int dx = Int(-12345678901234567);
    const Int unit = Int(2) * scale;
    const Int y = y1 + Int(7654321) * scale;
    for (auto _ : state) {
        const Int numerator = x1 * dy + dx * (y - y1);
        const Int denominator = unit * dy;
        benchmark::DoNotOptimize(floorDiv(numerator, denominator));
        benchmark::DoNotOptimize(ceilDiv(numerator, denominator));
    }
}
BENCHMARK(BM_LargeProductQuotient);

void BM_Text(benchmark::State& state)
{
    const Int value = Int(-35681236) * Int::powerOfTen(20);
    for (auto _ : state)
        benchmark::DoNotOptimize(value.text());
}
BENCHMARK(BM_Text);

} // namespace
