// Figures for the number parse, the exact degrees and the four-decimal text: the everyday pieces
// of a position, and the texts and values at the far ends that must still stay fast.
#include "core/internal/number.h"
#include "core/position_model.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void parseEach(benchmark::State& state, const std::u16string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh::parseNumber(text, u'.'));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size() * 2));
}

void BM_ParsePositionPiece(benchmark::State& state) { parseEach(state, u"2552"); }
BENCHMARK(BM_ParsePositionPiece);

void BM_ParseElevationWithDecimals(benchmark::State& state) { parseEach(state, u"1137.5"); }
BENCHMARK(BM_ParseElevationWithDecimals);

void BM_ParseFortyDigits(benchmark::State& state) { parseEach(state, u"1234567890.123456789012345678901234567890"); }
BENCHMARK(BM_ParseFortyDigits);

void BM_ParseSmallestExponents(benchmark::State& state) { parseEach(state, u"1.2345678901234567890123456789e-4940"); }
BENCHMARK(BM_ParseSmallestExponents);

void BM_ParseLargestExponents(benchmark::State& state) { parseEach(state, u"1.2345678901234567890123456789e4931"); }
BENCHMARK(BM_ParseLargestExponents);

// A pasted text of many digits: time must grow linearly with its length.
void BM_ParseLongText(benchmark::State& state) {
    parseEach(state, u"0." + std::u16string(static_cast<std::size_t>(state.range(0)), u'3'));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseLongText)->RangeMultiplier(10)->Range(1000, 1'000'000)->Complexity(benchmark::oN);

void BM_DegreesWholePieces(benchmark::State& state) {
    const mesh::Extended d = mesh::parseNumber(u"37", u'.');
    const mesh::Extended m = mesh::parseNumber(u"12", u'.');
    const mesh::Extended s = mesh::parseNumber(u"2552", u'.');
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh::degreesFromParts(d, m, s));
    }
}
BENCHMARK(BM_DegreesWholePieces);

void BM_DegreesFractionalPieces(benchmark::State& state) {
    const mesh::Extended d = mesh::parseNumber(u".5", u'.');
    const mesh::Extended m = mesh::parseNumber(u"1e-9", u'.');
    const mesh::Extended s = mesh::parseNumber(u"25.52", u'.');
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh::degreesFromParts(d, m, s));
    }
}
BENCHMARK(BM_DegreesFractionalPieces);

void BM_DegreesFarApartPieces(benchmark::State& state) {
    const mesh::Extended d = mesh::parseNumber(u"1e4000", u'.');
    const mesh::Extended m = mesh::parseNumber(u"1e-4000", u'.');
    const mesh::Extended s = mesh::parseNumber(u"1", u'.');
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh::degreesFromParts(d, m, s));
    }
}
BENCHMARK(BM_DegreesFarApartPieces);

void BM_FourDecimals(benchmark::State& state, double x) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh::fourDecimals(x, u'.'));
    }
}
// Everyday magnitudes, |x| from 2^-33 to 2^60, take the 64-bit integer route; the rest the big
// integers.
BENCHMARK_CAPTURE(BM_FourDecimals, position, 37.20708888888889);
BENCHMARK_CAPTURE(BM_FourDecimals, longitude, 139.4308388888889);
BENCHMARK_CAPTURE(BM_FourDecimals, below_one, -0.00005);
BENCHMARK_CAPTURE(BM_FourDecimals, one_digit_short, 12.5); // the image reaches 10^18 and is divided by ten
BENCHMARK_CAPTURE(BM_FourDecimals, above_the_integer_route, 1e20);
BENCHMARK_CAPTURE(BM_FourDecimals, below_the_integer_route, 1e-11);
BENCHMARK_CAPTURE(BM_FourDecimals, smallest_subnormal, 4.9406564584124654e-324);
BENCHMARK_CAPTURE(BM_FourDecimals, largest, DBL_MAX);

// A keyboard entry's two texts for positions spread over the whole range of latitudes and
// longitudes, so that no single value's branches are learnt.
void BM_FourDecimalsPositions(benchmark::State& state) {
    std::vector<double> positions;
    std::uint64_t seed = 12345;
    for (int i = 0; i < 1024; ++i) {
        seed = seed * 6364136223846793005 + 1442695040888963407;
        const double unit = static_cast<double>(seed >> 11) * 0x1p-53;
        positions.push_back(i % 2 == 0 ? unit * 180 - 90 : unit * 360 - 180);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh::fourDecimals(positions[i], u'.'));
        i = (i + 1) % positions.size();
    }
}
BENCHMARK(BM_FourDecimalsPositions);

} // namespace
