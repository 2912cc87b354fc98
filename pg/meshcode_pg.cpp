// The server side of the SQL functions: arguments in, mesh::sql calculations, SQL values or a
// SQL error out.
//
// The server reports errors by a long jump (ereport). Such a jump must never leave a C++ frame
// that owns something, nor may a C++ exception reach the server. So every calculation runs in
// mesh::sql, which never throws and returns plain values; these functions hold only plain values
// and server pointers, and raise an error only after the calculation has returned.
extern "C" {
#include "postgres.h"

#include "catalog/pg_type.h"
#include "fmgr.h"
#include "funcapi.h"
#include "miscadmin.h"
#include "utils/array.h"
#include "lib/stringinfo.h"
#include "utils/builtins.h"
#include "utils/memutils.h"
}

#include "pg/mesh_sql.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using mesh::Fault;
using mesh::sql::Local;
using mesh::sql::Problem;

// A cover may ask for this many cells at most: 80 MB of codes in the server's memory.
constexpr std::uint64_t kMaxCoverCells = 10'000'000;

std::string_view view(const text* value)
{
    return {VARDATA_ANY(value), static_cast<std::size_t>(VARSIZE_ANY_EXHDR(value))};
}

// The arguments an error's detail may quote, whole; raise() cuts what it shows of them.
struct Quoted {
    std::string_view code{};
    std::string_view level{};
    std::string_view latitude{};
    std::string_view longitude{};
    const char* const* box = nullptr; // the four sides, south, west, north, east
    std::string_view mode{};
    std::string_view other{}; // distance: the second code
    const int32* srid = nullptr; // a geometry's SRID, as it came
    // TooManyCells: what holds the cells, as the start of a sentence that goes on with their
    // number ("The disk of 2000 steps around "5339" holds").
    const char* cells = nullptr;
};

// An argument as a message shows it: at most about 40 characters, escaped.
const char* shown(std::string_view text)
{
    char* buf = static_cast<char*>(palloc(mesh::sql::kShownCapacity));
    mesh::sql::shown(text, buf, mesh::sql::kShownCapacity);
    return buf;
}

char* numericArgument(FunctionCallInfo fcinfo, int n)
{
    return DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(n)));
}

char* float8Argument(FunctionCallInfo fcinfo, int n)
{
    return DatumGetCString(DirectFunctionCall1(float8out, PG_GETARG_DATUM(n)));
}

// The one table of how SQL reports the model's faults. Each raises its SQLSTATE with the model's
// English description as the message, what it is about and "Fault: <name>." as the detail (the
// name last, for programs and tests to read), and the model's hint with SQL's example after it.
// A fault not in the table is 22023 (invalid_parameter_value) with no example: every fault of a
// value or a request. Stopped never reaches a client: the server's interrupt raises its own
// error. OutsideArea is no error at all: a place without a cell gives NULL.
enum class Example : std::uint8_t { None, BoxOrder, Geometry };
struct FaultReport {
    Fault fault;
    int sqlstate;
    Example example;
};
constexpr FaultReport kReports[] = {
    {Fault::BoxSouthNorth, ERRCODE_INVALID_PARAMETER_VALUE, Example::BoxOrder},
    {Fault::BoxWestEast, ERRCODE_INVALID_PARAMETER_VALUE, Example::BoxOrder},
    {Fault::LatitudeRange, ERRCODE_INVALID_PARAMETER_VALUE, Example::BoxOrder},
    {Fault::LongitudeRange, ERRCODE_INVALID_PARAMETER_VALUE, Example::BoxOrder},
    {Fault::NotDegrees, ERRCODE_INVALID_PARAMETER_VALUE, Example::Geometry},
    {Fault::AreaOutside, ERRCODE_INVALID_PARAMETER_VALUE, Example::Geometry},
};

FaultReport reportOf(Fault fault)
{
    for (const FaultReport& r : kReports)
        if (r.fault == fault)
            return r;
    return {fault, ERRCODE_INVALID_PARAMETER_VALUE, Example::None};
}

bool codeFault(Fault f) { return f >= Fault::CodeEmpty && f <= Fault::CodeExtension; }
bool positionFault(Fault f)
{
    return (f >= Fault::PositionEmpty && f <= Fault::PackedNumber) || f == Fault::NumberSyntax ||
           f == Fault::LatitudeRange || f == Fault::DigitsTooMany;
}

