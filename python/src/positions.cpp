// Positions to codes, and counts per cell: columns of doubles read at their exact values, or of
// texts read by the one coordinate reader, in loops that run without the GIL.
#include "binding.h"

#include "core/position_pair.h"
#include "core/position_text.h"

#include <algorithm>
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

// Sorts keys, and the positions they came from alongside when given, keeping the order of equal
// keys: a radix sort in 11-bit digits over the bits the largest key has. The keys are code
// numbers, below 10^11 < 2^37, so four passes at most; at many cells per level this is far
// cheaper than hashing a key per position.
void sortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>* positions)
{
    constexpr int kBits = 11;
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
    const std::size_t n = keys.size();
    if (n < 2)
        return;
    const std::uint64_t largest = *std::max_element(keys.begin(), keys.end());
    std::vector<std::uint64_t> keysTo(n);
    std::vector<std::uint64_t> positionsTo(positions ? n : 0);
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
            if (positions)
                positionsTo[to] = (*positions)[i];
        }
        keys.swap(keysTo);
        if (positions)
            positions->swap(positionsTo);
    }
}

// The cells' codes as numbers in code order, and per cell its count and sum.
struct Tally {
    std::vector<std::uint64_t> numbers;
    std::vector<std::int64_t> counts;
    std::vector<std::int64_t> wholes; // sums of integer weights
    std::vector<double> reals;        // sums of float weights, NaN where there was none
};

// The code of a code number in a message.
std::string codeText(std::uint64_t number)
{
    return numberText(number);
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
        std::vector<std::uint64_t> positions; // of the keys, to sum weights by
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
                positions.push_back(i);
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
                    if (__builtin_add_overflow(sum, wholeWeights[positions[k]], &sum)) {
                        if (positions[k] < overflowAt) {
                            overflowAt = positions[k];
                            overflowCode = keys[begin];
                        }
                        break;
                    }
                tally.wholes.push_back(sum);
            } else if (realWeights) {
                FloatSum sum;
                bool seen = false; // a weight that is no NaN was added
                for (std::size_t k = begin; k < end; ++k)
                    if (const double w = realWeights[positions[k]]; !std::isnan(w)) {
                        sum.add(w);
                        seen = true;
                    }
                tally.reals.push_back(seen ? sum.value() : std::nan(""));
            }
        }
        if (overflowAt < p.size)
            throw Error(Fault::None, "the sum of the weights of " + codeText(overflowCode) + " lies beyond 64 bits");
        if (infinite)
            throw Error(Fault::None, where(false, stop) + "the weight is infinite");
        if (stop < p.size) {
            const grid::CellResult r = p.cell(stop, level);
            throw Error(r.fault, where(false, stop) + p.fault(stop, r));
        }
        for (std::size_t k = 0; k < tally.reals.size(); ++k)
            if (std::isinf(tally.reals[k]))
                throw Error(Fault::None,
                            "the sum of the weights of " + codeText(tally.numbers[k]) + " lies beyond the doubles");
    }
    const std::size_t cells = tally.numbers.size();
    const auto n = static_cast<py::ssize_t>(cells);
    CodeColumn codes(cells, asInt);
    py::array_t<std::int64_t> counts(n);
    for (std::size_t k = 0; k < cells; ++k)
        codes.setNumber(k, tally.numbers[k]);
    std::copy(tally.counts.begin(), tally.counts.end(), counts.mutable_data());
    py::object sums = py::none();
    if (realWeights) {
        py::array_t<double> s(n);
        std::copy(tally.reals.begin(), tally.reals.end(), s.mutable_data());
        sums = s;
    } else if (wholeWeights) {
        py::array_t<std::int64_t> s(n);
        std::copy(tally.wholes.begin(), tally.wholes.end(), s.mutable_data());
        sums = s;
    }
    return py::make_tuple(codes.array(), counts, sums, leftOut);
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
}

} // namespace mesh::python
