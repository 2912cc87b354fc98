// The SQL functions' calculations on the level model, with every C++ failure turned into a value.
#include "pg/mesh_sql.h"

#include "core/cell_area.h"
#include "core/checked_area.h"
#include "core/dissolve.h"
#include "core/grid_operations.h"
#include "core/mesh_levels.h"
#include "core/requests.h"
#include "core/position_pair.h"
#include "core/wkb_geometry.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace mesh::sql {

using wkb::kWkbPoint;
using wkb::readWkbPoint;
using wkb::readWkbPolygons;
using wkb::WkbPoint;

namespace {

// The exception that carries a Problem from any depth of a calculation up to guarded, which copies
// it into the result. The description travels as characters in the Problem's own array, so the
// text it quotes may be a temporary that dies during the throw.
struct Failure {
    Problem problem;
};

// The model's words for a fault, written into the problem while the text it quotes is at hand.
void describeInto(Problem& problem, std::string_view text, Axis axis = Axis::None)
{
    // Reads problem.fault and problem.at, so callers must set both before calling.
    const std::string d = describeFault({problem.fault, problem.at, axis}, text, Language::English);
    // At most 255 bytes are copied, which leaves the last place for the NUL: a description of 300
    // bytes keeps its first 255 and ends at index 255, one of 40 bytes is kept whole and ends at
    // index 40.
    const std::size_t n = d.size() < kDescriptionCapacity - 1 ? d.size() : kDescriptionCapacity - 1;
    d.copy(problem.description, n);
    problem.description[n] = '\0';
}

// A fault of the model's table, described on the text it is about.
[[noreturn]] void fail(mesh::Fault fault, std::size_t at, std::string_view text, std::size_t item = 0,
                       Axis axis = Axis::None)
{
    Failure failure;
    failure.problem.fault = fault;
    failure.problem.at = at;
    failure.problem.item = item;
    describeInto(failure.problem, text, axis);
    throw failure;
}

// A refusal brings the value it quotes and its axis with it; only the place among the arguments or
// in the list has to come from the caller.
[[noreturn]] void fail(const Refusal& refusal, std::size_t item = 0)
{
    Failure failure;
    failure.problem.fault = refusal.fault.fault;
    failure.problem.at = refusal.fault.at;
    failure.problem.item = item;
    failure.problem.swappedPasses = refusal.swappedPasses;
    describeInto(failure.problem, refusal.value, refusal.fault.axis);
    throw failure;
}

// More cells than the limit; `cells` how many the request holds (0 where the model tells no
// whole count).
[[noreturn]] void failTooMany(std::uint64_t cells)
{
    Failure failure;
    failure.problem.fault = mesh::Fault::TooManyCells;
    failure.problem.cells = cells;
    // The fault is about the size of the request and not about one input text, so there is nothing
    // to quote.
    describeInto(failure.problem, {});
    throw failure;
}

// The server's question as the model asks it.
grid::StopCheck stopOf(Interrupted& interrupted)
{
    // The context is the address of the caller's variable, because a function pointer does not
    // portably fit into a void*. The variable must therefore outlive the StopCheck; callers pass
    // their own by-value parameter, which lives until the exported function returns. With a null
    // pointer the StopCheck stays as default-constructed, the same value copyOut takes as its
    // default.
    grid::StopCheck stop;
    if (interrupted) {
        stop.context = &interrupted;
        stop.asked = [](void* asked) noexcept { return (*static_cast<Interrupted*>(asked))(); };
    }
    return stop;
}

// Leaves the description empty: whoever reports a Local problem words it from local and at.
[[noreturn]] void fail(Local local, std::size_t at = 0)
{
    Failure failure;
    failure.problem.local = local;
    failure.problem.at = at;
    throw failure;
}

grid::Level levelOrFail(std::string_view name)
{
    const std::optional<grid::Level> level = grid::levelOfKey(name);
    if (!level)
        fail(mesh::Fault::LevelUnknown, 0, name);
    return *level;
}

// Reads a code by the rules of kCodeForm. The item is the code's place among the arguments or in
// the list, and stays 0 for functions that take a single code.
grid::Cell cellOrFail(std::string_view code, std::size_t item = 0)
{
    const grid::CodeResult read = grid::readCode(code, kCodeForm);
    if (read.fault != mesh::Fault::None)
        fail(read.fault, read.faultAt, code, item);
    return read.cell;
}

// The cell of a position read whole by the model, or the fault of the side it names.
// The fault of a position pair, raised on the side it lies in.
[[noreturn]] void failPair(const FaultAt& fault, std::string_view latitude, std::string_view longitude)
{
    // The cases need no break because fail never returns. The items 0 and 1 are the latitude and
    // longitude places that Problem::item promises.
    switch (fault.axis) {
    case Axis::Latitude: fail(fault.fault, fault.at, latitude, 0, Axis::Latitude);
    case Axis::Longitude: fail(fault.fault, fault.at, longitude, 1, Axis::Longitude);
    case Axis::None: break;
    }
    // Being outside the area belongs to the pair and to neither side alone, so no text is quoted.
    // Any other fault without an axis is not one a caller could correct, and becomes Internal.
    if (fault.fault == mesh::Fault::OutsideArea)
        fail(mesh::Fault::OutsideArea, 0, {});
    fail(Local::Internal);
}

// The two texts serve only to word a refusal, so they must be the ones the position was read from,
// or the fault's place would point into the wrong text.
grid::Cell pairOrFail(const grid::PairCell& r, std::string_view latitude, std::string_view longitude)
{
    if (!r)
        failPair(r.fault, latitude, longitude);
    return r.cell;
}


Code toCode(std::string_view text)
{
    Code code;
    // Equality is refused too, because the NUL needs a place: 11 characters fit and 12 do not. The
    // NUL itself comes from Code's zero-filled array, since copy writes none.
    if (text.size() >= kCodeCapacity)
        fail(Local::Internal);
    text.copy(code.text, text.size());
    code.length = static_cast<std::uint8_t>(text.size());
    return code;
}

// Runs a calculation; what it throws becomes the problem of its result.
template <typename Result, typename Calculation>
Result guarded(Calculation calculation) noexcept
{
    // Each handler starts from a fresh Result, so nothing half-built gets out: a list stopped
    // midway comes back with null numbers and a count of 0. Memory already taken from allocate is
    // not released here, as Allocate has no matching free; it has to belong to the allocator's
    // context. Every Result type needs a default constructor and a problem member.
    try {
        return calculation();
    } catch (const Failure& failure) {
        Result result{};
        result.problem = failure.problem;
        return result;
    } catch (const std::bad_alloc&) {
        // Running out of memory while a description is being built also ends here, because
        // describeInto runs before the Failure is thrown.
        Result result{};
        result.problem.local = Local::Memory;
        return result;
    } catch (...) {
        Result result{};
        result.problem.local = Local::Internal;
        return result;
    }
}

CodeList copyOut(const std::vector<grid::Cell>& cells, Allocate allocate, void* context,
                 const grid::StopCheck& stop = {})
{
    // An empty answer never calls allocate: null numbers with a count of 0 and no problem is a
    // valid result, so callers must test problem and not the pointer.
    CodeList list;
    if (cells.empty())
        return list;
    list.numbers = static_cast<std::uint64_t*>(allocate(cells.size() * sizeof(std::uint64_t), context));
    if (!list.numbers)
        fail(Local::Memory);
    for (const grid::Cell& cell : cells) {
        // Asks once in 4096 cells, first when 4095 numbers are written, so a list of up to 4095
        // cells never asks. The bit test stands first to spare the call on the other rounds.
        if ((list.count & 4095) == 4095 && stop())
            fail(mesh::Fault::Stopped, 0, {});
        list.numbers[list.count++] = grid::codeNumber(cell);
    }
    return list;
}

// Writes a cover's cells, run by run in code order, into caller memory.
// A list of ten million takes a while: the stop check is asked run by run, and once asked yes
// the rest is left out (the list is then thrown away).
class NumberSink : public grid::RunSink {
public:
    // The memory at out must hold as many numbers as the cover counts, since run does not check
    // the room. The stop check is kept by reference and must outlive the sink.
    NumberSink(grid::Level level, std::uint64_t* out, const grid::StopCheck& stop)
        : level_(level), out_(out), stop_(stop)
    {
    }
    bool stopped() const { return stopped_; }
    void run(std::int64_t row, std::int64_t column0, std::int64_t column1) override
    {
        // The assignment inside the condition remembers a yes. run has no way to end the walk that
        // calls it, so later runs still arrive, but they return at once without asking again or
        // writing.
        if (stopped_ || (stopped_ = stop_()))
            return;
        // The end column is excluded: a run from 5 to 8 writes columns 5, 6 and 7.
        for (std::int64_t column = column0; column < column1; ++column)
            out_[count_++] = grid::codeNumber(grid::Cell{level_, row, column});
    }
    std::size_t count() const { return count_; }

private:
    grid::Level level_;
    std::uint64_t* out_;
    const grid::StopCheck& stop_;
    std::size_t count_ = 0;
    bool stopped_ = false;
};

// wholeCount: whether a refused result's count is the whole request's (a box, a ring), not the
// cells counted until the limit was passed (a polygon).
CodeList copyOut(const grid::CoverResult& result, Allocate allocate, void* context, bool wholeCount,
                 const grid::StopCheck& stop = {})
{
    // A polygon's count stops where the limit was passed and would mislead as a total, so 0 is
    // handed on, meaning that the number is not told.
    if (result.fault == mesh::Fault::TooManyCells)
        failTooMany(wholeCount ? result.cover.count : 0);
    if (result.fault == mesh::Fault::Stopped)
        fail(result.fault, 0, {});
    if (result.fault != mesh::Fault::None)
        fail(Local::Internal);
    CodeList list;
    if (result.cover.count == 0)
        return list;
    list.numbers = static_cast<std::uint64_t*>(allocate(result.cover.count * sizeof(std::uint64_t), context));
    if (!list.numbers)
        fail(Local::Memory);
    NumberSink sink(result.cover.level, list.numbers, stop);
    result.cover.forEach(sink);
    // Must come before the count comparison: a stopped sink has written too few numbers and would
    // otherwise be reported as Internal instead of Stopped.
    if (sink.stopped())
        fail(mesh::Fault::Stopped, 0, {});
    // The memory was sized by the cover's count while the numbers came from its walk. If the two
    // disagreed, the list could end in numbers that were never written, so it is refused.
    if (sink.count() != result.cover.count)
        fail(Local::Internal);
    list.count = sink.count();
    return list;
}

} // namespace