// What the fault is about, as a sentence of the detail ("" when the message says it all).
const char* about(const Problem& problem, const Quoted& q)
{
    const Fault f = problem.fault;
    if (q.box && (f == Fault::NumberSyntax || f == Fault::DigitsTooMany || f == Fault::LatitudeRange || f == Fault::LongitudeRange ||
                  f == Fault::BoxSouthNorth || f == Fault::BoxWestEast || f == Fault::AreaOutside))
        return psprintf("The box is south %s, west %s, north %s, east %s. ", shown(q.box[0]), shown(q.box[1]),
                        shown(q.box[2]), shown(q.box[3]));
    if (q.srid && (f == Fault::NotDegrees || f == Fault::AreaOutside))
        return psprintf("The geometry's SRID is %d. ", *q.srid);
    if (codeFault(f))
        return psprintf("The mesh code is \"%s\". ", shown(problem.item == 1 && !q.other.empty() ? q.other : q.code));
    if (positionFault(f) && (!q.latitude.empty() || !q.longitude.empty()))
        return psprintf("The latitude is \"%s\" and the longitude \"%s\". ", shown(q.latitude), shown(q.longitude));
    if (f == Fault::NotCoarser || f == Fault::NotFiner || f == Fault::StepsNegative)
        return psprintf("The mesh code is \"%s\". ", shown(q.code));
    if (f == Fault::LevelsDiffer)
        return psprintf("The mesh codes are \"%s\" and \"%s\". ", shown(q.code), shown(q.other));
    if (f == Fault::TooManyCells) {
        const char* what = q.cells ? q.cells : "The answer holds";
        const auto limit = static_cast<unsigned long long>(kMaxCoverCells);
        if (problem.cells > kMaxCoverCells)
            return psprintf("%s %llu cells; the limit is %llu. ", what, static_cast<unsigned long long>(problem.cells),
                            limit);
        return psprintf("%s more than %llu cells, the limit. ", what, limit);
    }
    return "";
}

// The model's hint as a sentence, and SQL's example after it.
const char* hint(const Problem& problem, const Quoted& q)
{
    const std::string_view words = mesh::faultHint(problem.fault, mesh::Language::English);
    StringInfoData out;
    initStringInfo(&out);
    if (!words.empty()) {
        appendStringInfoChar(&out, static_cast<char>(std::toupper(static_cast<unsigned char>(words[0]))));
        appendBinaryStringInfo(&out, words.data() + 1, static_cast<int>(words.size() - 1));
        appendStringInfoChar(&out, '.');
    }
    const Example example = reportOf(problem.fault).example;
    if (example == Example::BoxOrder && q.box && problem.swappedPasses)
        appendStringInfo(&out, "%sAs west, south, east, north these numbers make a box: meshcode_cover(%s, %s, %s, %s, '%s').",
                         out.len > 0 ? " " : "", shown(q.box[1]), shown(q.box[0]), shown(q.box[3]), shown(q.box[2]),
                         shown(q.level));
    else if (example == Example::Geometry && q.srid)
        appendStringInfo(&out, "%s%s", out.len > 0 ? " " : "",
                         *q.srid == 0
                             ? "A geometry in metres needs its SRID, for example ST_SetSRID(geom, 6677), and "
                               "meshcode_cover transforms it; ST_FlipCoordinates(geom) puts longitude first."
                             : "ST_FlipCoordinates(geom) puts longitude first.");
    return out.len > 0 ? out.data : nullptr;
}

[[noreturn]] void raiseLocal(const Problem& problem)
{
    switch (problem.local) {
    case Local::NotPoint: {
        const auto type = static_cast<std::uint32_t>(problem.at);
        const char* name = mesh::sql::wkbTypeName(type);
        if (name && (type == 3 || type == 6)) // a polygon or multipolygon
            ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("geometry is a %s, not a point", name),
                            errhint("meshcode_cover(geom, level) gives the cells of a polygon.")));
        else if (name)
            ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("geometry is a %s, not a point", name)));
        else
            ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("geometry is not a point")));
        break;
    }
    case Local::BadGeometry:
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("geometry is not a polygon or multipolygon with finite coordinates")));
        break;
    case Local::Memory:
        ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory for mesh codes")));
        break;
    case Local::EmptyPoint: // no position: the callers give NULL
    case Local::None:
    case Local::Internal:
        break;
    }
    elog(ERROR, "internal error in the mesh code calculation");
    pg_unreachable();
}

