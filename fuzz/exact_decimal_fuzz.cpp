// Fuzzes the exact decimal reader and the sums built on it, with long digit runs and exponents
// (long_runs.h): a value reads back from its own text, has one form, sits on the right side of
// the bounds that refuse or clamp it unread, and floors as the general arithmetic does; and one
// long value among thousands of cells of `count --sum` costs its own cell alone. Run with a
// per-input time limit (scripts/fuzz gives -timeout=2): a cost that grows with the square of
// the zeros, or with cells times digits, runs past it.
#include "cli/count_command.h"
#include "cli/diagnostics.h"
#include "cli/io.h"
#include "cli/options.h"
#include "core/exact_decimal.h"
#include "core/exact_sum.h"
#include "fuzz/long_runs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace mesh;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

class FuzzIo final : public cli::Io {
public:
    std::string input;
    std::string out;
    std::string err;

    std::unique_ptr<cli::ByteSource> openInput(const std::string&) override { return std::make_unique<Source>(input); }
    std::unique_ptr<cli::ByteSink> openOutput(const std::string&) override { return std::make_unique<Sink>(out); }
    std::optional<cli::FileIdentity> identify(const std::string&, bool) const override { return std::nullopt; }
    cli::ByteSink& standardOutput() override { return outSink_; }
    cli::ByteSink& standardError() override { return errSink_; }
    bool standardErrorIsTerminal() const override { return false; }
    unsigned processors() const override { return 1; }
    std::string environment(const char*) const override { return {}; }

private:
    class Source final : public cli::ByteSource {
    public:
        explicit Source(std::string_view data) : data_(data) {}
        std::size_t read(char* buf, std::size_t n) override
        {
            const std::size_t k = std::min(n, data_.size());
            data_.copy(buf, k);
            data_.remove_prefix(k);
            return k;
        }

    private:
        std::string_view data_;
    };
    class Sink final : public cli::ByteSink {
    public:
        explicit Sink(std::string& to) : to_(to) {}
        void write(std::string_view data) override { to_.append(data); }

    private:
        std::string& to_;
    };
    Sink outSink_{out};
    Sink errSink_{err};
};

void checkValue(const exact::Decimal& d)
{
    // One form: no trailing zero in the digits, zero with exponent 0.
    if (d.digits.isZero())
        check(d.exponent == 0);
    else
        check(!(exact::floorDiv(d.digits, exact::Int(10)) * exact::Int(10) == d.digits));
    // Read back from its own text: the same value (texts past 100,000 characters are left out).
    if (d.exponent < 100000 && d.exponent > -100000) {
        const auto again = exact::readDecimal(d.text());
        check(again && again->exponent == d.exponent && again->digits == d.digits);
    }
    // below() against exact comparison, where the exact one is affordable.
    if (d.exponent > -3000 && d.exponent < 3000) {
        const exact::Int magnitude = d.digits.sign() < 0 ? -d.digits : d.digits;
        for (const std::int64_t p : {-5, 0, 4, 20}) {
            const exact::Decimal bound{exact::Int(1), p};
            check(d.below(p) == (compare(exact::Decimal{magnitude, d.exponent}, bound) < 0));
        }
        // The floor of value × 960, by the short cuts and by the general formula.
        exact::Int num = d.digits * exact::Int(960);
        exact::Int den(1);
        if (d.exponent >= 0)
            num = num * exact::Int::powerOfTen(d.exponent);
        else
            den = exact::Int::powerOfTen(-d.exponent);
        check(d.floorRatio(960, 1) == exact::floorDiv(num, den));
    }
    const exact::Decimal c = d.clamped(4);
    check(d.below(4) ? (c.digits == d.digits && c.exponent == d.exponent)
                     : (c.exponent == 4 && c.digits == exact::Int(d.digits.sign())));
}

// A sum's value reader takes every text readDecimal takes, at the same value, and a sum of it twice
// is twice it.
void checkSumValue(const std::string& text, const exact::Decimal& d)
{
    exact::SumFieldScratch scratch;
    const exact::SumValue v = exact::readSumValue(text, scratch);
    check(!v.missing);
    // A long value is summed in its own unit, so its digits and exponent are d's: compared as they
    // are, since compare() would scale a value of 100,000 zeros out to its digits. A short one
    // keeps the places of its text ("1.50" is 150 hundredths), and compares cheaply.
    const auto same = [&v](const exact::Decimal& a, const exact::Decimal& b) {
        return v.exact ? a.digits == b.digits && a.exponent == b.exponent : compare(a, b) == 0;
    };
    exact::Sum sum;
    sum.add(v);
    check(same(sum.value(), d));
    sum.add(v);
    check(same(sum.value(), exact::Decimal{d.digits * exact::Int(2), d.exponent}));
}

// The value in the 777th of 5,000 rows, each in a level 6 cell of its own (1/960° by 1/640°:
// rows 0.001° apart and columns 0.0016° apart never share one) near 35.5 N 139.5 E.
void checkSums(const std::string& value)
{
    if (value.find_first_of(",\"\r\n") != std::string::npos)
        return;
    FuzzIo io;
    for (int i = 0; i < 5000; ++i) {
        const int r = i / 100;
        const int c = i % 100;
        io.input += "35." + std::to_string(500 + r) + ",139." + std::to_string(5000 + 16 * c) + ",";
        io.input += i == 777 ? value : "1";
        io.input += "\n";
    }
    static const cli::CountOptions o =
        cli::parseCommandLine({"count", "--level=6", "--decimal", "--sum=3", "in.csv"}, Language::English).count;
    cli::Diagnostics diagnostics(io.standardError(), Language::English);
    cli::runCount(o, diagnostics, io);
    check(diagnostics.exitStatus() == 0);
    check(std::count(io.out.begin(), io.out.end(), '\n') >= 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = mesh::fuzz::withLongRuns(data, size);
    if (mesh::fuzz::significantDigits(text) > 20000)
        return 0;
    const auto d = exact::readDecimal(text);
    if (d) {
        checkValue(*d);
        checkSumValue(text, *d);
    }
    // A value the column's sums take, when the first byte asks for it: each run costs 5,000 rows.
    if (size > 0 && data[0] == '+' && d)
        checkSums(text);
    return 0;
}