void shown(std::string_view text, char* buf, std::size_t capacity) noexcept
{
    // Without this, the NUL would be written past a buffer of no bytes, and capacity - 1 would
    // wrap round to a huge number.
    if (capacity == 0)
        return;
    buf[0] = '\0';
    try {
        const std::string d = escapedInput(text);
        const std::size_t n = d.size() < capacity - 1 ? d.size() : capacity - 1;
        d.copy(buf, n);
        buf[n] = '\0';
    } catch (...) {
        // Building the escaped text can run out of memory; the caller then gets an empty string,
        // still terminated, and no exception leaves the function.
        buf[0] = '\0';
    }
}

CodeResult codeOfDecimal(std::string_view latitude, std::string_view longitude, std::string_view level) noexcept
{
    return guarded<CodeResult>([&] {
        // The level is read before the position, so when both are wrong the level is the one
        // reported. The other functions that take a position or a geometry with a level keep this
        // order.
        const grid::Level at = levelOrFail(level);
        return CodeResult{{}, toCode(grid::codeOf(pairOrFail(grid::cellOfDecimalTexts(latitude, longitude, at),
                                                             latitude, longitude)))};
    });
}

namespace {

// A double as the server writes it: NaN and the infinities in its words, a finite one as every
// surface quotes it.
std::string serverText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return mesh::doubleText(value);
}