[[noreturn]] void raise(const Problem& problem, const Quoted& quoted)
{
    // Stopped is only reached when the interrupt that stopped the work raised no error of its
    // own; OutsideArea has no cell, which the callers give as NULL.
    if (problem.local != Local::None || problem.fault == Fault::Stopped || problem.fault == Fault::OutsideArea ||
        problem.fault == Fault::None)
        raiseLocal(problem);
    const std::string_view name = mesh::faultName(problem.fault);
    const char* const help = hint(problem, quoted);
    ereport(ERROR, (errcode(reportOf(problem.fault).sqlstate), errmsg("%s", problem.description),
                    errdetail("%sFault: %.*s.", about(problem, quoted), static_cast<int>(name.size()), name.data()),
                    help ? errhint("%s", help) : 0));
    pg_unreachable();
}

Datum codeDatum(const mesh::sql::Code& code)
{
    return PointerGetDatum(cstring_to_text_with_len(code.text, code.length));
}

// Whether the server has an interrupt to serve (a cancel, a statement timeout, a shutdown).
bool interruptPending() noexcept
{
    return InterruptPending && INTERRUPTS_CAN_BE_PROCESSED();
}

// Runs work(interrupted) until it is not stopped. The C++ work has returned and freed what it
// held when it is; then the server may leave this function by its error path (a cancel, a
// statement timeout, a shutdown). An interrupt that raises nothing has been served, and the work
// starts again; one that stays pending would stop every new start, so the work then runs to its
// end. Result is a plain value, and work holds nothing but references, so the jump skips no
// clean-up.
template <typename Result, typename Work>
Result servingInterrupts(Work work)
{
    mesh::sql::Interrupted interrupted = interruptPending;
    for (;;) {
        const Result result = work(interrupted);
        if (result.problem.fault != Fault::Stopped)
            return result;
        CHECK_FOR_INTERRUPTS();
        if (InterruptPending)
            interrupted = nullptr;
    }
}

void* allocateIn(std::size_t bytes, void* context) noexcept
{
    // Null rather than an error: the caller is C++ and must return before any error is raised.
    if (!AllocHugeSizeIsValid(bytes))
        return nullptr;
    return MemoryContextAllocExtended(static_cast<MemoryContext>(context), bytes,
                                      MCXT_ALLOC_HUGE | MCXT_ALLOC_NO_OOM);
}

// Set-returning functions compute their whole list on the first call, in the memory that lasts
// for all calls, and hand out one code a call.
void keepList(FuncCallContext* calls, const mesh::sql::CodeList& list)
{
    calls->user_fctx = list.numbers;
    calls->max_calls = list.count;
}

Datum nextCode(FunctionCallInfo fcinfo, FuncCallContext* calls)
{
    // Ten million rows take a while to hand out too.
    CHECK_FOR_INTERRUPTS();
    if (calls->call_cntr < calls->max_calls) {
        const auto* numbers = static_cast<const std::uint64_t*>(calls->user_fctx);
        // SRF_RETURN_NEXT counts the call before it evaluates its result: take the code first.
        const Datum code = codeDatum(mesh::sql::codeText(numbers[calls->call_cntr]));
        SRF_RETURN_NEXT(calls, code);
    }
    SRF_RETURN_DONE(calls);
}

// The code, or NULL where there is no cell (a place outside the area, the empty point), or the
// error of the problem.
Datum codeOrNull(FunctionCallInfo fcinfo, const mesh::sql::CodeResult& result, const Quoted& quoted)
{
    if (result.problem.fault == Fault::OutsideArea || result.problem.local == Local::EmptyPoint)
        PG_RETURN_NULL();
    if (result.problem)
        raise(result.problem, quoted);
    PG_RETURN_DATUM(codeDatum(result.code));
}

std::string_view levelName(FunctionCallInfo fcinfo, int n) { return view(PG_GETARG_TEXT_PP(n)); }

// A level given as a number, 1 to 6, is the level of that name; any other number is refused as
// the name it would be.
std::string_view levelNumber(FunctionCallInfo fcinfo, int n) { return psprintf("%d", PG_GETARG_INT32(n)); }

