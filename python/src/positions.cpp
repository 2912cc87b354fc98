// Positions to codes, and counts per cell: columns of doubles read at their exact values, or of
// texts read by the one coordinate reader, in loops that run without the GIL.
#include "binding.h"

#include "core/position_pair.h"
#include "core/position_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>

namespace mesh::python {

namespace {


// Which positions are missing (masked, or pandas' NA): each gets no code, and is no fault.
struct Missing {
    const bool* missing = nullptr;
    bool operator()(std::size_t i) const { return missing && missing[i]; }
};

// The columns of doubles given; the fault of a row in the words meshcode uses for a record.
struct Degrees {
    const double* latitude;
    const double* longitude;
    std::size_t size;
    Missing missing;

    grid::CellResult cell(std::size_t i, grid::Level level) const
    {
        const grid::PairCell r = grid::cellOfNumbers(latitude[i], longitude[i], level);
        return {r.fault.fault, r.cell};
    }
    std::string fault(std::size_t i, const grid::CellResult&) const
    {
        // Read again to say which side and why: faults are rare, and the loop stays lean.
        const grid::PairCell r = grid::cellOfNumbers(latitude[i], longitude[i], grid::Level::First);
        return grid::describePairFault(r.fault, doubleText(latitude[i]), doubleText(longitude[i]), Language::English);
    }
};

// Texts, None being an empty position.
struct Texts {
    const std::vector<std::optional<std::string>>& latitude;
    const std::vector<std::optional<std::string>>& longitude;
    std::size_t size;
    Missing missing;

    static std::string_view view(const std::optional<std::string>& text)
    {
        return text ? std::string_view(*text) : std::string_view();
    }
    grid::CellResult cell(std::size_t i, grid::Level level) const
    {
        const grid::PairCell r = grid::cellOfTexts(view(latitude[i]), view(longitude[i]), level);
        return {r.fault.fault, r.cell};
    }
    std::string fault(std::size_t i, const grid::CellResult&) const
    {
        const grid::PairCell r = grid::cellOfTexts(view(latitude[i]), view(longitude[i]), grid::Level::First);
        return grid::describePairFault(r.fault, view(latitude[i]), view(longitude[i]), Language::English);
    }
};

// The package pairs arrays of one shape; this guards the columns it passes.
void sameSize(std::size_t latitudes, std::size_t longitudes, const char* what = "latitude and longitude")
{
    if (latitudes != longitudes)
        throw Error(Fault::None,
                    std::string(what) + " differ in length: " + numberText(latitudes) + " and " +
                        numberText(longitudes));
}

using MissingColumn = std::optional<py::array_t<bool, py::array::c_style | py::array::forcecast>>;

Missing missingOf(const MissingColumn& column, std::size_t size)
{
    if (!column)
        return {};
    sameSize(size, static_cast<std::size_t>(column->size()), "positions and their mask");
    return {column->data()};
}

// The codes of the positions, and whether each has one. Unless masked, the first fault is raised.
template <typename Positions>
py::tuple codes(const Positions& p, std::string_view levelKey, bool masked, bool scalar, bool asInt)
{
    const grid::Level level = levelOf(levelKey);
    CodeColumn codes(p.size, asInt);
    py::array_t<bool> good(static_cast<py::ssize_t>(p.size));
    bool* ok = good.mutable_data();
    std::size_t bad = p.size;
    {
        py::gil_scoped_release release;
        for (std::size_t i = 0; i < p.size; ++i) {
            if (p.missing(i)) {
                ok[i] = false;
                continue;
            }
            // Every level's code is written from the 1/8 cell that holds the position.
            const grid::CellResult r = p.cell(i, grid::Level::Eighth);
            ok[i] = r.fault == Fault::None;
            if (ok[i]) {
                codes.set(i, grid::LevelCodes(r.cell).of(level));
            } else if (!masked) {
                bad = i;
                break;
            }
        }
        if (bad < p.size) {
            const grid::CellResult r = p.cell(bad, level);
            throw Error(r.fault, where(scalar, bad) + p.fault(bad, r));
        }
    }
    return py::make_tuple(codes.array(), good);
}

// The exact sum of doubles rounded once, to the nearest double (ties to even), whatever the order
// of addition. Doubles below 2^996 in magnitude go into Shewchuk's non-overlapping partials, as
// math.fsum keeps them: these never overflow, since the partials stay below 2^997 and their sum
// below 2^998. Every double of 2^996 and above is a whole multiple of 2^944, so it is held
// exactly as a whole number of 2^944 units, which a big integer adds up without a range; only
// sums that reach that far pay for one. NaN is left out, as a missing value.
class FloatSum {
public:
    void add(double x)
    {
        if (std::fabs(x) >= kLarge) {
            addLarge(x);
            return;
        }
        std::size_t kept = 0;
        for (double y : partials_) {
            if (std::fabs(x) < std::fabs(y))
                std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0)
                partials_[kept++] = lo;
            x = hi;
        }
        partials_.resize(kept);
        if (std::fabs(x) >= kLarge)
            addLarge(x); // the partials below it are smaller than its last unit, so below 2^996
        else
            partials_.push_back(x);
    }
    // The nearest double, or an infinity when the exact sum lies beyond the doubles.
    double value() const
    {
        if (large_)
            return exactValue();
        std::size_t n = partials_.size();
        if (n == 0)
            return 0.0;
        double hi = partials_[--n];
        double lo = 0;
        while (n > 0) {
            const double x = hi;
            const double y = partials_[--n];
            hi = x + y;
            lo = y - (hi - x);
            if (lo != 0)
                break;
        }
        // Half-way between two doubles, the partials below decide which way the exact sum lies.
        if (n > 0 && ((lo < 0 && partials_[n - 1] < 0) || (lo > 0 && partials_[n - 1] > 0))) {
            const double y = lo * 2;
            const double x = hi + y;
            if (y == x - hi)
                hi = x;
        }
        return hi;
    }

private:
    static constexpr double kLarge = 0x1p996;
    static constexpr int kUnit = 944; // 2^kUnit divides every double of kLarge and above