grid::Cell cellOfDoubles(double latitude, double longitude, grid::Level level)
{
    const grid::PairCell r = grid::cellOfNumbers(latitude, longitude, level);
    // The texts are built only for a refusal, so the usual case formats no numbers. Both
    // temporaries live until pairOrFail has copied its description.
    return r ? r.cell : pairOrFail(r, serverText(latitude), serverText(longitude));
}

// Both texts through the coordinate reader; a refusal names the side.

} // namespace

CodeResult codeOfDegrees(double latitude, double longitude, std::string_view level) noexcept
{
    return guarded<CodeResult>([&] {
        const grid::Level at = levelOrFail(level);
        return CodeResult{{}, toCode(grid::codeOf(cellOfDoubles(latitude, longitude, at)))};
    });
}

CodeResult codeOfTexts(std::string_view latitude, std::string_view longitude, std::string_view level) noexcept
{
    return guarded<CodeResult>([&] {
        const grid::Level at = levelOrFail(level);
        return CodeResult{{}, toCode(grid::codeOf(pairOrFail(grid::cellOfTexts(latitude, longitude, at), latitude,
                                                             longitude)))};
    });
}

PointResult positionOfTexts(std::string_view latitude, std::string_view longitude) noexcept
{
    return guarded<PointResult>([&] {
        // A position needs no level and yields no cell; a refusal still names its side through
        // failPair.
        const grid::PairPoint p = grid::pointOfTexts(latitude, longitude);
        if (!p)
            failPair(p.fault, latitude, longitude);
        return PointResult{{}, p.latitude, p.longitude};
    });
}