Datum codeOfNumeric(FunctionCallInfo fcinfo, std::string_view level)
{
    const char* latitude = numericArgument(fcinfo, 0);
    const char* longitude = numericArgument(fcinfo, 1);
    return codeOrNull(fcinfo, mesh::sql::codeOfDecimal(latitude, longitude, level),
                      {.level = level, .latitude = latitude, .longitude = longitude});
}

Datum codeOfFloat8(FunctionCallInfo fcinfo, std::string_view level)
{
    const mesh::sql::CodeResult result = mesh::sql::codeOfDegrees(PG_GETARG_FLOAT8(0), PG_GETARG_FLOAT8(1), level);
    if (!result.problem || result.problem.fault == Fault::OutsideArea)
        return codeOrNull(fcinfo, result, {});
    return codeOrNull(fcinfo, result,
                      {.level = level, .latitude = float8Argument(fcinfo, 0), .longitude = float8Argument(fcinfo, 1)});
}

Datum codeOfTexts(FunctionCallInfo fcinfo, std::string_view level)
{
    const std::string_view latitude = view(PG_GETARG_TEXT_PP(0));
    const std::string_view longitude = view(PG_GETARG_TEXT_PP(1));
    return codeOrNull(fcinfo, mesh::sql::codeOfTexts(latitude, longitude, level),
                      {.level = level, .latitude = latitude, .longitude = longitude});
}

} // namespace