    // A double as (whole significand, power of two).
    static std::pair<std::int64_t, int> split(double x)
    {
        int exponent = 0;
        const double fraction = std::frexp(x, &exponent);
        return {static_cast<std::int64_t>(std::ldexp(fraction, 53)), exponent - 53};
    }
    static exact::Int powerOfTwo(int n)
    {
        exact::Int result(1);
        exact::Int square(2);
        for (; n > 0; n >>= 1) {
            if (n & 1)
                result = result * square;
            if (n > 1)
                square = square * square;
        }
        return result;
    }
    void addLarge(double x)
    {
        const auto [significand, exponent] = split(x);
        const exact::Int units = exact::Int(significand) * exact::Int(std::int64_t{1} << (exponent - kUnit));
        large_ = large_ ? std::make_unique<exact::Int>(*large_ + units) : std::make_unique<exact::Int>(units);
    }
    // The whole sum in units of 2^-1074, the last unit of the least double, rounded once.
    double exactValue() const
    {
        constexpr int kLeast = 1074;
        exact::Int total = *large_ * powerOfTwo(kUnit + kLeast);
        for (double p : partials_) {
            const auto [significand, exponent] = split(p);
            total += exact::Int(significand) * powerOfTwo(exponent + kLeast);
        }
        return total.nearestRatio(powerOfTwo(kLeast));
    }