PointCodeResult codeOfWkbPoint(const unsigned char* wkb, std::size_t size, std::string_view level) noexcept
{
    // The point is read outside guarded so that its coordinates are already in out when the
    // calculation fails. A problem replaces only out.result, and a message can still quote the
    // position.
    const std::optional<WkbPoint> point = readWkbPoint(wkb, size);
    PointCodeResult out;
    if (point && point->type == kWkbPoint) {
        out.latitude = point->y;
        out.longitude = point->x;
    }
    out.result = guarded<CodeResult>([&] {
        const grid::Level at = levelOrFail(level);
        // The type number goes into at so that the caller can name it through wkbTypeName; it is 0
        // when not even the header could be read.
        if (!point || point->type != kWkbPoint)
            fail(Local::NotPoint, point ? point->type : 0);
        // Only NaN in both coordinates is the empty point. A single NaN goes on to cellOfDoubles,
        // where the refusal quotes it as "NaN" on its own side.
        if (std::isnan(out.latitude) && std::isnan(out.longitude))
            fail(Local::EmptyPoint);
        return CodeResult{{}, toCode(grid::codeOf(cellOfDoubles(out.latitude, out.longitude, at)))};
    });
    return out;
}

const char* wkbTypeName(std::uint32_t type) noexcept
{
    // The ISO numbers of the 2D types; 13 and 14 (curve, surface) are abstract and never written.
    static constexpr const char* kNames[] = {
        nullptr,         "POINT",        "LINESTRING",  "POLYGON",      "MULTIPOINT",        "MULTILINESTRING",
        "MULTIPOLYGON",  "GEOMETRYCOLLECTION", "CIRCULARSTRING", "COMPOUNDCURVE", "CURVEPOLYGON", "MULTICURVE",
        "MULTISURFACE",  nullptr,        nullptr,       "POLYHEDRALSURFACE", "TIN",        "TRIANGLE"};
    // The type number is the index into the table, so the order of the names matters: 3 gives
    // "POLYGON", 13 falls on a null entry, and 18 or more, such as 1001 for a point with Z, is
    // past the end and gives null as well.
    return type < std::size(kNames) ? kNames[type] : nullptr;
}