extern "C" {

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(meshcode_numeric);
Datum meshcode_numeric(PG_FUNCTION_ARGS) { return codeOfNumeric(fcinfo, levelName(fcinfo, 2)); }
PG_FUNCTION_INFO_V1(meshcode_numeric_level_number);
Datum meshcode_numeric_level_number(PG_FUNCTION_ARGS) { return codeOfNumeric(fcinfo, levelNumber(fcinfo, 2)); }

PG_FUNCTION_INFO_V1(meshcode_float8);
Datum meshcode_float8(PG_FUNCTION_ARGS) { return codeOfFloat8(fcinfo, levelName(fcinfo, 2)); }
PG_FUNCTION_INFO_V1(meshcode_float8_level_number);
Datum meshcode_float8_level_number(PG_FUNCTION_ARGS) { return codeOfFloat8(fcinfo, levelNumber(fcinfo, 2)); }

PG_FUNCTION_INFO_V1(meshcode_text);
Datum meshcode_text(PG_FUNCTION_ARGS) { return codeOfTexts(fcinfo, levelName(fcinfo, 2)); }
PG_FUNCTION_INFO_V1(meshcode_text_level_number);
Datum meshcode_text_level_number(PG_FUNCTION_ARGS) { return codeOfTexts(fcinfo, levelNumber(fcinfo, 2)); }

// A column of mixed position texts: the code, or NULL and why. A bad level is the query's, not
// the column's, and raises its error as meshcode() does.
mesh::sql::CodeResult tried(FunctionCallInfo fcinfo)
{
    const std::string_view latitude = view(PG_GETARG_TEXT_PP(0));
    const std::string_view longitude = view(PG_GETARG_TEXT_PP(1));
    const std::string_view level = view(PG_GETARG_TEXT_PP(2));
    const mesh::sql::CodeResult result = mesh::sql::codeOfTexts(latitude, longitude, level);
    if (result.problem.fault == Fault::LevelUnknown || result.problem.local != Local::None)
        raise(result.problem, {.level = level, .latitude = latitude, .longitude = longitude});
    return result;
}

PG_FUNCTION_INFO_V1(meshcode_try);
Datum meshcode_try(PG_FUNCTION_ARGS)
{
    const mesh::sql::CodeResult result = tried(fcinfo);
    if (result.problem)
        PG_RETURN_NULL();
    PG_RETURN_DATUM(codeDatum(result.code));
}

PG_FUNCTION_INFO_V1(meshcode_fault);
Datum meshcode_fault(PG_FUNCTION_ARGS)
{
    const mesh::sql::CodeResult result = tried(fcinfo);
    if (!result.problem)
        PG_RETURN_NULL();
    const std::string_view name = mesh::faultName(result.problem.fault);
    PG_RETURN_TEXT_P(cstring_to_text_with_len(name.data(), static_cast<int>(name.size())));
}

PG_FUNCTION_INFO_V1(meshcode_fault_message);
Datum meshcode_fault_message(PG_FUNCTION_ARGS)
{
    const mesh::sql::CodeResult result = tried(fcinfo);
    if (!result.problem)
        PG_RETURN_NULL();
    PG_RETURN_TEXT_P(cstring_to_text(result.problem.description));
}

// The position of two texts, for meshcode_postgis's meshcode_point: latitude, longitude.
PG_FUNCTION_INFO_V1(meshcode_position);
Datum meshcode_position(PG_FUNCTION_ARGS)
{
    const std::string_view latitude = view(PG_GETARG_TEXT_PP(0));
    const std::string_view longitude = view(PG_GETARG_TEXT_PP(1));
    const mesh::sql::PointResult result = mesh::sql::positionOfTexts(latitude, longitude);
    if (result.problem)
        raise(result.problem, {.latitude = latitude, .longitude = longitude});
    Datum point[2] = {Float8GetDatum(result.latitude), Float8GetDatum(result.longitude)};
    PG_RETURN_ARRAYTYPE_P(construct_array(point, 2, FLOAT8OID, sizeof(float8), FLOAT8PASSBYVAL, TYPALIGN_DOUBLE));
}

// The point code of the companion extension: the point arrives as well-known binary in longitude
// and latitude, so that this module needs nothing of PostGIS.
PG_FUNCTION_INFO_V1(meshcode_point_wkb);
Datum meshcode_point_wkb(PG_FUNCTION_ARGS)
{
    const bytea* wkb = PG_GETARG_BYTEA_PP(0);
    const std::string_view level = levelName(fcinfo, 1);
    const mesh::sql::PointCodeResult point =
        mesh::sql::codeOfWkbPoint(reinterpret_cast<const unsigned char*>(VARDATA_ANY(wkb)),
                                  static_cast<std::size_t>(VARSIZE_ANY_EXHDR(wkb)), level);
    const Fault fault = point.result.problem.fault;
    if (fault != Fault::NumberSyntax && fault != Fault::LatitudeRange)
        return codeOrNull(fcinfo, point.result, {.level = level});
    return codeOrNull(fcinfo, point.result,
                      {.level = level,
                       .latitude = DatumGetCString(DirectFunctionCall1(float8out, Float8GetDatum(point.latitude))),
                       .longitude = DatumGetCString(DirectFunctionCall1(float8out, Float8GetDatum(point.longitude)))});
}

PG_FUNCTION_INFO_V1(meshcode_standard_code);
Datum meshcode_standard_code(PG_FUNCTION_ARGS)
{
    const text* code = PG_GETARG_TEXT_PP(0);
    const text* form = PG_GETARG_TEXT_PP(1);
    const mesh::sql::CodeResult result = mesh::sql::standardCodeOf(view(code), view(form));
    if (result.problem)
        raise(result.problem, {.code = view(code), .mode = view(form)});
    PG_RETURN_DATUM(codeDatum(result.code));
}

PG_FUNCTION_INFO_V1(meshcode_level);
Datum meshcode_level(PG_FUNCTION_ARGS)
{
    const text* code = PG_GETARG_TEXT_PP(0);
    const mesh::sql::CodeResult result = mesh::sql::levelOf(view(code));
    if (result.problem)
        raise(result.problem, {.code = view(code)});
    PG_RETURN_DATUM(codeDatum(result.code));
}

PG_FUNCTION_INFO_V1(meshcode_bounds);
Datum meshcode_bounds(PG_FUNCTION_ARGS)
{
    const text* code = PG_GETARG_TEXT_PP(0);
    const mesh::sql::BoundsResult result = mesh::sql::boundsOf(view(code));
    if (result.problem)
        raise(result.problem, {.code = view(code)});
    Datum sides[4] = {Float8GetDatum(result.south), Float8GetDatum(result.west), Float8GetDatum(result.north),
                      Float8GetDatum(result.east)};
    PG_RETURN_ARRAYTYPE_P(construct_array(sides, 4, FLOAT8OID, sizeof(float8), FLOAT8PASSBYVAL, TYPALIGN_DOUBLE));
}

PG_FUNCTION_INFO_V1(meshcode_center);
Datum meshcode_center(PG_FUNCTION_ARGS)
{
    const text* code = PG_GETARG_TEXT_PP(0);
    const mesh::sql::PointResult result = mesh::sql::centreOf(view(code));
    if (result.problem)
        raise(result.problem, {.code = view(code)});
    Datum point[2] = {Float8GetDatum(result.latitude), Float8GetDatum(result.longitude)};
    PG_RETURN_ARRAYTYPE_P(construct_array(point, 2, FLOAT8OID, sizeof(float8), FLOAT8PASSBYVAL, TYPALIGN_DOUBLE));
}

PG_FUNCTION_INFO_V1(meshcode_parent);
Datum meshcode_parent(PG_FUNCTION_ARGS)
{
    const text* code = PG_GETARG_TEXT_PP(0);
    const text* level = PG_GETARG_TEXT_PP(1);
    const mesh::sql::CodeResult result = mesh::sql::parentOf(view(code), view(level));
    if (result.problem)
        raise(result.problem, {.code = view(code), .level = view(level)});
    PG_RETURN_DATUM(codeDatum(result.code));
}

PG_FUNCTION_INFO_V1(meshcode_children);
Datum meshcode_children(PG_FUNCTION_ARGS)
{
    if (SRF_IS_FIRSTCALL()) {
        FuncCallContext* calls = SRF_FIRSTCALL_INIT();
        const text* code = PG_GETARG_TEXT_PP(0);
        const text* level = PG_GETARG_TEXT_PP(1);
        const mesh::sql::CodeList list =
            mesh::sql::childrenOf(view(code), view(level), allocateIn, calls->multi_call_memory_ctx);
        if (list.problem)
            raise(list.problem, {.code = view(code), .level = view(level)});
        keepList(calls, list);
    }
    return nextCode(fcinfo, SRF_PERCALL_SETUP());
}

PG_FUNCTION_INFO_V1(meshcode_neighbours);
Datum meshcode_neighbours(PG_FUNCTION_ARGS)
{
    if (SRF_IS_FIRSTCALL()) {
        FuncCallContext* calls = SRF_FIRSTCALL_INIT();
        const text* code = PG_GETARG_TEXT_PP(0);
        const mesh::sql::CodeList list = mesh::sql::neighboursOf(view(code), allocateIn, calls->multi_call_memory_ctx);
        if (list.problem)
            raise(list.problem, {.code = view(code)});
        keepList(calls, list);
    }
    return nextCode(fcinfo, SRF_PERCALL_SETUP());
}

PG_FUNCTION_INFO_V1(meshcode_cover_box);
Datum meshcode_cover_box(PG_FUNCTION_ARGS)
{
    if (SRF_IS_FIRSTCALL()) {
        FuncCallContext* calls = SRF_FIRSTCALL_INIT();
        const char* south = numericArgument(fcinfo, 0);
        const char* west = numericArgument(fcinfo, 1);
        const char* north = numericArgument(fcinfo, 2);
        const char* east = numericArgument(fcinfo, 3);
        const text* level = PG_GETARG_TEXT_PP(4);
        // The same function serves the call with a mode as its sixth argument.
        const std::string_view mode = PG_NARGS() > 5 ? view(PG_GETARG_TEXT_PP(5)) : std::string_view("overlap");
        const mesh::sql::CodeList list = mesh::sql::coverBox(south, west, north, east, view(level), mode,
                                                             kMaxCoverCells, allocateIn, calls->multi_call_memory_ctx);
        if (list.problem) {
            const char* const sides[] = {south, west, north, east};
            raise(list.problem,
                  {.level = view(level),
                   .box = sides,
                   .mode = mode,
                   .cells = psprintf("The cover of the box at level \"%s\" holds", shown(view(level)))});
        }
        keepList(calls, list);
    }
    return nextCode(fcinfo, SRF_PERCALL_SETUP());
}

// The polygon cover of the companion extension: the geometry arrives as well-known binary with
// its SRID, so that this module needs nothing of PostGIS.
PG_FUNCTION_INFO_V1(meshcode_cover_wkb);
Datum meshcode_cover_wkb(PG_FUNCTION_ARGS)
{
    if (SRF_IS_FIRSTCALL()) {
        FuncCallContext* calls = SRF_FIRSTCALL_INIT();
        const bytea* wkb = PG_GETARG_BYTEA_PP(0);
        const int32 srid = PG_GETARG_INT32(1);
        const text* level = PG_GETARG_TEXT_PP(2);
        const std::string_view mode = PG_NARGS() > 3 ? view(PG_GETARG_TEXT_PP(3)) : std::string_view("overlap");
        // Longitude and latitude in degrees: WGS 84, JGD2011, JGD2000, or no SRID at all.
        // meshcode_cover(geometry, …) transforms every other system to JGD2011 first.
        if (srid != 4326 && srid != 6668 && srid != 4612 && srid != 0)
            ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                            errmsg("geometry has SRID %d, not 4326, 6668, 4612 or 0", srid),
                            errhint("Transform it first, for example with ST_Transform(geom, 6668).")));
        const mesh::sql::CodeList list = servingInterrupts<mesh::sql::CodeList>([&](mesh::sql::Interrupted interrupted) {
            return mesh::sql::coverWkb(reinterpret_cast<const unsigned char*>(VARDATA_ANY(wkb)),
                                       static_cast<std::size_t>(VARSIZE_ANY_EXHDR(wkb)), view(level), mode,
                                       kMaxCoverCells, allocateIn, calls->multi_call_memory_ctx, interrupted);
        });
        if (list.problem)
            raise(list.problem,
                  {.level = view(level),
                   .mode = mode,
                   .srid = &srid,
                   .cells = psprintf("The cover of the geometry at level \"%s\" holds", shown(view(level)))});
        keepList(calls, list);
    }
    return nextCode(fcinfo, SRF_PERCALL_SETUP());
}

