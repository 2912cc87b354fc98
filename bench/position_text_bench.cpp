// Figures for the coordinate reader: one read of an everyday position, decimal and marked, from
// UTF-8 (files) and UTF-16 (the windows), and the exact cell floor and the double that follow it.
#include "core/position_text.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace {

using namespace mesh::position;

template <class Text>
void readEach(benchmark::State& state, Text text)
{
    for (auto _ : state) {
        AngleRead r = readAngle(text);
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK_CAPTURE(readEach, decimal_utf8, std::string_view("35.681236"));
BENCHMARK_CAPTURE(readEach, marked_utf8, std::string_view("139°45'01.65\""));
BENCHMARK_CAPTURE(readEach, decimal_utf16, std::u16string_view(u"35.681236"));
BENCHMARK_CAPTURE(readEach, marked_utf16, std::u16string_view(u"139°45'01.65\""));
// More than 18 digits: the exact integers take over.
BENCHMARK_CAPTURE(readEach, long_decimal_utf8, std::string_view("35.68123612345678901234567890"));

void BM_FloorTimes(benchmark::State& state)
{
    const Angle a = readAngle(std::string_view("139°45'01.65\"")).angle;
    for (auto _ : state)
        benchmark::DoNotOptimize(floorTimes(a, 640));
}
BENCHMARK(BM_FloorTimes);

void BM_NearestDegrees(benchmark::State& state)
{
    const Angle a = readAngle(std::string_view("139°45'01.65\"")).angle;
    for (auto _ : state)
        benchmark::DoNotOptimize(nearestDegrees(a));
}
BENCHMARK(BM_NearestDegrees);

} // namespace