CodeResult standardCodeOf(std::string_view code, std::string_view twofoldForm) noexcept
{
    return guarded<CodeResult>([&] {
        // The form name is checked before the code, so an unknown form is refused whatever the
        // code is.
        const grid::TwofoldFormRequest form = grid::twofoldFormRequested(twofoldForm);
        if (form.refusal)
            fail(form.refusal);
        const grid::StandardCode standard = grid::standardCode(code, form.form);
        if (standard.refusal)
            fail(standard.refusal);
        return CodeResult{{}, toCode(standard.code)};
    });
}

CodeResult levelOf(std::string_view code) noexcept
{
    return guarded<CodeResult>([&] { return CodeResult{{}, toCode(grid::levelKey(cellOrFail(code).level))}; });
}

CodeResult parentOf(std::string_view code, std::string_view level) noexcept
{
    return guarded<CodeResult>([&] {
        const grid::Cell cell = cellOrFail(code);
        // parentLevel decides whether the cell can have a parent at that level and words the
        // refusal. Once it has agreed, a fault from parentOf is no longer the caller's mistake,
        // hence Internal below.
        const grid::ParentRequest request = grid::parentLevel(cell, levelOrFail(level));
        if (request.refusal)
            fail(request.refusal);
        const grid::CellResult parent = grid::parentOf(cell, request.level);
        if (parent.fault != mesh::Fault::None)
            fail(Local::Internal);
        return CodeResult{{}, toCode(grid::codeOf(parent.cell))};
    });
}

BoundsResult boundsOf(std::string_view code) noexcept
{
    return guarded<BoundsResult>([&] {
        const grid::DegreeBounds b = grid::degreeBoundsOf(cellOrFail(code));
        return BoundsResult{{}, b.south, b.west, b.north, b.east};
    });
}

PointResult centreOf(std::string_view code) noexcept
{
    return guarded<PointResult>([&] {
        const grid::Point p = grid::centreOf(cellOrFail(code));
        return PointResult{{}, p.latitude, p.longitude};
    });
}

CodeList childrenOf(std::string_view code, std::string_view level, Allocate allocate, void* context) noexcept
{
    return guarded<CodeList>([&] {
        const grid::Cell cell = cellOrFail(code);
        const grid::Level finer = levelOrFail(level);
        // Has to run before childrenOf, which hands back a plain list of cells and has no place
        // for a fault.
        if (const Refusal refusal = grid::checkChildren(cell, finer))
            fail(refusal);
        return copyOut(grid::childrenOf(cell, finer), allocate, context);
    });
}

CodeList neighboursOf(std::string_view code, Allocate allocate, void* context) noexcept
{
    return guarded<CodeList>([&] { return copyOut(grid::neighboursOf(cellOrFail(code)), allocate, context); });
}

CodeList coverBox(std::string_view south, std::string_view west, std::string_view north, std::string_view east,
                  std::string_view level, std::uint64_t maxCells, Allocate allocate, void* context) noexcept
{
    // The mode goes through modeOrFail like one from a caller, so "overlap" must remain a name
    // that coverModeNamed knows; otherwise each call without a mode would fail with ModeUnknown.
    return coverBox(south, west, north, east, level, "overlap", maxCells, allocate, context);
}

CodeList coverWkb(const unsigned char* wkb, std::size_t size, std::string_view level, std::uint64_t maxCells,
                  Allocate allocate, void* context, Interrupted interrupted) noexcept
{
    return coverWkb(wkb, size, level, "overlap", maxCells, allocate, context, interrupted);
}

namespace {

grid::CoverMode modeOrFail(std::string_view name)
{
    if (const std::optional<grid::CoverMode> mode = grid::coverModeNamed(name))
        return *mode;
    fail(mesh::Fault::ModeUnknown, 0, name);
}

// The cells of a list of codes; a bad one fails with its place.
std::vector<grid::Cell> cellsOrFail(const std::string_view* codes, std::size_t count, const grid::StopCheck& stop)
{
    // The first bad code ends the reading, and its index becomes the item: a fault in the third
    // code gives item 2. An empty list gives no cells and never touches codes.
    std::vector<grid::Cell> cells;
    cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if ((i & 4095) == 4095 && stop())
            fail(mesh::Fault::Stopped, 0, {});
        cells.push_back(cellOrFail(codes[i], i));
    }
    return cells;
}