PG_FUNCTION_INFO_V1(meshcode_area);
Datum meshcode_area(PG_FUNCTION_ARGS)
{
    const text* code = PG_GETARG_TEXT_PP(0);
    const mesh::sql::AreaResult a = mesh::sql::areaOf(view(code));
    if (a.problem)
        raise(a.problem, {.code = view(code)});
    PG_RETURN_FLOAT8(a.squareKilometres);
}

// meshcode_ring and meshcode_disk: one C function each, the list made on the first call.
PG_FUNCTION_INFO_V1(meshcode_ring);
Datum meshcode_ring(PG_FUNCTION_ARGS)
{
    if (SRF_IS_FIRSTCALL()) {
        FuncCallContext* calls = SRF_FIRSTCALL_INIT();
        const text* code = PG_GETARG_TEXT_PP(0);
        const int32 k = PG_GETARG_INT32(1);
        const mesh::sql::CodeList list = servingInterrupts<mesh::sql::CodeList>([&](mesh::sql::Interrupted interrupted) {
            return mesh::sql::ringOf(view(code), k, kMaxCoverCells, allocateIn, calls->multi_call_memory_ctx,
                                   interrupted);
        });
        if (list.problem)
            raise(list.problem, {.code = view(code), .cells = psprintf("The ring %d steps around \"%s\" holds", k, shown(view(code)))});
        keepList(calls, list);
    }
    return nextCode(fcinfo, SRF_PERCALL_SETUP());
}

