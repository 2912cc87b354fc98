// grid::readCode and grid::codeOf: codes of every level in both ways of writing the 2× code, the
// windows' extension, and the fault that names what is wrong with a code that no cell has.
#include "core/mesh_levels.h"

#include <gtest/gtest.h>

#include <random>

namespace mesh::grid {
namespace {

// Gives an angle in milliseconds of arc, the unit of the expected bounds below. Seconds come in as
// hundredths so that the tables stay in integers: mas(139, 37, 3000) is 139°37'30.00", or
// 500400000 + 2220000 + 30000 = 502650000. Anything finer than 10 ms of arc has to be added
// outside the call.
constexpr std::int64_t mas(std::int64_t d, std::int64_t m, std::int64_t s100) // s100: hundredths of a second
{
    return d * 3600000 + m * 60000 + s100 * 10;
}

// 37°12'25.52" N, 139°25'51.02" E: the position every tool's help works through.
TEST(ReadCode, ExampleCodesInBothTwofoldForms)
{
    const auto lat = exact::readDecimal("37.207088888888888889"); // 37°12'25.52" rounded up past it
    const auto lon = exact::readDecimal("139.430838888888888889");
    ASSERT_TRUE(lat && lon);
    const CellResult r = cellOfDecimal(*lat, *lon, Level::Eighth);
    ASSERT_EQ(r.fault, Fault::None);
    // The loop index ties this list to the one below, and k == 2 further down means Twofold, so a
    // level inserted or moved here needs both adjusted.
    const Level shown[6] = {Level::Second, Level::Fivefold, Level::Twofold, Level::Standard, Level::Half, Level::Quarter};
    const char* const window[6] = {"553963", "5539631", "553963225", "55396344", "553963443", "5539634434"};
    for (int k = 0; k < 6; ++k) {
        // The position is looked up once, at the eighth level. Dividing its row and column by the
        // number of eighth cells along a side (8 for Standard, whose 30" of latitude holds eight
        // rows of 3.75") gives the coarser cell around it.
        const std::int64_t span = eighthsPerCell(shown[k]);
        const Cell c{shown[k], r.cell.row / span, r.cell.column / span};
        // The form matters only for the 2× code. Third-level row 4 and column 4 are halved to 2
        // and 2 here, giving 225 at the end, while the default form writes the even digits
        // themselves, giving 445.
        EXPECT_EQ(codeOf(c, TwofoldForm::RowColumn), window[k]);
        // rows 4–5 and columns 4–5 of the third level
        EXPECT_EQ(codeOf(c), k == 2 ? "553963445" : window[k]);
    }
}

TEST(ReadCode, ReadsEveryLevelInBothForms)
{
    struct Case {
        const char* code;
        TwofoldForm form;
        Level level;
        Bounds bounds; // south, west, north, east in milliseconds of arc
    };
    // The bounds can be worked out by hand. For 5339, 53 / 1.5 is 35°20' and 39 + 100 is 139°. The
    // next digits 4 and 5 add 4 × 5' and 5 × 7.5', giving 35°40' and 139°37'30". 533945245 stands
    // here twice because its form decides the cell: as row and column it starts 2 × 1' north of
    // 35°40', as even digits 2 × 30" north. The last east edge lies 5.625" past its west edge, too
    // fine for hundredths of a second, hence the added 5625.
    const Case cases[] = {
        {"5339", TwofoldForm::RowColumn, Level::First, {mas(35, 20, 0), mas(139, 0, 0), mas(36, 0, 0), mas(140, 0, 0)}},
        {"533945", TwofoldForm::RowColumn, Level::Second,
         {mas(35, 40, 0), mas(139, 37, 3000), mas(35, 45, 0), mas(139, 45, 0)}},
        {"5339454", TwofoldForm::RowColumn, Level::Fivefold,
         {mas(35, 42, 3000), mas(139, 41, 1500), mas(35, 45, 0), mas(139, 45, 0)}},
        {"533945245", TwofoldForm::RowColumn, Level::Twofold,
         {mas(35, 42, 0), mas(139, 43, 3000), mas(35, 43, 0), mas(139, 45, 0)}},
        {"533945245", TwofoldForm::EvenDigits, Level::Twofold,
         {mas(35, 41, 0), mas(139, 40, 3000), mas(35, 42, 0), mas(139, 42, 0)}},
        {"53394599", TwofoldForm::RowColumn, Level::Standard,
         {mas(35, 44, 3000), mas(139, 44, 1500), mas(35, 45, 0), mas(139, 45, 0)}},
        {"533945994", TwofoldForm::EvenDigits, Level::Half,
         {mas(35, 44, 4500), mas(139, 44, 3750), mas(35, 45, 0), mas(139, 45, 0)}},
        {"5339459941", TwofoldForm::RowColumn, Level::Quarter,
         {mas(35, 44, 4500), mas(139, 44, 3750), mas(35, 44, 5250), mas(139, 44, 4875)}},
        {"53394599411", TwofoldForm::RowColumn, Level::Eighth,
         {mas(35, 44, 4500), mas(139, 44, 3750), mas(35, 44, 4875), mas(139, 44, 3750) + 5625}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // None of these codes carries a suffix, so allowing the extension must not change the cell
        // that is read.
        for (const bool extension : {false, true}) {
            const CodeResult r = readCode(c.code, {c.form, extension});
            ASSERT_EQ(r.fault, Fault::None);
            EXPECT_EQ(r.cell.level, c.level);
            const Bounds b = boundsOf(r.cell);
            // The outer parentheses are needed: the preprocessor does not treat braces as
            // grouping, so the commas inside would otherwise split the macro's arguments.
            EXPECT_EQ((std::array{b.south, b.west, b.north, b.east}),
                      (std::array{c.bounds.south, c.bounds.west, c.bounds.north, c.bounds.east}));
            // Writing has to use the form the code was read in, or the 2× cases would come back
            // with other digits.
            EXPECT_EQ(codeOf(r.cell, c.form), c.code);
        }
    }
}

TEST(ReadCode, ReadsTheWindowsExtensionUnlessAskedNotTo)
{
    struct Case { const char* code; bool dot; bool hasElevation; std::int64_t elevation; bool tokyo; };
    // A flag separate from the value tells elevation code 0 (".00N") from no elevation code at all
    // ("."). The "N" is accepted straight after the digits as well as after an elevation code, but
    // in the latter case the dot is reported too.
    const Case cases[] = {
        {"55396344", false, false, 0, false},      {"55396344.11", true, true, 11, false},
        {"55396344.11N", true, true, 11, true},    {"55396344N", false, false, 0, true},
        {"55396344.", true, false, 0, false},      {"55396344.-1", true, true, -1, false},
        {"55396344.100", true, true, 100, false},  {"55396344.00N", true, true, 0, true},
        {"553963.99", true, true, 99, false},      {"53394611234.12N", true, true, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CodeResult r = readCode(c.code, {TwofoldForm::RowColumn, true});
        ASSERT_EQ(r.fault, Fault::None);
        EXPECT_EQ(r.extension.dot, c.dot);
        EXPECT_EQ(r.extension.hasElevationCode, c.hasElevation);
        EXPECT_EQ(r.extension.elevationCode, c.elevation);
        EXPECT_EQ(r.extension.tokyo, c.tokyo);
        // By default as the windows copy them, so that every surface reads what they copied; a
        // caller that wants digits alone says so.
        const CodeResult standard = readCode(c.code);
        EXPECT_EQ(standard.fault, Fault::None);
        EXPECT_EQ(standard.extension.tokyo, c.tokyo);
        // True only for the bare 55396344. With the extension off, every other case must fail at
        // its first character that is not a digit, even though its leading digits are a good code.
        // No case has nine digits, so the change of form in the next check has no effect.
        const bool plain = std::string_view(c.code).find_first_not_of("0123456789") == std::string_view::npos;
        EXPECT_EQ(readCode(c.code, {TwofoldForm::EvenDigits, false}).fault, plain ? Fault::None : Fault::CodeCharacter);
    }
}

TEST(ReadCode, NamesWhatIsWrongWithACode)
{
    const CodeForm window{TwofoldForm::RowColumn, true};
    const CodeForm even{TwofoldForm::EvenDigits, true};
    // The code is a string_view so that one case can hold a NUL inside it, which a plain C string
    // would cut off. The last member is a zero-based byte offset.
    struct Case { std::string_view code; CodeForm form; Fault fault; std::size_t at; };
    // The offset points at the digit to blame, or at the start of the two-digit part for a
    // first-level fault (5309 gives 2). For a wrong length it equals the length, and for an
    // extension that ends too soon it is one past the end: "5339.1" gives 6. An elevation code of
    // ten digits is refused at the tenth, offset 18.
    const Case cases[] = {
        {"", window, Fault::CodeEmpty, 0},
        {"x5339", window, Fault::CodeCharacter, 0},
        {"5339-45", window, Fault::CodeCharacter, 4},
        {"53394５", window, Fault::CodeCharacter, 5}, // a fullwidth digit
        {"533", window, Fault::CodeLength, 3},
        {"53394", window, Fault::CodeLength, 5},
        {"533945123456", window, Fault::CodeLength, 12},
        {"0539", window, Fault::FirstLevelPart, 0},
        {"5309", window, Fault::FirstLevelPart, 2},
        {"533985", window, Fault::SecondLevelDigit, 4},
        {"533959", window, Fault::SecondLevelDigit, 5},
        {"5339450", window, Fault::FivefoldDigit, 6},
        {"5339455", window, Fault::FivefoldDigit, 6},
        {"533945505", window, Fault::TwofoldRowColumn, 6},
        {"533945085", window, Fault::TwofoldRowColumn, 7},
        {"533945105", even, Fault::TwofoldOdd, 6},
        {"533945235", even, Fault::TwofoldOdd, 7},
        {"533945000", window, Fault::NinthDigit, 8},
        {"533945006", even, Fault::NinthDigit, 8},
        {"5339450050", window, Fault::HalfDigit, 8},
        {"5339450015", window, Fault::QuarterDigit, 9},
        {"5339450010", window, Fault::QuarterDigit, 9},
        {"53394500115", window, Fault::EighthDigit, 10},
        {"53394500110", even, Fault::EighthDigit, 10},
        {"55396344.1a", window, Fault::CodeExtension, 10},
        {"55396344.11NN", window, Fault::CodeExtension, 12},
        {"55396344.-", window, Fault::CodeExtension, 10},
        {"55396344.1234567890", window, Fault::CodeExtension, 18},
        // The window pads the code to two digits and writes "N" only after an elevation code.
        {"5339.1", window, Fault::CodeExtension, 6},
        {"5339.N", window, Fault::CodeExtension, 5},
        {"5339.011", window, Fault::CodeExtension, 5},
        {"5339.-0", window, Fault::CodeExtension, 6},
        {"5339.-05", window, Fault::CodeExtension, 6},
        {std::string_view("5339\0", 5), window, Fault::CodeCharacter, 4},
        {"5339.12", {TwofoldForm::EvenDigits, false}, Fault::CodeCharacter, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CodeResult r = readCode(c.code, c.form);
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.faultAt, c.at);
    }
}

// The same mistake reads the same whatever the code's length: the fault names the digit and its
// part, not the reader that happened to read it.
TEST(ReadCode, TheSameFaultReadsTheSameAtEveryLength)
{
    struct Case { const char* code; const char* english; };
    // Positions in the messages count from 1, so the x at offset 4 of 5339x is "character 5". That
    // text is also five characters long, no valid length, yet the character is what gets reported.
    const Case cases[] = {
        {"5339461125", "the quarter mesh digit 5 is not 1 to 4"},
        {"53394611235", "the eighth mesh digit 5 is not 1 to 4"},
        {"533946110", "the last digit 0 of a 9-digit code is neither 1 to 4 (half mesh) nor 5 (2x mesh)"},
        {"5339461150", "the half mesh digit 5 is not 1 to 4"},
        {"53398611", "the second-level latitude digit 8 is not 0 to 7"},
        {"53398611123", "the second-level latitude digit 8 is not 0 to 7"},
        {"5339x", "'x' is not a digit (character 5)"},
        {"5339461123x", "'x' is not a digit (character 11)"},
        {"", "the code is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CodeResult r = readCode(c.code);
        // The English wording is compared exactly, so rewording a message means changing this
        // table. The Japanese one need only exist.
        EXPECT_EQ(describeFault(r.where(), c.code, Language::English), c.english);
        EXPECT_FALSE(describeFault(r.where(), c.code, Language::Japanese).empty());
    }
}

TEST(ReadCode, EveryCodeOfEveryCellReadsBackToThatCell)
{
    // The fixed seed makes a failing cell turn up again on the next run with the same standard
    // library.
    std::mt19937_64 random(20240611);
    // The distribution includes both its ends, hence the - 1 for an area whose end is exclusive.
    // Rows and columns are drawn from the same range.
    std::uniform_int_distribution<std::int64_t> index(kAreaBegin, kAreaEnd - 1);
    for (int n = 0; n < 20000; ++n) {
        const std::int64_t row8 = index(random);
        const std::int64_t column8 = index(random);
        for (const Level level : kLevels) {
            const std::int64_t span = eighthsPerCell(level);
            const Cell cell{level, row8 / span, column8 / span};
            // Both forms run at every level, though only the 2× code differs between them.
            for (const TwofoldForm form : {TwofoldForm::RowColumn, TwofoldForm::EvenDigits}) {
                const std::string code = codeOf(cell, form);
                const CodeResult r = readCode(code, {form, false});
                ASSERT_EQ(r.fault, Fault::None) << code;
                // Nine digits can be either of two levels, told apart by the last one: 533945245
                // is Twofold and 533945994 is Half. The level therefore has to be recovered along
                // with the indices.
                ASSERT_EQ(r.cell, cell) << code;
            }
        }
    }
}

// A code kept as its number reads as its digits do: the same cell for every cell of every level
// (codeNumber back to the cell), and the same fault at the same place for numbers that are no code.
TEST(CellOfCodeNumber, ReadsAsTheDigitsOfItsCode)
{
    std::mt19937_64 random(20270104);
    std::uniform_int_distribution<std::int64_t> index(kAreaBegin, kAreaEnd - 1);
    for (int n = 0; n < 20000; ++n) {
        const std::int64_t row8 = index(random);
        const std::int64_t column8 = index(random);
        for (const Level level : kLevels) {
            const std::int64_t span = eighthsPerCell(level);
            const Cell cell{level, row8 / span, column8 / span};
            // Neither call names a form, so this also requires the two defaults to agree;
            // otherwise the 2× cells would not come back.
            const CodeResult r = cellOfCodeNumber(codeNumber(cell));
            ASSERT_EQ(r.fault, Fault::None) << codeOf(cell);
            ASSERT_EQ(r.cell, cell) << codeOf(cell);
        }
    }
    // A number cannot keep a leading zero, so 539 is a three-digit length fault, not the
    // first-level code 0539. Some entries depend on the form: 533945305 is valid as row 3, column
    // 0, but has an odd digit in the even form, and 533946225 names a different cell in each.
    const std::uint64_t numbers[] = {
        0,           5,           53394,          533946112345, 18446744073709551615u, // lengths
        539,         1039,        533985,         5339459,       533945305,   533945007,
        5339450050,  5339450010,  53394611235,    5339460,       533946225,   53394611,
    };
    for (const std::uint64_t number : numbers) {
        std::string text;
        // Digits are taken from the right and put in front. The text.empty() test forces one pass
        // for 0, which becomes "0"; without it the text would be empty and readCode would report
        // an empty code instead of a wrong length.
        for (std::uint64_t v = number; text.empty() || v != 0; v /= 10)
            text.insert(text.begin(), static_cast<char>('0' + v % 10));
        SCOPED_TRACE(text);
        for (const TwofoldForm form : {TwofoldForm::EvenDigits, TwofoldForm::RowColumn}) {
            // readCode is the reference here, so the expected faults need no table of their own.
            // The extension is off because a number holds digits alone.
            const CodeResult expected = readCode(text, {form, false});
            const CodeResult r = cellOfCodeNumber(number, form);
            EXPECT_EQ(r.fault, expected.fault);
            EXPECT_EQ(r.faultAt, expected.faultAt);
            // Compared after a fault as well, so both readers must leave the same cell in a failed
            // result.
            EXPECT_EQ(r.cell, expected.cell);
        }
    }
}

} // namespace
} // namespace mesh::grid