// A model result's fault, where it is one of refusing or stopping the work.
void failOn(mesh::Fault fault, std::uint64_t cells)
{
    // Returns only when there is no fault. Callers have checked their inputs by then, so anything
    // but a limit or a stop is reported as Internal.
    if (fault == mesh::Fault::TooManyCells)
        failTooMany(cells);
    if (fault == mesh::Fault::Stopped)
        fail(fault, 0, {});
    if (fault != mesh::Fault::None)
        fail(Local::Internal);
}

} // namespace

CodeList coverBox(std::string_view south, std::string_view west, std::string_view north, std::string_view east,
                  std::string_view level, std::string_view mode, std::uint64_t maxCells, Allocate allocate,
                  void* context) noexcept
{
    return guarded<CodeList>([&] {
        const grid::Level at = levelOrFail(level);
        const grid::CoverMode how = modeOrFail(mode);
        // The order south, west, north, east fixes the side numbers 0 to 3 that Problem::at and
        // Problem::item report; reordering the array would make messages name the wrong side.
        const std::string_view text[] = {south, west, north, east};
        exact::Decimal side[4];
        for (std::size_t k = 0; k < 4; ++k) {
            grid::CoordinateRead value = grid::readCoordinate(text[k]);
            // For a box, at is the side and not a byte index: an unreadable north gives 2 in both
            // at and item.
            if (value.fault != mesh::Fault::None)
                fail(value.fault, k, text[k], k);
            side[k] = std::move(value.value);
        }
        // The refusal's own place is the side it is about, so it is passed on as the item too,
        // matching the faults of unreadable sides above.
        if (const Refusal refusal = grid::checkBox(side[0], side[1], side[2], side[3]))
            fail(refusal, refusal.fault.at);
        return copyOut(grid::coverBox(side[0], side[1], side[2], side[3], at, maxCells, how), allocate, context, true);
    });
}

CodeList coverWkb(const unsigned char* wkb, std::size_t size, std::string_view level, std::string_view mode,
                  std::uint64_t maxCells, Allocate allocate, void* context, Interrupted interrupted) noexcept
{
    return guarded<CodeList>([&] {
        const grid::Level at = levelOrFail(level);
        const grid::CoverMode how = modeOrFail(mode);
        const grid::StopCheck stop = stopOf(interrupted);
        bool stopped = false;
        const std::optional<std::vector<grid::Polygon>> polygons = readWkbPolygons(wkb, size, stop, &stopped);
        // Tested before the missing polygons, so that a cancelled read is not mistaken for bytes
        // that do not read.
        if (stopped)
            fail(mesh::Fault::Stopped, 0, {});
        if (!polygons) {
            // A geometry of another type is the caller's to change; bytes of a polygon that do not
            // read (a NaN, a count past the end) are no geometry PostGIS writes.
            const std::optional<WkbPoint> header = readWkbPoint(wkb, size);
            // Types 3 and 6 are polygon and multipolygon: with one of these in the header the type
            // was right and the contents did not read, so the answer is BadGeometry, as it is when
            // no header can be read. Any other type is named instead.
            if (header && header->type != 3 && header->type != 6) {
                const char* name = wkbTypeName(header->type);
                // A type without a name is quoted by its number, so 13 appears as "13".
                fail(mesh::Fault::GeometryType, 0, name ? std::string(name) : numberText(header->type));
            }
            fail(Local::BadGeometry);
        }
        if (const Refusal refusal = grid::checkPolygons(*polygons))
            fail(refusal);
        return copyOut(grid::coverPolygons(*polygons, at, maxCells, stop, how), allocate, context, false, stop);
    });
}

