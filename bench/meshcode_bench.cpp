// Figures for `meshcode convert`: rows per second for a million-row input streamed through the
// whole program (read, split, convert on the engine, quote, write), with one thread and with
// one per processor, and the peak resident memory after a million and after three million rows,
// which stays flat because only a fixed number of batches is ever in flight. Also one row on
// its own, to tell the engine's share from the program's.
#include "cli/io.h"
#include "cli/meshcode.h"
#include "core/position_row.h"
#include "core/text.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t kMillion = 1000000;

// Positions over Japan in the window's own notation, or in decimal degrees, with elevations:
// made row by row as they are read, so the input itself takes no memory.
class GeneratedRows final : public mesh::cli::ByteSource {
public:
    GeneratedRows(std::uint64_t rows, bool decimal) : rows_(rows), decimal_(decimal) {}

    std::size_t read(char* buf, std::size_t n) override
    {
        std::size_t written = 0;
        while (written < n) {
            if (at_ == line_.size()) {
                if (made_ == rows_)
                    break;
                makeLine();
            }
            const std::size_t k = std::min(n - written, line_.size() - at_);
            std::copy_n(line_.data() + at_, k, buf + written);
            at_ += k;
            written += k;
        }
        return written;
    }

private:
    static void put(std::string& s, std::uint64_t v, int width)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0);
        for (int i = n; i < width; ++i)
            s += '0';
        while (n > 0)
            s += digits[--n];
    }

    void makeLine()
    {
        // A small linear congruential generator: the same rows on every run.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t lat = 20 * 360000 + (state_ >> 33) % (26 * 360000);
        const std::uint64_t lon = 122 * 360000 + (state_ >> 11) % (32 * 360000);
        line_.clear();
        if (decimal_) {
            // Six decimals, as GPS receivers write them.
            put(line_, lat * 25 / 9 / 1000000, 1);
            line_ += '.';
            put(line_, lat * 25 / 9 % 1000000, 6);
            line_ += ',';
            put(line_, lon * 25 / 9 / 1000000, 1);
            line_ += '.';
            put(line_, lon * 25 / 9 % 1000000, 6);
        } else {
            for (const auto& [h, width] : {std::pair{lat, 2}, std::pair{lon, 3}}) {
                put(line_, h / 360000, width);
                line_ += "°";
                put(line_, h % 360000 / 6000, 2);
                line_ += '\'';
                put(line_, h % 6000 / 100, 2);
                line_ += '.';
                put(line_, h % 100, 2);
                line_ += "\",";
            }
            line_.pop_back();
        }
        line_ += ',';
        put(line_, (state_ >> 40) % 3800, 1);
        line_ += '\n';
        at_ = 0;
        ++made_;
    }

    std::uint64_t rows_;
    bool decimal_;
    std::uint64_t made_ = 0;
    std::uint64_t state_ = 20240611;
    std::string line_;
    std::size_t at_ = 0;
};

class CountingSink final : public mesh::cli::ByteSink {
public:
    void write(std::string_view data) override { bytes += data.size(); }
    std::uint64_t bytes = 0;
};

class BenchIo final : public mesh::cli::Io {
public:
    BenchIo(std::uint64_t rows, bool decimal) : rows_(rows), decimal_(decimal) {}
    std::unique_ptr<mesh::cli::ByteSource> openInput(const std::string&) override
    {
        return std::make_unique<GeneratedRows>(rows_, decimal_);
    }
    std::unique_ptr<mesh::cli::ByteSink> openOutput(const std::string&) override
    {
        return std::make_unique<Forward>(out);
    }
    // Generated input and counted output are no files: nothing to refuse as the same file.
    std::optional<mesh::cli::FileIdentity> identify(const std::string&, bool) const override { return std::nullopt; }
    mesh::cli::ByteSink& standardOutput() override { return out; }
    mesh::cli::ByteSink& standardError() override { return err; }
    bool standardErrorIsTerminal() const override { return false; }
    unsigned processors() const override { return std::max(1u, std::thread::hardware_concurrency()); }
    std::string environment(const char*) const override { return {}; }

    CountingSink out;
    CountingSink err;

private:
    class Forward final : public mesh::cli::ByteSink {
    public:
        explicit Forward(CountingSink& to) : to_(to) {}
        void write(std::string_view data) override { to_.write(data); }

    private:
        CountingSink& to_;
    };
    std::uint64_t rows_;
    bool decimal_;
};

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// User and system time of every thread of the process so far, in seconds. On a machine that
// other work keeps busy, rows per CPU second say more than rows per second of the clock.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One run of `meshcode convert` over generated rows; arg 0 the rows in millions, arg 1 the
// threads (0: one per processor), arg 2 decimal degrees (1) or the window's notation (0),
// arg 3 strict codes (with the boxes' texts, as the windows' texts have them).
void BM_Convert(benchmark::State& state)
{
    const auto rows = static_cast<std::uint64_t>(state.range(0)) * kMillion;
    const auto threads = state.range(1);
    std::vector<std::string> args = {"convert", "--elv=3", "--no-progress"};
    if (threads != 0)
        args.push_back("--threads=" + mesh::toUtf8(mesh::intToText(threads)));
    if (state.range(3) != 0) {
        args.push_back("--position-texts");
    } else {
        args.push_back("--window-texts");
        if (state.range(2) != 0)
            args.push_back("--decimal");
    }
    std::uint64_t written = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        BenchIo io(rows, state.range(2) != 0);
        const int status = mesh::cli::run(args, io);
        if (status != 0)
            state.SkipWithError("convert failed");
        written = io.out.bytes;
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    state.counters["rows_per_cpu_s"] = static_cast<double>(state.iterations() * rows) / cpu;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rows), benchmark::Counter::kIsRate);
    state.counters["out_MB"] = static_cast<double>(written) / 1e6;
    state.counters["peak_RSS_MB"] = peakResidentMegabytes();
    state.counters["threads"] =
        static_cast<double>(threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency()));
}
// The million-row figures; then three million rows, whose peak memory matches the first.
BENCHMARK(BM_Convert)
    ->ArgNames({"Mrows", "threads", "decimal", "jis"})
    ->Args({1, 1, 0, 0})
    ->Args({1, 0, 0, 0})
    ->Args({1, 0, 1, 0})
    ->Args({1, 0, 0, 1})
    ->Args({3, 0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// One row through the model and nothing else: the share of the conversion itself.
void BM_OneRow(benchmark::State& state)
{
    mesh::ConvertSettings settings;
    settings.decimal = state.range(0) != 0;
    mesh::PositionRow row(settings);
    const std::string_view lat = settings.decimal ? "37.207089" : "37°12'25.52\"";
    const std::string_view lon = settings.decimal ? "139.430838" : "139°25'51.02\"";
    for (auto _ : state)
        benchmark::DoNotOptimize(row.write(lat, lon, "1137"));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_OneRow)->ArgName("decimal")->Arg(0)->Arg(1);

} // namespace