    std::vector<double> partials_;
    std::unique_ptr<exact::Int> large_; // the doubles of kLarge and above, in units of 2^kUnit
};

// Sorts keys, and the values that go with them alongside when given, keeping the order of equal keys: a
// radix sort in 11-bit digits over the bits the largest key has. The keys are code numbers,
// below 10^11 < 2^37, so four passes at most; at many cells per level this is far cheaper than
// hashing a key per position. What goes with a key travels with it, so that reading it after
// the sort reads memory in order.
struct NoValue {
};
template <typename Value = NoValue>
void sortKeys(std::vector<std::uint64_t>& keys, std::vector<Value>* values = nullptr)
{
    constexpr int kBits = 11;
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
    const std::size_t n = keys.size();
    if (n < 2)
        return;
    const std::uint64_t largest = *std::max_element(keys.begin(), keys.end());
    std::vector<std::uint64_t> keysTo(n);
    std::vector<Value> valuesTo(values ? n : 0);
    std::vector<std::size_t> next(kMask + 1);
    for (int shift = 0; shift < 64 && (largest >> shift) != 0; shift += kBits) {
        std::fill(next.begin(), next.end(), 0);
        for (const std::uint64_t key : keys)
            ++next[key >> shift & kMask];
        if (std::find(next.begin(), next.end(), n) != next.end())
            continue; // every key has this digit: the order stands
        std::size_t start = 0;
        for (std::size_t& at : next)
            start += std::exchange(at, start);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t to = next[keys[i] >> shift & kMask]++;
            keysTo[to] = keys[i];
            if (values)
                valuesTo[to] = (*values)[i];
        }
        keys.swap(keysTo);
        if (values)
            values->swap(valuesTo);
    }
}

// A position's place and weight (the bits of a double or an int64), sorted with its code.
struct Weighed {
    std::uint64_t position;
    std::uint64_t weight;
};

// A part's cell: its code as a number, its count and its sum (the bits of a double or an int64).
struct Tallied {
    std::uint64_t number;
    std::int64_t count;
    std::uint64_t sum;
};

// Runs of cells, each in code order (runs[k] to runs[k + 1]), merged into one run in code order,
// the cells of earlier runs first among equal codes: runs merged pairwise, each pass one sweep
// over all cells without a branch on which run's cell comes next, which the data cannot predict.
void mergeRuns(std::vector<Tallied>& cells, std::vector<std::size_t> runs)
{
    const auto at = [](std::vector<Tallied>& v, std::size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
    std::vector<Tallied> to(cells.size());
    while (runs.size() > 2) {
        std::vector<std::size_t> merged{0};
        for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
            const std::size_t end = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
            std::size_t a = runs[r], b = runs[r + 1], out = runs[r];
            const std::size_t aEnd = runs[r + 1];
            while (a < aEnd && b < end) {
                const bool second = cells[b].number < cells[a].number;
                to[out++] = second ? cells[b] : cells[a];
                b += second;
                a += !second;
            }
            out = static_cast<std::size_t>(std::copy(at(cells, a), at(cells, aEnd), at(to, out)) - to.begin());
            std::copy(at(cells, b), at(cells, end), at(to, out));
            merged.push_back(end);
        }
        cells.swap(to);
        runs = std::move(merged);
    }
}

// The cells' codes as numbers in code order, and per cell its count and sum.
struct Tally {
    std::vector<std::uint64_t> numbers;
    std::vector<std::int64_t> counts;
    std::vector<std::int64_t> wholes; // sums of integer weights
    std::vector<double> reals;        // sums of float weights, NaN where there was none
};

// The arrays of a tally: codes (texts, or numbers with asInt), counts, and sums of the kind
// given ('f', 'i', or 0 for none), with the count of positions left out.
py::tuple tallied(const Tally& tally, bool asInt, char sumKind, std::int64_t leftOut)
{
    const std::size_t cells = tally.numbers.size();
    const auto n = static_cast<py::ssize_t>(cells);
    CodeColumn codes(cells, asInt);
    for (std::size_t k = 0; k < cells; ++k)
        codes.setNumber(k, tally.numbers[k]);
    py::array_t<std::int64_t> counts(n);
    std::copy(tally.counts.begin(), tally.counts.end(), counts.mutable_data());
    py::object sums = py::none();
    if (sumKind == 'f') {
        py::array_t<double> s(n);
        std::copy(tally.reals.begin(), tally.reals.end(), s.mutable_data());
        sums = s;
    } else if (sumKind == 'i') {
        py::array_t<std::int64_t> s(n);
        std::copy(tally.wholes.begin(), tally.wholes.end(), s.mutable_data());
        sums = s;
    }
    return py::make_tuple(codes.array(), counts, sums, leftOut);
}