PG_FUNCTION_INFO_V1(meshcode_disk);
Datum meshcode_disk(PG_FUNCTION_ARGS)
{
    if (SRF_IS_FIRSTCALL()) {
        FuncCallContext* calls = SRF_FIRSTCALL_INIT();
        const text* code = PG_GETARG_TEXT_PP(0);
        const int32 k = PG_GETARG_INT32(1);
        const mesh::sql::CodeList list = servingInterrupts<mesh::sql::CodeList>([&](mesh::sql::Interrupted interrupted) {
            return mesh::sql::diskOf(view(code), k, kMaxCoverCells, allocateIn, calls->multi_call_memory_ctx,
                                   interrupted);
        });
        if (list.problem)
            raise(list.problem, {.code = view(code), .cells = psprintf("The disk of %d steps around \"%s\" holds", k, shown(view(code)))});
        keepList(calls, list);
    }
    return nextCode(fcinfo, SRF_PERCALL_SETUP());
}

PG_FUNCTION_INFO_V1(meshcode_distance);
Datum meshcode_distance(PG_FUNCTION_ARGS)
{
    const text* a = PG_GETARG_TEXT_PP(0);
    const text* b = PG_GETARG_TEXT_PP(1);
    const mesh::sql::DistanceResult d = mesh::sql::distance(view(a), view(b));
    if (d.problem)
        raise(d.problem, {.code = view(a), .other = view(b)});
    PG_RETURN_INT64(d.steps);
}