namespace {

// Steps are counted from 0; the grid answers a negative count with no cells, which a query
// could not tell from a ring beyond the area.
std::int64_t stepsOrFail(std::int64_t k)
{
    // The magnitude is taken in unsigned arithmetic because negating the smallest int64 would
    // overflow. For k = -3 the cast gives 2^64 - 3, and 0 minus that wraps to 3, quoted as "-3";
    // the smallest value gives 2^63, which only the unsigned type can hold.
    if (k < 0)
        fail(mesh::Fault::StepsNegative, 0, "-" + numberText(0 - static_cast<std::uint64_t>(k)));
    return k;
}

} // namespace

CodeList ringOf(std::string_view code, std::int64_t k, std::uint64_t maxCells, Allocate allocate, void* context,
                Interrupted interrupted) noexcept
{
    return guarded<CodeList>([&] {
        const grid::Cell cell = cellOrFail(code);
        // The code is read first, so a bad code is reported before a negative k. ringOf takes no
        // stop check; the question is asked only while the numbers are written out.
        return copyOut(grid::ringOf(cell, stepsOrFail(k), maxCells), allocate, context, true, stopOf(interrupted));
    });
}

CodeList diskOf(std::string_view code, std::int64_t k, std::uint64_t maxCells, Allocate allocate, void* context,
                Interrupted interrupted) noexcept
{
    return guarded<CodeList>([&] {
        const grid::Cell cell = cellOrFail(code);
        return copyOut(grid::diskOf(cell, stepsOrFail(k), maxCells), allocate, context, true, stopOf(interrupted));
    });
}

DistanceResult distance(std::string_view a, std::string_view b) noexcept
{
    return guarded<DistanceResult>([&] {
        // The items 0 and 1 tell the two codes apart in a message, as both are read by the same
        // function.
        const grid::Cell first = cellOrFail(a, 0);
        const grid::Cell second = cellOrFail(b, 1);
        if (const Refusal refusal = grid::checkSameLevel(first, second))
            fail(refusal);
        const grid::DistanceResult d = grid::distanceBetween(first, second);
        if (d.fault != mesh::Fault::None)
            fail(Local::Internal);
        return DistanceResult{{}, d.steps};
    });
}

CodeList compact(const std::string_view* codes, std::size_t count, Allocate allocate, void* context,
                 Interrupted interrupted) noexcept
{
    return guarded<CodeList>([&] {
        const grid::StopCheck stop = stopOf(interrupted);
        // Stopping is possible in all three stages: while the codes are read, while cells are
        // merged and while the numbers are copied out.
        const grid::CellsResult r = grid::compact(cellsOrFail(codes, count, stop), stop);
        failOn(r.fault, r.count);
        return copyOut(r.cells, allocate, context, stop);
    });
}

CodeList uncompact(const std::string_view* codes, std::size_t count, std::string_view level, std::uint64_t maxCells,
                   Allocate allocate, void* context, Interrupted interrupted) noexcept
{
    return guarded<CodeList>([&] {
        const grid::StopCheck stop = stopOf(interrupted);
        const grid::Level at = levelOrFail(level);
        const std::vector<grid::Cell> cells = cellsOrFail(codes, count, stop);
        // A cell already at the wanted level stands for itself and skips the check, so a list may
        // mix both: level 2 and level 3 codes can be asked for at level 3. The whole list has been
        // read by now, so an unreadable code anywhere is reported before a level that does not
        // fit.
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].level != at)
                if (const Refusal refusal = grid::checkChildren(cells[i], at))
                    fail(refusal, i);
        const grid::CellsResult r = grid::uncompact(cells, at, maxCells, stop);
        failOn(r.fault, r.count);
        return copyOut(r.cells, allocate, context, stop);
    });
}

AreaResult areaOf(std::string_view code) noexcept
{
    return guarded<AreaResult>([&] { return AreaResult{{}, grid::cellAreaSquareKilometres(cellOrFail(code))}; });
}