// Codes, counts and sums per cell in code order; positions without a code are raised, or left out
// and counted when masked. Faults are raised as a scan in position order meets them: a position
// without a code, an infinite weight, or an integer sum that leaves 64 bits, whichever comes first.
template <typename Positions>
py::tuple count(const Positions& p, std::string_view levelKey, const py::object& weights, bool masked, bool asInt)
{
    const grid::Level level = levelOf(levelKey);
    const double* realWeights = nullptr;
    const std::int64_t* wholeWeights = nullptr;
    py::array_t<double> reals;
    py::array_t<std::int64_t> wholes;
    if (!weights.is_none()) {
        const auto array = py::reinterpret_borrow<py::array>(weights);
        if (array.dtype().kind() == 'f') {
            reals = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
            realWeights = reals.data();
        } else {
            wholes = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(array);
            wholeWeights = wholes.data();
        }
        sameSize(p.size, static_cast<std::size_t>(array.size()), "positions and weights");
    }
    const bool weighted = realWeights || wholeWeights;
    std::int64_t leftOut = 0;
    Tally tally;
    {
        py::gil_scoped_release release;
        std::vector<std::uint64_t> keys;
        std::vector<Weighed> positions; // of the keys, to sum weights by
        keys.reserve(p.size);
        if (weighted)
            positions.reserve(p.size);
        std::size_t stop = p.size;
        bool infinite = false;
        for (std::size_t i = 0; i < p.size; ++i) {
            if (p.missing(i)) {
                ++leftOut;
                continue;
            }
            const grid::CellResult r = p.cell(i, level);
            if (r.fault != Fault::None) {
                if (!masked) {
                    stop = i;
                    break;
                }
                ++leftOut;
                continue;
            }
            if (realWeights && std::isinf(realWeights[i])) {
                stop = i;
                infinite = true;
                break;
            }
            keys.push_back(grid::codeNumber(r.cell));
            if (weighted)
                positions.push_back({i, realWeights ? std::bit_cast<std::uint64_t>(realWeights[i])
                                                    : static_cast<std::uint64_t>(wholeWeights[i])});
        }
        sortKeys(keys, weighted ? &positions : nullptr);
        // Equal keys keep their positions' order, so an integer sum overflows at the same position
        // as adding in position order would; the first such position is the one reported.
        std::size_t overflowAt = p.size;
        std::uint64_t overflowCode = 0;
        for (std::size_t begin = 0, end = 0; begin < keys.size(); begin = end) {
            while (end < keys.size() && keys[end] == keys[begin])
                ++end;
            tally.numbers.push_back(keys[begin]);
            tally.counts.push_back(static_cast<std::int64_t>(end - begin));
            if (wholeWeights) {
                std::int64_t sum = 0;
                for (std::size_t k = begin; k < end; ++k)
                    if (__builtin_add_overflow(sum, static_cast<std::int64_t>(positions[k].weight), &sum)) {
                        if (positions[k].position < overflowAt) {
                            overflowAt = positions[k].position;
                            overflowCode = keys[begin];
                        }
                        break;
                    }
                tally.wholes.push_back(sum);
            } else if (realWeights) {
                FloatSum sum;
                bool seen = false; // a weight that is no NaN was added
                for (std::size_t k = begin; k < end; ++k)
                    if (const double w = std::bit_cast<double>(positions[k].weight); !std::isnan(w)) {
                        sum.add(w);
                        seen = true;
                    }
                tally.reals.push_back(seen ? sum.value() : std::nan(""));
            }
        }
        if (overflowAt < p.size)
            throw Error(Fault::None, "the sum of the weights of " + numberText(overflowCode) + " lies beyond 64 bits");
        if (infinite)
            throw Error(Fault::None, where(false, stop) + "the weight is infinite");
        if (stop < p.size) {
            const grid::CellResult r = p.cell(stop, level);
            throw Error(r.fault, where(false, stop) + p.fault(stop, r));
        }
        for (std::size_t k = 0; k < tally.reals.size(); ++k)
            if (std::isinf(tally.reals[k]))
                throw Error(Fault::None,
                            "the sum of the weights of " + numberText(tally.numbers[k]) + " lies beyond the doubles");
    }
    return tallied(tally, asInt, realWeights ? 'f' : wholeWeights ? 'i' : 0, leftOut);
}