// The codes of a text array, NULL elements left out, as views into the array's memory.
struct CodeArray {
    std::string_view* codes = nullptr;
    std::size_t count = 0;
};
CodeArray codeArray(ArrayType* array)
{
    Datum* values = nullptr;
    bool* nulls = nullptr;
    int n = 0;
    deconstruct_array(array, TEXTOID, -1, false, TYPALIGN_INT, &values, &nulls, &n);
    CodeArray out;
    out.codes = static_cast<std::string_view*>(palloc(sizeof(std::string_view) * (n > 0 ? n : 1)));
    for (int i = 0; i < n; ++i)
        if (!nulls[i])
            out.codes[out.count++] = view(DatumGetTextPP(values[i]));
    return out;
}

} // extern "C"

namespace {

// "1 code makes", "24 codes make": how a TooManyCells detail counts a list, NULLs left out.
const char* codesCounted(std::size_t count)
{
    return psprintf(count == 1 ? "%zu code makes" : "%zu codes make", count);
}

} // namespace

extern "C" {

PG_FUNCTION_INFO_V1(meshcode_compact);
Datum meshcode_compact(PG_FUNCTION_ARGS)
{
    if (SRF_IS_FIRSTCALL()) {
        FuncCallContext* calls = SRF_FIRSTCALL_INIT();
        const CodeArray codes = codeArray(PG_GETARG_ARRAYTYPE_P(0));
        const mesh::sql::CodeList list = servingInterrupts<mesh::sql::CodeList>([&](mesh::sql::Interrupted interrupted) {
            return mesh::sql::compact(codes.codes, codes.count, allocateIn, calls->multi_call_memory_ctx, interrupted);
        });
        if (list.problem)
            raise(list.problem, {.code = list.problem.item < codes.count ? codes.codes[list.problem.item] : ""});
        keepList(calls, list);
    }
    return nextCode(fcinfo, SRF_PERCALL_SETUP());
}

PG_FUNCTION_INFO_V1(meshcode_uncompact);
Datum meshcode_uncompact(PG_FUNCTION_ARGS)
{
    if (SRF_IS_FIRSTCALL()) {
        FuncCallContext* calls = SRF_FIRSTCALL_INIT();
        const CodeArray codes = codeArray(PG_GETARG_ARRAYTYPE_P(0));
        const text* level = PG_GETARG_TEXT_PP(1);
        const mesh::sql::CodeList list = servingInterrupts<mesh::sql::CodeList>([&](mesh::sql::Interrupted interrupted) {
            return mesh::sql::uncompact(codes.codes, codes.count, view(level), kMaxCoverCells, allocateIn,
                                        calls->multi_call_memory_ctx, interrupted);
        });
        if (list.problem)
            raise(list.problem, {.code = list.problem.item < codes.count ? codes.codes[list.problem.item] : "",
                                 .level = view(level),
                                 .cells = psprintf("At level \"%s\" the %s", shown(view(level)),
                                                   codesCounted(codes.count))});
        keepList(calls, list);
    }
    return nextCode(fcinfo, SRF_PERCALL_SETUP());
}

// The well-known binary of the union of the codes' cells, for meshcode_postgis's aggregate
// meshcode_dissolve.
PG_FUNCTION_INFO_V1(meshcode_dissolve_wkb);
Datum meshcode_dissolve_wkb(PG_FUNCTION_ARGS)
{
    const CodeArray codes = codeArray(PG_GETARG_ARRAYTYPE_P(0));
    const mesh::sql::Bytes wkb = servingInterrupts<mesh::sql::Bytes>([&](mesh::sql::Interrupted interrupted) {
        return mesh::sql::dissolveWkb(codes.codes, codes.count, kMaxCoverCells, allocateIn, CurrentMemoryContext,
                                      interrupted);
    });
    if (wkb.problem)
        raise(wkb.problem, {.code = wkb.problem.item < codes.count ? codes.codes[wkb.problem.item] : "",
                            .cells = psprintf("Split to the finest size among them, the %s",
                                              codesCounted(codes.count))});
    bytea* out = static_cast<bytea*>(palloc(VARHDRSZ + wkb.size));
    SET_VARSIZE(out, VARHDRSZ + wkb.size);
    std::memcpy(VARDATA(out), wkb.bytes, wkb.size);
    PG_RETURN_BYTEA_P(out);
}

} // extern "C"
