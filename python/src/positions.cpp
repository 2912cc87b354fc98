// Positions to codes, and counts per cell: columns of doubles read at their exact values, or of
// texts read by the one coordinate reader, in loops that run without the GIL.
#include "binding.h"

#include "core/position_pair.h"


#include "core/position_text.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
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
py::tuple codes(const Positions& p, std::string_view levelKey, bool masked, bool scalar)
{
    const grid::Level level = levelOf(levelKey);
    CodeColumn codes(p.size);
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

struct Entry {
    std::uint64_t number = 0; // the code as a number: code order
    grid::Cell cell;
    std::int64_t count = 0;
    std::int64_t whole = 0; // the sum of integer weights
    FloatSum real;          // the sum of float weights
    bool seen = false;      // a weight that is no NaN was added
};

// Codes, counts and sums per cell in code order; positions without a code are raised, or left out
// and counted when masked.
template <typename Positions>
py::tuple count(const Positions& p, std::string_view levelKey, const py::object& weights, bool masked, bool scalar)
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
    std::vector<Entry> entries;
    std::int64_t leftOut = 0;
    {
        py::gil_scoped_release release;
        std::unordered_map<std::uint64_t, std::size_t> at;
        for (std::size_t i = 0; i < p.size; ++i) {
            if (p.missing(i)) {
                ++leftOut;
                continue;
            }
            const grid::CellResult r = p.cell(i, level);
            if (r.fault != Fault::None) {
                if (!masked)
                    throw Error(r.fault, where(scalar, i) + p.fault(i, r));
                ++leftOut;
                continue;
            }
            const std::uint64_t number = grid::codeNumber(r.cell);
            const auto [it, fresh] = at.try_emplace(number, entries.size());
            if (fresh) {
                entries.emplace_back();
                entries.back().number = number;
                entries.back().cell = r.cell;
            }
            Entry& e = entries[it->second];
            ++e.count;
            if (realWeights && !std::isnan(realWeights[i])) {
                if (std::isinf(realWeights[i]))
                    throw Error(Fault::None, where(scalar, i) + "the weight is infinite");
                e.real.add(realWeights[i]);
                e.seen = true;
            } else if (wholeWeights) {
                if (__builtin_add_overflow(e.whole, wholeWeights[i], &e.whole))
                    throw Error(Fault::None,
                                "the sum of the weights of " + grid::codeOf(e.cell) + " lies beyond 64 bits");
                e.seen = true;
            }
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.number < b.number; });
    }
    const auto n = static_cast<py::ssize_t>(entries.size());
    CodeColumn codes(entries.size());
    py::array_t<std::int64_t> counts(n);
    py::object sums = py::none();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        codes.set(k, entries[k].cell);
        counts.mutable_data()[k] = entries[k].count;
    }
    if (realWeights) {
        py::array_t<double> s(n);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const double sum = entries[k].seen ? entries[k].real.value() : std::nan("");
            if (std::isinf(sum))
                throw Error(Fault::None,
                            "the sum of the weights of " + grid::codeOf(entries[k].cell) + " lies beyond the doubles");
            s.mutable_data()[k] = sum;
        }
        sums = s;
    } else if (wholeWeights) {
        py::array_t<std::int64_t> s(n);
        for (std::size_t k = 0; k < entries.size(); ++k)
            s.mutable_data()[k] = entries[k].whole;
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
           const MissingColumn& missing) {
            const auto n = static_cast<std::size_t>(lat.size());
            sameSize(n, static_cast<std::size_t>(lon.size()));
            return codes(Degrees{lat.data(), lon.data(), n, missingOf(missing, n)}, level, masked, scalar);
        },
        py::arg("lat"), py::arg("lon"), py::arg("level"), py::arg("masked"), py::arg("scalar"),
        py::arg("missing") = py::none());
    m.def(
        "codes_of_texts",
        [](const TextColumn& lat, const TextColumn& lon, std::string_view level, bool masked, bool scalar,
           const MissingColumn& missing) {
            sameSize(lat.size(), lon.size());
            return codes(Texts{lat, lon, lat.size(), missingOf(missing, lat.size())}, level, masked, scalar);
        },
        py::arg("lat"), py::arg("lon"), py::arg("level"), py::arg("masked"), py::arg("scalar"),
        py::arg("missing") = py::none());
    m.def(
        "count_degrees",
        [](const DoubleColumn& lat, const DoubleColumn& lon, std::string_view level, const py::object& weights,
           bool masked, const MissingColumn& missing) {
            const auto n = static_cast<std::size_t>(lat.size());
            sameSize(n, static_cast<std::size_t>(lon.size()));
            return count(Degrees{lat.data(), lon.data(), n, missingOf(missing, n)}, level, weights, masked, false);
        },
        py::arg("lat"), py::arg("lon"), py::arg("level"), py::arg("weights"), py::arg("masked"),
        py::arg("missing") = py::none());
    m.def(
        "count_texts",
        [](const TextColumn& lat, const TextColumn& lon, std::string_view level, const py::object& weights, bool masked,
           const MissingColumn& missing) {
            sameSize(lat.size(), lon.size());
            return count(Texts{lat, lon, lat.size(), missingOf(missing, lat.size())}, level, weights, masked, false);
        },
        py::arg("lat"), py::arg("lon"), py::arg("level"), py::arg("weights"), py::arg("masked"),
        py::arg("missing") = py::none());
}

} // namespace mesh::python