using IntColumn = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// Partial counts merged into the counts of them all: the parts' codes as numbers, each part in
// code order (as count gives them), their counts, and their sums (none, or one array per part
// of int64 or float64 sums, NaN for a cell without a weight). Integer sums are added exactly,
// float sums exactly and rounded once.
py::tuple mergeCounts(const std::vector<IntColumn>& codes, const std::vector<IntColumn>& counts,
                      const std::optional<std::vector<py::array>>& sums)
{
    const std::size_t parts = codes.size();
    if (counts.size() != parts || (sums && sums->size() != parts))
        throw Error(Fault::None, "the counts to merge have a code, a count and a sum per cell");
    std::vector<IntColumn> wholes;
    std::vector<py::array_t<double, py::array::c_style | py::array::forcecast>> reals;
    const bool real = sums && parts && py::array(sums->front()).dtype().kind() == 'f';
    for (std::size_t k = 0; k < parts; ++k) {
        const auto size = codes[k].size();
        if (counts[k].size() != size || (sums && py::array((*sums)[k]).size() != size))
            throw Error(Fault::None, "the counts to merge have a code, a count and a sum per cell");
        const std::int64_t* c = codes[k].data();
        for (py::ssize_t i = 1; i < size; ++i)
            if (c[i - 1] >= c[i])
                throw Error(Fault::None, "the counts to merge are each in code order, as count gives them");
        if (real)
            reals.push_back(py::array_t<double, py::array::c_style | py::array::forcecast>::ensure((*sums)[k]));
        else if (sums)
            wholes.push_back(IntColumn::ensure((*sums)[k]));
    }
    Tally tally;
    {
        py::gil_scoped_release release;
        std::size_t total = 0;
        for (const IntColumn& c : codes)
            total += static_cast<std::size_t>(c.size());
        std::vector<Tallied> from;
        from.reserve(total);
        std::vector<std::size_t> runs{0}; // where each part's cells begin in from, and the end
        for (std::size_t k = 0; k < parts; ++k) {
            const std::int64_t* c = codes[k].data();
            const std::int64_t* n = counts[k].data();
            for (py::ssize_t i = 0; i < codes[k].size(); ++i)
                from.push_back({static_cast<std::uint64_t>(c[i]), n[i],
                                real             ? std::bit_cast<std::uint64_t>(reals[k].data()[i])
                                : wholes.empty() ? 0
                                                 : static_cast<std::uint64_t>(wholes[k].data()[i])});
            runs.push_back(from.size());
        }
        mergeRuns(from, runs);
        std::optional<std::uint64_t> overflow;
        for (std::size_t begin = 0, end = 0; begin < from.size(); begin = end) {
            const std::uint64_t number = from[begin].number;
            while (end < from.size() && from[end].number == number)
                ++end;
            tally.numbers.push_back(number);
            std::int64_t count = 0;
            std::int64_t whole = 0;
            FloatSum realSum;
            bool seen = false;
            for (std::size_t k = begin; k < end; ++k) {
                count += from[k].count;
                if (!wholes.empty() &&
                    __builtin_add_overflow(whole, static_cast<std::int64_t>(from[k].sum), &whole) && !overflow)
                    overflow = number;
                if (real) {
                    if (const double w = std::bit_cast<double>(from[k].sum); !std::isnan(w)) {
                        if (std::isinf(w))
                            throw Error(Fault::None,
                                        "the sum of the weights of " + numberText(number) + " lies beyond the doubles");
                        realSum.add(w);
                        seen = true;
                    }
                }
            }
            tally.counts.push_back(count);
            if (!wholes.empty())
                tally.wholes.push_back(whole);
            if (real)
                tally.reals.push_back(seen ? realSum.value() : std::nan(""));
        }
        if (overflow)
            throw Error(Fault::None, "the sum of the weights of " + numberText(*overflow) + " lies beyond 64 bits");
        for (std::size_t k = 0; k < tally.reals.size(); ++k)
            if (std::isinf(tally.reals[k]))
                throw Error(Fault::None,
                            "the sum of the weights of " + numberText(tally.numbers[k]) + " lies beyond the doubles");
    }
    return tallied(tally, true, real ? 'f' : sums ? 'i' : 0, 0);
}