Bytes dissolveWkb(const std::string_view* codes, std::size_t count, std::uint64_t maxCells, Allocate allocate,
                  void* context, Interrupted interrupted) noexcept
{
    return guarded<Bytes>([&] {
        const grid::StopCheck stop = stopOf(interrupted);
        const grid::DissolveResult r = grid::dissolve(cellsOrFail(codes, count, stop), maxCells, stop);
        failOn(r.fault, r.count);
        // The exact size is counted first because allocate is called once and the memory cannot
        // grow. The collection and each polygon take 9 bytes (byte order, type, count), each ring
        // 4 plus 16 per corner: one polygon with one ring of 5 corners needs 9 + 9 + 4 + 80 = 102
        // bytes. No polygons at all leave the 9-byte header.
        std::size_t size = 1 + 4 + 4;
        for (const grid::OutlinePolygon& p : r.polygons) {
            size += 1 + 4 + 4;
            for (const grid::CornerRing& ring : p.rings)
                size += 4 + 16 * ring.size();
        }
        Bytes out;
        out.bytes = static_cast<unsigned char*>(allocate(size, context));
        if (!out.bytes)
            fail(Local::Memory);
        // One write position shared by the direct writes and both lambdas, which capture it by
        // reference; each write moves it on.
        unsigned char* at = out.bytes;
        // Shifting puts the lowest byte first whatever the machine's own byte order, so 6 is
        // written as 06 00 00 00, in agreement with the byte-order mark of 1.
        const auto u32 = [&at](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                *at++ = static_cast<unsigned char>(v >> (8 * i));
        };
        const auto f64 = [&at](double d) {
            std::uint64_t v = 0;
            // Copies the double's bits into an integer so that they can be shifted out; reading
            // the double through an integer pointer would be undefined behaviour.
            std::memcpy(&v, &d, sizeof v);
            for (int i = 0; i < 8; ++i)
                *at++ = static_cast<unsigned char>(v >> (8 * i));
        };
        *at++ = 1; // little-endian
        u32(6);    // MultiPolygon
        u32(static_cast<std::uint32_t>(r.polygons.size()));
        for (const grid::OutlinePolygon& p : r.polygons) {
            *at++ = 1;
            // Well-known binary gives each polygon inside a MultiPolygon its own byte-order mark
            // and type, which is why both are repeated here.
            u32(3); // Polygon
            u32(static_cast<std::uint32_t>(p.rings.size()));
            for (const grid::CornerRing& ring : p.rings) {
                u32(static_cast<std::uint32_t>(ring.size()));
                for (const grid::GridCorner& corner : ring) {
                    const grid::Point pt = grid::pointOfCorner(corner);
                    // Longitude is x and is written first, the same order in which coverWkb and
                    // codeOfWkbPoint read their input.
                    f64(pt.longitude);
                    f64(pt.latitude);
                }
            }
        }
        out.size = static_cast<std::size_t>(at - out.bytes);
        // The counting loop and the writing loops must describe the same layout; a change made to
        // only one of them shows up here as Internal.
        if (out.size != size)
            fail(Local::Internal);
        return out;
    });
}

Code codeText(std::uint64_t number) noexcept
{
    // 20 places hold any 64-bit number, as the largest, 2^64 - 1, has 20 digits.
    char reversed[20];
    std::size_t n = 0;
    // The division yields the last digit first, so 5339 is stored as 9, 3, 3, 5 and turned round
    // below. Testing at the end of the loop makes 0 give the single digit "0" instead of no text.
    do {
        reversed[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    // Starts zero-filled, which supplies the terminating NUL. A number of 12 digits or more gets
    // this empty code, recognisable by its length of 0, and is not cut short to something that
    // looks like another code.
    Code code;
    // Codes have at most 11 digits; a larger number never comes from codeNumber.
    if (n >= kCodeCapacity)
        return code;
    for (std::size_t i = 0; i < n; ++i)
        code.text[i] = reversed[n - 1 - i];
    code.length = static_cast<std::uint8_t>(n);
    return code;
}

} // namespace mesh::sql