using DoubleColumn = py::array_t<double, py::array::c_style | py::array::forcecast>;
using TextColumn = std::vector<std::optional<std::string>>;

} // namespace

void definePositions(py::module_& m)
{
    m.def(
        "codes_of_degrees",
        [](const DoubleColumn& lat, const DoubleColumn& lon, std::string_view level, bool masked, bool scalar,
           const MissingColumn& missing, bool asInt) {
            const auto n = static_cast<std::size_t>(lat.size());
            sameSize(n, static_cast<std::size_t>(lon.size()));
            return codes(Degrees{lat.data(), lon.data(), n, missingOf(missing, n)}, level, masked, scalar, asInt);
        },
        py::arg("lat"), py::arg("lon"), py::arg("level"), py::arg("masked"), py::arg("scalar"),
        py::arg("missing") = py::none(), py::arg("as_int") = false);
    m.def(
        "codes_of_texts",
        [](const TextColumn& lat, const TextColumn& lon, std::string_view level, bool masked, bool scalar,
           const MissingColumn& missing, bool asInt) {
            sameSize(lat.size(), lon.size());
            return codes(Texts{lat, lon, lat.size(), missingOf(missing, lat.size())}, level, masked, scalar, asInt);
        },
        py::arg("lat"), py::arg("lon"), py::arg("level"), py::arg("masked"), py::arg("scalar"),
        py::arg("missing") = py::none(), py::arg("as_int") = false);
    m.def(
        "count_degrees",
        [](const DoubleColumn& lat, const DoubleColumn& lon, std::string_view level, const py::object& weights,
           bool masked, const MissingColumn& missing, bool asInt) {
            const auto n = static_cast<std::size_t>(lat.size());
            sameSize(n, static_cast<std::size_t>(lon.size()));
            return count(Degrees{lat.data(), lon.data(), n, missingOf(missing, n)}, level, weights, masked, asInt);
        },
        py::arg("lat"), py::arg("lon"), py::arg("level"), py::arg("weights"), py::arg("masked"),
        py::arg("missing") = py::none(), py::arg("as_int") = false);
    m.def(
        "count_texts",
        [](const TextColumn& lat, const TextColumn& lon, std::string_view level, const py::object& weights, bool masked,
           const MissingColumn& missing, bool asInt) {
            sameSize(lat.size(), lon.size());
            return count(Texts{lat, lon, lat.size(), missingOf(missing, lat.size())}, level, weights, masked, asInt);
        },
        py::arg("lat"), py::arg("lon"), py::arg("level"), py::arg("weights"), py::arg("masked"),
        py::arg("missing") = py::none(), py::arg("as_int") = false);
    m.def("merge_counts", &mergeCounts, py::arg("codes"), py::arg("counts"), py::arg("sums"));
}

} // namespace mesh::python
