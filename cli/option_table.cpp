// Every option of `meshcode`, described once.
#include "cli/option_table.h"

#include "core/mesh_levels.h"
#include "core/requests.h"
#include "core/text.h"

#include <algorithm>
#include <array>

namespace mesh::cli {

// Each option's function turns the given text into a field of cl or of this context, and reports a
// text it cannot use through here, directly or by way of badValue() or refuse(). Reporting does
// not throw: it turns the action into Error, which makes run() print the message with the usage
// hint and run no command. The functions therefore just return after an error, and a field left
// unset or half filled by them is not used by a command.
void OptionContext::error(std::string_view message)
{
    // The first error is the one kept. Action::Error itself is the mark that one was recorded, so
    // later mistakes on the same command line change nothing.
    if (cl.action == CommandLine::Action::Error)
        return;
    cl.action = CommandLine::Action::Error;
    cl.error = std::string(message);
}

// The general complaint, for a value with no better explanation. With --threads=0 it reads "bad
// value: --threads=0 (it takes 1-256)"; the part in brackets is the values text of the current row
// and is left out when there is no current row or the row has no such text.
void OptionContext::badValue(const GivenOption& g)
{
    // value_or keeps this usable for an option that came without a value, where the message ends
    // after the "=".
    std::string message =
        std::string(tr(language(), "値が正しくありません: ", "bad value: ")) + g.name + "=" + g.value.value_or("");
    if (current && !current->values.empty())
        message += std::string(tr(language(), " (とれる値: ", " (it takes ")) + std::string(current->values) + ")";
    error(message);
}

// Decides whether a column was given by number or by name: 3 gives number 3, lat gives the name
// lat, 0 and 00 are errors, and so is an empty value. Only a text made wholly of digits can be a
// number, so -1 and 1.5 become names. After an error the Column returned is a default one, which
// callers store without checking since no command will run. The option must have come with a
// value, as g.value is read unchecked.
Column OptionContext::column(const GivenOption& g)
{
    Column c;
    const std::string& v = *g.value;
    // The emptiness test is needed because find_first_not_of finds nothing in an empty text
    // either, which would make it count as digits.
    const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
    // The order of the branches matters. Once positiveNumber has taken the usable numbers, a text
    // of digits that is left is either all zeros, which gets its own message, or beyond the limit,
    // which is a bad value. Only then can the rest be a name.
    if (const auto n = positiveNumber(v)) {
        c.number = *n;
    } else if (digits && v.find_first_not_of('0') == std::string::npos) {
        // Taken as a name, 0 would turn on -H and be missing from the header.
        error(std::string(tr(language(), "列の番号は 1 から数えます: ", "column numbers start at 1: ")) + g.name + "=" +
              v);
    } else if (digits || v.empty()) {
        badValue(g); // none, or a number too large for any column
    } else {
        c.name = v;
    }
    return c;
}

// For values that the core turns down with a reason of its own. The message is the option as
// given, a colon and that reason in the user's language, in place of the list of values that
// badValue() adds. The option must have a value.
void OptionContext::refuse(const GivenOption& g, const Refusal& refusal)
{
    error(std::string(g.name) + "=" + *g.value + ": " + refusal.describe(language()));
}

// Reads the one level that --level takes. An empty result means that the refusal has already been
// recorded, so the callers assign it to their optional field as it is and need no test of their
// own.
std::optional<grid::Level> OptionContext::level(const GivenOption& g)
{
    const grid::LevelRequest l = grid::levelRequested(*g.value);
    if (l.refusal) {
        refuse(g, l.refusal);
        return std::nullopt;
    }
    return l.level;
}

// Reads a list such as 1,3,6 from left to right: the name before the first comma is 1, rest
// becomes 3,6, and so on until a name has no comma after it. The order given is kept, as it is the
// order of the columns. An unknown level or one already in the list ends the reading with an
// error, and out then holds just the levels before it.
void OptionContext::levelList(const GivenOption& g, std::vector<grid::Level>& out)
{
    // A second --levels replaces the first list. Without this its levels would be added to the
    // earlier ones, and a level in both would be reported as a duplicate.
    out.clear();
    std::string_view rest = *g.value;
    for (;;) {
        const std::size_t comma = rest.find(',');
        // When there is no comma, comma is npos and substr takes the whole rest, so the last name
        // needs no case of its own.
        const std::string_view name = rest.substr(0, comma);
        // Two commas in a row, or one at the end, give an empty name, which goes through the same
        // lookup as any other. The search in out is linear, which is enough as no level can be in
        // it twice.
        const auto l = grid::levelOfKey(name);
        if (!l || std::find(out.begin(), out.end(), *l) != out.end()) {
            error(std::string(tr(language(),
                                 "レベルの並びは 1, 2, 5x, 2x, 3, 4, 5, 6 をコンマで区切って重ねずに書きます: ",
                                 "the list of levels is 1, 2, 5x, 2x, 3, 4, 5, 6 separated by commas, each once: ")) +
                  g.name + "=" + *g.value);
            return;
        }
        out.push_back(*l);
        // This test has to come before remove_prefix: with npos, comma + 1 wraps round to 0,
        // nothing would be removed, and the last name would be read again.
        if (comma == std::string_view::npos)
            return;
        rest.remove_prefix(comma + 1);
    }
}

// Shared by column numbers, threads, byte sizes and the distance. Zero gives no result, just like
// a text that is no number, so a caller for which 0 means something has to look for it first, as
// distance() and column() do. The 9 handed to readWhole bounds what is accepted; byteSize()
// multiplies the result, so a larger bound has to be weighed against that product too.
std::optional<std::size_t> positiveNumber(std::string_view s)
{
    const std::optional<std::uint64_t> v = readWhole(s, 9);
    if (!v || *v == 0)
        return std::nullopt;
    return static_cast<std::size_t>(*v);
}

// Only these two exact texts count. JA and ja_JP name no language here.
std::optional<Language> languageNamed(std::string_view s)
{
    if (s == "ja")
        return Language::Japanese;
    if (s == "en")
        return Language::English;
    return std::nullopt;
}

namespace {

using namespace command;
using C = OptionContext;
using G = GivenOption;

// A value chosen by one of its names; any other name is a bad value.
template <typename T>
struct Named {
    // Several entries may carry the same value, which is how a setting gets more than one name;
    // lineFormat() does this.
    std::string_view name;
    T value;
};

// Compares exactly, upper and lower case apart, and takes the first match. When nothing matches,
// out keeps its value and the error is recorded. N is deduced from the table, so an entry can be
// added without a count to update.
template <typename T, std::size_t N>
void choose(C& c, const G& g, const Named<T> (&names)[N], T& out)
{
    for (const Named<T>& n : names) {
        if (*g.value == n.name) {
            out = n.value;
            return;
        }
    }
    c.badValue(g);
}

// A size in bytes: digits with an optional K, M or G (binary multiples), from 1 byte to 1 TiB.
std::optional<std::uint64_t> byteSize(std::string_view s)
{
    // A unit of 1 also stands for "no suffix". 512K gives 512 * 1024 = 524288, and 64M gives
    // 67108864. The suffix may be in either case, and only the last character is looked at.
    std::uint64_t unit = 1;
    if (!s.empty()) {
        switch (s.back()) {
        case 'K':
        case 'k': unit = std::uint64_t{1} << 10; break;
        case 'M':
        case 'm': unit = std::uint64_t{1} << 20; break;
        case 'G':
        case 'g': unit = std::uint64_t{1} << 30; break;
        default: break;
        }
        // The suffix must go before the number is read, as positiveNumber gets only the digits.
        // Without a suffix the last character is itself a digit and has to stay.
        if (unit != 1)
            s.remove_suffix(1);
    }
    const auto v = positiveNumber(s);
    // The limit applies to the product, not to the number written: 1024G is exactly 2^40 and is
    // accepted, while 1025G is refused. v is tested first because it must not be read when empty.
    // The comparison is only right while the product fits in 64 bits, which rests on the bound
    // that positiveNumber sets.
    if (!v || *v * unit > (std::uint64_t{1} << 40))
        return std::nullopt;
    return *v * unit;
}

// Sets the separator of the input's fields, the same field that --tsv sets to a tab.
void delimiter(C& c, const G& g)
{
    const std::string& v = *g.value;
    // A tab can be written as the word, as a backslash followed by t, which a shell may hand over
    // unexpanded, or as the character itself. Otherwise it takes one visible ASCII character.
    // Space and control characters fall below the range. A character outside ASCII is longer than
    // one byte in UTF-8 and fails the size test, and a lone high byte fails one of the two
    // comparisons whether char is signed or not. The double quote is left out because it encloses
    // fields in CSV.
    if (v == "tab" || v == "\\t" || v == "\t")
        c.input().delimiter = '\t';
    else if (v.size() == 1 && v[0] > ' ' && v[0] < 0x7F && v[0] != '"')
        c.input().delimiter = v[0];
    else
        c.badValue(g);
}

// An empty inputEncoding stands for auto, so auto has to reset the field: it may hold the choice
// of an earlier --encoding. A name that is not known leaves the field as it was.
void encoding(C& c, const G& g)
{
    if (*g.value == "auto")
        c.input().inputEncoding.reset();
    else if (const auto e = encodingNamed(*g.value))
        c.input().inputEncoding = e;
    else
        c.badValue(g);
}

// Sets the format of convert's summary line. convertFormat() also calls this for the older use of
// --format.
void lineFormat(C& c, const G& g)
{
    // Each format has a name and a number: 1 is dd.mmss, 2 is dms and 3 is dd.dddd. The six names
    // are repeated in convertFormat(), which passes on only those it lists, so a new name has to
    // be added in both places if --format is to take it too.
    static constexpr Named<LineFormat> kNames[] = {
        {"dd.mmss", LineFormat::Packed},         {"1", LineFormat::Packed}, {"dms", LineFormat::Marked},
        {"2", LineFormat::Marked},               {"dd.dddd", LineFormat::DecimalDegrees},
        {"3", LineFormat::DecimalDegrees}};
    choose(c, g, kNames, c.cl.convert.settings.format);
}

// The output format; the summary line's formats, which --format named before it meant the
// output's, are still taken, with a pointer to their own option.
void convertFormat(C& c, const G& g)
{
    // With --format=dms the output format is left alone, the summary line becomes Marked, and a
    // warning points to --line-format=dms. The run goes on, as a warning does not touch the
    // action.
    const std::string& v = *g.value;
    if (v == "csv") {
        c.cl.convert.format = ConvertOutput::Csv;
    } else if (v == "geojson") {
        c.cl.convert.format = ConvertOutput::Geojson;
    } else if (v == "dms" || v == "dd.mmss" || v == "dd.dddd" || v == "1" || v == "2" || v == "3") {
        // The texts tested above are all in the table of lineFormat(), so this call finds its
        // value and records no error. The warning can therefore quote v as a usable --line-format.
        lineFormat(c, g);
        c.cl.warnings.push_back(std::string(tr(c.language(), "座標の一行表示は --line-format=", "the summary line's format is --line-format=")) + v +
                                std::string(tr(c.language(), " で指定します (--format は出力の形です)", "; --format is the output's format")));
    } else {
        c.badValue(g);
    }
}

// convert and count keep the choice with their input's encoding, which is the default; the
// commands without an input have one place for it.
void outputEncoding(C& c, const G& g)
{
    // The value is looked up before anything is stored, so a wrong one leaves an earlier choice
    // whole: encoding and byte order mark are set together or not at all.
    const auto e = outputEncodingNamed(*g.value);
    if (!e)
        return c.badValue(g);
    // The text is kept as typed whichever command it belongs to, while the parsed choice goes to
    // one of the two places below.
    c.outputEncodingGiven = *g.value;
    // The command must already be known when this option is applied, since the action decides
    // where the choice goes. For convert and count it goes into the input's options; for the
    // others into cl.outputEncoding, from which run() sets up the encoding output. After an
    // earlier error the action is Error and the second branch is taken.
    const CommandLine::Action a = c.cl.action;
    if (a == CommandLine::Action::Convert || a == CommandLine::Action::Count) {
        c.input().outputEncoding = e->encoding;
        c.input().outputBom = e->byteOrderMark;
    } else {
        c.cl.outputEncoding = *e;
    }
}

// Accepts 1 to 256; positiveNumber already turns 0 away. The upper bound is tested before the cast
// to unsigned, so nothing can be cut off. The row of --threads repeats the range in its values
// text, which has to change along with this number.
void threads(C& c, const G& g)
{
    if (const auto t = positiveNumber(*g.value); t && *t <= 256)
        c.cl.convert.threads = static_cast<unsigned>(*t);
    else
        c.badValue(g);
}

// The size is stored in bytes, so 64M arrives as 67108864. A wrong size leaves the default in
// place and records the error.
void maxRecord(C& c, const G& g)
{
    if (const auto b = byteSize(*g.value))
        c.input().maxRecord = *b;
    else
        c.badValue(g);
}

// Reads sizes just as --max-record does, but the limit belongs to cover's --geojson file and is
// kept with the options of the GIS commands.
void maxGeojson(C& c, const G& g)
{
    if (const auto b = byteSize(*g.value))
        c.cl.gis.maxGeojson = *b;
    else
        c.badValue(g);
}

// Writes the same field as --csv and --tsv of the cell command, so of several such options the one
// applied last decides.
void cellFormat(C& c, const G& g)
{
    static constexpr Named<CellOutput> kNames[] = {{"text", CellOutput::Text},
                                                   {"csv", CellOutput::Csv},
                                                   {"tsv", CellOutput::Tsv},
                                                   {"geojson", CellOutput::Geojson},
                                                   {"wkt", CellOutput::Wkt}};
    choose(c, g, kNames, c.cl.cell.output);
}

// For the commands that can write plain codes as well as geometry. dissolve has a --format row of
// its own further down, because it does not take codes.
void geometryFormat(C& c, const G& g)
{
    if (const auto f = geometryFormatNamed(*g.value))
        c.cl.gis.format = *f;
    else
        c.badValue(g);
}

// Splits the value at its commas into exactly four texts and checks that each is a decimal number.
// They are stored as text, not as double, so no digit is lost to rounding here. Neither their
// ranges nor the order of south and north and of west and east is looked at here.
void bbox(C& c, const G& g)
{
    const Language lang = c.language();
    std::array<std::string, 4> parts;
    std::size_t k = 0;
    std::string_view rest = *g.value;
    // k counts the commas passed. For 35.5,139.5,36,140 the loop breaks at the fourth text with k
    // = 3. With three numbers it breaks at k = 2. With five, a comma still follows the fourth, the
    // loop runs to its end and k is 4. So only k = 3 means four texts.
    for (; k < 4; ++k) {
        const std::size_t comma = rest.find(',');
        parts[k] = std::string(rest.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    if (k != 3 || rest.find(',') != std::string_view::npos)
        return c.error(std::string(tr(lang, "--bbox は 南,西,北,東 の四つの数です: ",
                                      "--bbox is four numbers SOUTH,WEST,NORTH,EAST: ")) +
                       *g.value);
    // All four are read before any is stored, so a bad number leaves the box unset or as it was.
    // The message quotes just the text at fault, which shows an empty one, as between two commas,
    // as a pair of quotes.
    for (const std::string& p : parts)
        if (!exact::readDecimal(p))
            return c.error(
                std::string(tr(lang, "--bbox の数が読めません: ", "--bbox has a number that cannot be read: ")) + "\"" +
                p + "\"");
    c.cl.gis.bbox = parts;
}

// Asks readWhole directly rather than positiveNumber, so 0 is let through here, and the bound on
// the number is wider, 18 instead of 9.
void maxCells(C& c, const G& g)
{
    if (const auto m = readWhole(*g.value, 18))
        c.cl.gis.maxCells = *m;
    else
        c.badValue(g);
}

// The choice is kept in the context, not in one command's options, because the row serves commands
// whose options live in different structures. The message names the accepted systems itself, so
// the row has no values text; a new system has to be added to this message and to both help texts.
void crs(C& c, const G& g)
{
    if (const auto named = geojsonCrsNamed(*g.value))
        c.crs = named;
    else
        c.error(std::string(tr(c.language(), "--crs は EPSG:6668、EPSG:4326、EPSG:4612、CRS84 のどれかです: ",
                               "--crs is one of EPSG:6668, EPSG:4326, EPSG:4612, CRS84, not ")) +
                *g.value);
}

// Sorts values into three kinds. 2 is stored. 0 and -3 are whole numbers, so they go on to the
// core's check, which says why a distance is not allowed. A text such as abc is no number and gets
// the general message.
void distance(C& c, const G& g)
{
    const std::string_view v = *g.value;
    // 0 and negative steps are the model's to refuse, in the words every surface uses.
    const bool negative = v.starts_with('-');
    // The bool serves as an offset: for -3 it is 1 and positiveNumber sees 3, for 3 it is 0 and
    // nothing is skipped. A plain 0 has to be caught first because positiveNumber rejects it. -0
    // is not caught and ends as a bad value.
    const std::optional<std::size_t> d = v == "0" ? std::optional<std::size_t>(0) : positiveNumber(v.substr(negative));
    if (!d)
        return c.badValue(g);
    // The cast to a signed type comes before the sign is applied; multiplying the unsigned number
    // by -1 would give a huge positive distance instead of -3.
    const auto steps = static_cast<std::int64_t>(*d) * (negative ? -1 : 1);
    if (const Refusal refusal = grid::checkNeighbourDistance(steps))
        return c.refuse(g, refusal);
    // Stored only after the check, so a distance set here is one that the core accepts.
    c.cl.gis.distance = steps;
}

// The row serves cell as well as the GIS commands, which keep their options apart. The form is
// written to both, so there is no need to ask which command is running; the copy in the other
// structure goes unread.
void twofoldForm(C& c, const G& g)
{
    const grid::TwofoldFormRequest request = grid::twofoldFormRequested(*g.value);
    if (request.refusal)
        return c.refuse(g, request.refusal);
    c.cl.cell.twofold = request.form;
    c.cl.gis.twofold = request.form;
}

// The names are the core's. The values text and the help in the row of --mode repeat them by hand
// and have to follow any change there.
void coverMode(C& c, const G& g)
{
    if (const std::optional<grid::CoverMode> mode = grid::coverModeNamed(*g.value))
        c.cl.gis.mode = *mode;
    else
        c.badValue(g);
}

// Only an empty key is refused. Any other text is taken as it is: a key that no feature has is not
// an error, and leaves the value of those cells empty.
void perFeature(C& c, const G& g)
{
    if (g.value->empty())
        return c.badValue(g);
    c.cl.gis.perFeature = *g.value;
}

// count has formats of its own, with no plain list of codes. An unknown name leaves the format as
// it was and records the error.
void countFormat(C& c, const G& g)
{
    static constexpr Named<CountOutput> kNames[] = {
        {"csv", CountOutput::Csv}, {"geojson", CountOutput::Geojson}, {"wkt", CountOutput::Wkt}};
    choose(c, g, kNames, c.cl.count.format);
}

// clang-format off
constexpr OptionRow kOptions[] = {
    // Reading the position: convert, and count for its input.
    {"--lat", {}, true, kConvert | kCount, [](C& c, const G& g) { c.input().latitude = c.column(g); },
     HelpPlace::ConvertPosition,
     "    --lat=列  --lon=列  --elv=列\n"
     "                         緯度・経度・標高の列: 1 からの番号か見出しの名前\n"
     "                         (既定は 1、2、標高なし)\n",
     "    --lat=COL  --lon=COL  --elv=COL\n"
     "                         the columns of latitude, longitude and elevation: a number from 1, or a\n"
     "                         name in the header (defaults: 1, 2 and no elevation)\n"},
    {"--lon", {}, true, kConvert | kCount, [](C& c, const G& g) { c.input().longitude = c.column(g); },
     HelpPlace::None, {}, {}}, // on the line of --lat
    {"--elv", {}, true, kConvert, [](C& c, const G& g) { c.cl.convert.elevation = c.column(g); },
     HelpPlace::None, {}, {}}, // on the line of --lat
    {"--header", "-H", false, kConvert | kCount, [](C& c, const G&) { c.input().header = true; },
     HelpPlace::ConvertPosition,
     "    -H, --header         各ファイルの最初のレコードは見出し: 新しい列の名前を加えて一度だけ\n"
     "                         書きます。列を名前で選ぶとこの指定も付きます\n",
     "    -H, --header         the first record of each file is a header; it is written once, with the\n"
     "                         names of the new columns. Choosing a column by name implies this\n"},
    {"--tsv", {}, false, kConvert | kCount, [](C& c, const G&) { c.input().delimiter = '\t'; },
     HelpPlace::ConvertPosition,
     "    --tsv                タブ区切り (ほかの一文字は --delimiter=文字)\n",
     "    --tsv                tab-separated records (--delimiter=C for any other single character)\n"},
    {"--delimiter", {}, true, kConvert | kCount, delimiter, HelpPlace::None, {}, {}}, // on the line of --tsv
    {"--encoding", {}, true, kConvert | kCount, encoding, HelpPlace::ConvertPosition,
     "    --encoding=auto|utf-8|cp932\n"
     "                         入力の文字コード。auto (既定) は、BOM で始まるか最初に読んだ部分\n"
     "                         (1 MB まで) が正しい UTF-8 なら UTF-8、そうでなければ Shift_JIS\n"
     "                         (CP932、日本語の表計算ソフトが CSV を保存する形)。UTF-16 は\n"
     "                         読めません。小数点はつねに \".\"\n",
     "    --encoding=auto|utf-8|cp932\n"
     "                         the input's encoding. auto (the default) takes UTF-8 when the input\n"
     "                         begins with a byte order mark or what is read first (up to a megabyte)\n"
     "                         is valid UTF-8, and Shift_JIS otherwise (CP932, as Japanese spreadsheets\n"
     "                         save CSV). UTF-16 is not read. The decimal separator is always \".\"\n",
     "auto, utf-8, cp932"},
    {"--decimal", "-d", false, kConvert | kCount, [](C& c, const G&) { c.input().settings.decimal = true; },
     HelpPlace::ConvertPosition,
     "    -d, --decimal        --window-texts とともに: 位置を画面のキー入力の書き方でなく、既定と\n"
     "                         同じく度の小数と記号付きの度分秒で読みます。北緯・東経の欄は南西向きに\n"
     "                         百分の一秒へ切り捨てて表示します。ほかのときは何も変えません\n",
     "    -d, --decimal        with --window-texts: read the position as the default does (decimal\n"
     "                         degrees, degrees-minutes-seconds by their marks) instead of the\n"
     "                         window's keyboard notation; the boxes show it cut to hundredths of a\n"
     "                         second toward the south-west. Otherwise it changes nothing\n"},

    // Codes.
    {"--levels", {}, true, kConvert, [](C& c, const G& g) { c.levelList(g, c.cl.convert.levels); },
     HelpPlace::ConvertCodes,
     "    --levels=レベル,...  六つのコードの列の代わりに、並べたレベルのコードの列をその順に\n"
     "                         書きます (レベルは下の「レベル」を参照)。\n"
     "                         例: meshcode convert -H --levels=1,3,6 gps.csv\n",
     "    --levels=LEVEL,...   instead of the six code columns, the codes of the listed levels in that\n"
     "                         order (see Levels below).\n"
     "                         Example: meshcode convert -H --levels=1,3,6 gps.csv\n"},
    {"--position-texts", {}, false, kConvert, [](C& c, const G&) { c.positionTexts = true; },
     HelpPlace::ConvertCodes,
     "    --position-texts     コードの前に北緯・東経・標高・座標の 4 列 (画面の欄の表示形) も書く\n",
     "    --position-texts     also write 北緯, 東経, 標高 and 座標 (the window's boxes and summary\n"
     "                         line for the position) before the codes\n"},
    {"--extension", {}, false, kConvert,
     [](C& c, const G&) {
         // The setting alone cannot tell a default from a choice, so extensionChosen records that
         // one was made. --no-extension sets the same mark; a further option that touches the
         // extension would have to do so too.
         c.cl.convert.settings.extension = true;
         c.extensionChosen = true;
     },
     HelpPlace::ConvertCodes,
     "    --extension          コードの後ろに \".\" と標高コード 2 桁を付ける (拡張区画)\n",
     "    --extension          \".\" and the two-digit elevation code after the codes (the extension)\n"},
    {"--jis", {}, false, kConvert, [](C& c, const G&) { c.cl.convert.settings.jis = true; },
     HelpPlace::ConvertCodes,
     "    --jis                既定のとおり (以前のコマンド行のために残してあります)\n",
     "    --jis                the default (kept for command lines written before it was)\n"},

    // The windows' texts.
    {"--window-texts", {}, false, kConvert, [](C& c, const G&) { c.cl.convert.windowTexts = true; },
     HelpPlace::ConvertWindow,
     "    --window-texts       画面の文字列とコードを一字一句そのまま: 位置を画面のキー入力の書き方\n"
     "                         で［キーボード］ボタンと同じに読み (dd°mm'ss.ss\"、度の後に記号を\n"
     "                         置いた dd.mmss の 37°1225。経度の度は 3 桁)、北緯・東経・標高・\n"
     "                         座標と六つのコードの 10 列を加えます。コードは画面の倍精度の計算の\n"
     "                         もので、境界線ちょうどの点の一部が南または西の区画に入り、2倍地域\n"
     "                         メッシュは行と列を 0〜4 で書きます (553963225)\n",
     "    --window-texts       the windows' texts and codes, text for text: the position is read in\n"
     "                         the window's keyboard notation as its keyboard button reads it\n"
     "                         (dd°mm'ss.ss\", or dd.mmss with a mark after the degrees as in\n"
     "                         37°1225; three-digit degrees of longitude), and ten columns are added:\n"
     "                         北緯, 東経, 標高, 座標 and the six codes. The codes are the windows':\n"
     "                         their double arithmetic puts some points exactly on an edge into the\n"
     "                         cell south or west of it, and their 2x code writes the row and column\n"
     "                         as 0 to 4 (553963225)\n"},
    {"--line-format", {}, true, kConvert, lineFormat, HelpPlace::ConvertWindow,
     "    --line-format=dms|dd.mmss|dd.dddd\n"
     "                         座標の一行表示: 37°12'25\",139°25'51\" (dms、既定)、\n"
     "                         37.1225,139.2551 (dd.mmss)、37.2071,139.4308 (dd.dddd)\n",
     "    --line-format=dms|dd.mmss|dd.dddd\n"
     "                         the summary line: 37°12'25\",139°25'51\" (dms, the default),\n"
     "                         37.1225,139.2551 (dd.mmss) or 37.2071,139.4308 (dd.dddd)\n",
     "dms, dd.mmss, dd.dddd"},
    {"--no-line-elevation", {}, false, kConvert, [](C& c, const G&) { c.cl.convert.settings.lineElevation = false; },
     HelpPlace::ConvertWindow,
     "    --no-line-elevation  座標の行の最後に標高を付けない (「標高」のチェックを外す)\n",
     "    --no-line-elevation  no elevation at the end of the summary line (標高 unticked)\n"},
    {"--line-elevation", {}, false, kConvert, [](C& c, const G&) { c.cl.convert.settings.lineElevation = true; },
     HelpPlace::None, {}, {}}, // the default
    {"--no-extension", {}, false, kConvert,
     [](C& c, const G&) {
         // Switching the extension off is as much a choice as switching it on, hence the same mark
         // as with --extension. Of the two options, the one applied last decides the setting.
         c.cl.convert.settings.extension = false;
         c.extensionChosen = true;
     },
     HelpPlace::ConvertWindow,
     "    --no-extension       コードの後ろに \".\" と標高コード 2 桁を付けない (「拡張区画」を外す)\n",
     "    --no-extension       no \".\" and two-digit elevation code after the codes (拡張区画 unticked)\n"},
    {"--tokyo", {}, false, kConvert, [](C& c, const G&) { c.cl.convert.settings.tokyo = true; },
     HelpPlace::ConvertWindow,
     "    --tokyo              日本測地系 (旧東京測地系) の位置: 拡張区画の最後に \"N\" (55396344.11N)\n",
     "    --tokyo              positions in the Tokyo datum: the extension ends in \"N\" (55396344.11N)\n"},

    // Output.
    {"--format", {}, true, kConvert, convertFormat, HelpPlace::ConvertOutput,
     "    --format=csv|geojson CSV (既定、入力と同じ区切り文字)、または GeoJSON の FeatureCollection\n"
     "                         (正しいレコードごとに点の Feature。入力の列を properties にし、列の\n"
     "                         値がすべて数なら数として書き、コードを加えます)\n",
     "    --format=csv|geojson CSV (the default, with the input's delimiter), or a GeoJSON\n"
     "                         FeatureCollection: a point Feature per good record, the input's columns\n"
     "                         among its properties (as numbers where the whole column is numeric),\n"
     "                         and the codes\n",
     "csv, geojson"},
    {"--output", "-o", true, kConvert | kCount, [](C& c, const G& g) { c.input().output = *g.value; },
     HelpPlace::ConvertOutput,
     "    -o, --output=ファイル  標準出力の代わりにファイルへ書く。隣の一時ファイルに書き、終わって\n"
     "                         から置き換えるので、中断や失敗のときファイルは元のままです。入力と\n"
     "                         同じファイルは (別名・リンクでも) 書く前に断ります\n",
     "    -o, --output=FILE    write to FILE instead of standard output. The run writes a temporary\n"
     "                         file beside it and puts it in FILE's place at the end, so an interrupted\n"
     "                         or failed run leaves FILE as it was; a FILE that is one of the inputs\n"
     "                         (under any name or link) is refused before anything is written\n"},
    {"--output-encoding", {}, true, kConvert | kCount, outputEncoding, HelpPlace::ConvertOutput,
     "    --output-encoding=utf-8|utf-8-bom|cp932\n"
     "                         既定は (最初の) 入力と同じ。入力に BOM があれば BOM も付けます。\n"
     "                         Shift_JIS (cp932) の CSV は GDAL や QGIS では列の名前が文字化け\n"
     "                         します。それらで開くファイルには --output-encoding=utf-8 を指定します\n",
     "    --output-encoding=utf-8|utf-8-bom|cp932\n"
     "                         default: that of the (first) input, with a byte order mark when it has one.\n"
     "                         GDAL and QGIS show the field names of a Shift_JIS (cp932) CSV garbled:\n"
     "                         give --output-encoding=utf-8 for a file they are to read\n",
     "utf-8, utf-8-bom, cp932"},
    {"--rejects", {}, true, kConvert | kCount, [](C& c, const G& g) { c.input().rejects = *g.value; },
     HelpPlace::ConvertOutput,
     "    --rejects=ファイル   不正なレコードを入力のとおり一バイトも変えずに (-H なら見出しも) 書く。\n"
     "                         直してもう一度読ませられます\n",
     "    --rejects=FILE       write the bad records byte for byte as they came (after the header with\n"
     "                         -H), to be mended and run again\n"},
    {"--quiet", "-q", false, kConvert | kCount, [](C& c, const G&) { c.input().quiet = true; },
     HelpPlace::ConvertOutput,
     "    -q, --quiet          不正なレコードのメッセージも最後の集計の行も出さない (終了コードは同じ)\n",
     "    -q, --quiet          no message for bad records and no summary line (the same exit status)\n"},
    {"--threads", {}, true, kConvert, threads, HelpPlace::ConvertOutput,
     "    --threads=N          変換するスレッドの数 (既定はプロセッサの数)\n",
     "    --threads=N          conversion threads (default: one per processor)\n",
     "1-256"},
    {"--max-record", {}, true, kConvert | kCount, maxRecord, HelpPlace::ConvertOutput,
     "    --max-record=サイズ  1 レコードの長さの上限 (既定 64M。K、M、G を付けられます)。超えると\n"
     "                         そこで止めます (改行のない入力が全メモリを使わないように)\n",
     "    --max-record=SIZE    the longest record read (default 64M; K, M and G may follow the\n"
     "                         number); a longer one ends the run, so that input without line ends\n"
     "                         cannot take all memory\n",
     "1-1T (512K, 64M, 2G)"},
    {"--progress", {}, false, kConvert, [](C& c, const G&) { c.cl.convert.progress = true; },
     HelpPlace::ConvertOutput,
     "    --progress, --no-progress\n"
     "                         標準エラーに進み具合を表示する (既定は端末のとき)\n",
     "    --progress, --no-progress\n"
     "                         a progress line on standard error (default: when that is a terminal)\n"},
    {"--no-progress", {}, false, kConvert, [](C& c, const G&) { c.cl.convert.progress = false; },
     HelpPlace::None, {}, {}}, // on the line of --progress

    // cell.
    {"--jis", {}, false, kCell, [](C& c, const G&) { c.cl.cell.twofold = grid::TwofoldForm::EvenDigits; },
     HelpPlace::Cell,
     "    --jis                既定のとおり (以前のコマンド行のために残してあります)\n",
     "    --jis                the default (kept for command lines written before it was)\n"},
    {"--twofold-form", {}, true, kCell | kRelatives | kSets | kDistance | kOutlines, twofoldForm, HelpPlace::Cell,
     "    --twofold-form=FORM  2倍地域メッシュのコードの読み方: standard (既定、標準の偶数の数字\n"
     "                         553963445) か row-column (ウィンドウの行と列 0〜4、553963225)。\n"
     "                         geojson・wkt が書くコードはいつも標準の形です\n",
     "    --twofold-form=FORM  how 2x codes are read: standard (the default, the standard's even\n"
     "                         digits, 553963445) or row-column (the windows' row and column, 0 to\n"
     "                         4, 553963225); the codes geojson and wkt write are the standard's\n",
     "standard, row-column"},
    {"--area", {}, false, kCell, [](C& c, const G&) { c.cl.cell.area = true; }, HelpPlace::Cell,
     "    --area               区画の面積 (km²、小数 6 桁) も書く: GRS80 楕円体上で、東西の辺を\n"
     "                         航程線 (緯線) として GeographicLib で求めます。csv・tsv では最後の列\n"
     "                         面積(km²)、geojson では属性 area_km2\n",
     "    --area               also the cell's area (km², six decimals) on the GRS80 ellipsoid, by\n"
     "                         GeographicLib with its north and south edges as rhumb lines (parallels):\n"
     "                         a last column 面積(km²) in csv and tsv, a property area_km2 in geojson\n"},
    {"--csv", {}, false, kCell, [](C& c, const G&) { c.cl.cell.output = CellOutput::Csv; },
     HelpPlace::Cell,
     "    --csv, --tsv         表計算ソフト向けに、見出しと一コード一行で出力する\n",
     "    --csv, --tsv         one row per code under a header, for spreadsheets\n"},
    {"--tsv", {}, false, kCell, [](C& c, const G&) { c.cl.cell.output = CellOutput::Tsv; },
     HelpPlace::None, {}, {}}, // on the line of --csv
    {"--format", {}, true, kCell, cellFormat, HelpPlace::Cell,
     "    --format=geojson|wkt GIS 向けに区画の多角形を書く (下の「GIS の出力」)。拡張区画は\n"
     "                         読み飛ばします\n",
     "    --format=geojson|wkt the cells as polygons for GIS programs (see GIS output below); an\n"
     "                         extension is read and left out\n",
     "text, csv, tsv, geojson, wkt"},

    // cover, parent, children, neighbours.
    {"--level", {}, true, kCover | kParent | kChildren | kUncompact, [](C& c, const G& g) { c.cl.gis.level = c.level(g); },
     HelpPlace::Cover,
     "    --level=レベル       区画のレベル (必須)\n",
     "    --level=LEVEL        the level of the cells (required)\n"},
    {"--bbox", {}, true, kCover, bbox, HelpPlace::Cover,
     "    --bbox=南,西,北,東   度の小数の四つの数 (例 35.5,139.5,36,140)\n",
     "    --bbox=SOUTH,WEST,NORTH,EAST\n"
     "                         four numbers in decimal degrees (e.g. 35.5,139.5,36,140)\n"},
    {"--geojson", {}, true, kCover, [](C& c, const G& g) { c.cl.gis.geojson = *g.value; },
     HelpPlace::Cover,
     "    --geojson=ファイル   GeoJSON の Polygon か MultiPolygon (穴があってもよい)。Feature や\n"
     "                         FeatureCollection の中にあっても読みます\n",
     "    --geojson=FILE       a GeoJSON Polygon or MultiPolygon, holes allowed, also inside a\n"
     "                         Feature or FeatureCollection\n"},
    {"--max-geojson", {}, true, kCover, maxGeojson, HelpPlace::Cover,
     "    --max-geojson=サイズ --geojson のファイルの大きさの上限 (既定 256M。K、M、G を付けられ\n"
     "                         ます)。超えると何も書かずに終わります (終わりのない入力が全メモリを\n"
     "                         使わないように)\n",
     "    --max-geojson=SIZE   the largest --geojson file read (default 256M; K, M and G may follow\n"
     "                         the number); a larger one ends the run with nothing written, so that\n"
     "                         an endless input cannot take all memory\n",
     "1-1T (512K, 256M, 2G)"},
    {"--mode", {}, true, kCover, coverMode, HelpPlace::Cover,
     "    --mode=overlap|centre|inside\n"
     "                         overlap (既定) は範囲と面積を少しでも共有する区画、centre は中心が\n"
     "                         範囲の中にある区画 (接する範囲どうしで区画を一つずつ分け合います。\n"
     "                         中心が境界線上なら、そのすぐ東 (東西の境界線ならすぐ北) の点と同じに\n"
     "                         扱います)、inside は全体が範囲の中にある区画\n",
     "    --mode=overlap|centre|inside\n"
     "                         overlap (the default): cells sharing more than zero area with the\n"
     "                         region; centre: cells whose centre lies in it, so that regions that\n"
     "                         meet share out the cells, each to one (a centre on the boundary counts\n"
     "                         as the point just east of it, or just north on an east-west boundary);\n"
     "                         inside: cells wholly in it\n",
     "overlap, centre, center, inside"},
    {"--per-feature", {}, true, kCover, perFeature, HelpPlace::Cover,
     "    --per-feature=キー   --geojson の地物ごとに別々に区画を求め、区画ごとにその地物のキーの値を\n"
     "                         添えて書く (キーは地物の id か properties の名前)。codes では見出し\n"
     "                         付きの CSV code,キー、geojson では属性、wkt では列。キーのない地物は\n"
     "                         空 (null)。地物の順に、地物の中はコードの順です\n",
     "    --per-feature=KEY    cover each feature of --geojson on its own and write each cell with\n"
     "                         the value of KEY of its feature (id, or the name of a property): CSV\n"
     "                         code,KEY under a header in the codes format, a property in geojson, a\n"
     "                         column in wkt; empty (null) when the feature has no KEY. Feature by\n"
     "                         feature, in code order within each\n"},
    {"--distance", {}, true, kNeighbours, distance, HelpPlace::Relatives,
     "    --distance=K         neighbours: K 歩以内のすべての区画 (区画を中心とする (2K+1)² の\n"
     "                         正方形から区画そのものを除いたもの。既定 1)\n",
     "    --distance=K         neighbours: every cell within K steps, the square of (2K+1)² cells\n"
     "                         around the cell less the cell itself (default 1)\n"},
    {"--ring", {}, false, kNeighbours, [](C& c, const G&) { c.cl.gis.ring = true; }, HelpPlace::Relatives,
     "    --ring               neighbours: ちょうど K 歩の区画だけ (正方形の縁)\n",
     "    --ring               neighbours: only the cells exactly K steps away (the square's border)\n"},
    {"--format", {}, true, kOutlines,
     [](C& c, const G& g) {
         // Written out here instead of using geometryFormat(), which also knows codes: dissolve
         // writes polygons, so codes has to be a bad value for it. The field set is the one that
         // the other GIS commands use.
         if (*g.value == "geojson")
             c.cl.gis.format = GeometryFormat::Geojson;
         else if (*g.value == "wkt")
             c.cl.gis.format = GeometryFormat::Wkt;
         else
             c.badValue(g);
     },
     HelpPlace::Relatives,
     "    --format=geojson|wkt dissolve: GeoJSON の FeatureCollection (既定、多角形ごとに Feature)、\n"
     "                         または見出し polygon,wkt の下に一行に番号と POLYGON の CSV\n",
     "    --format=geojson|wkt dissolve: a GeoJSON FeatureCollection (the default, a Feature per\n"
     "                         polygon), or CSV with a number and a POLYGON a line under the header\n"
     "                         polygon,wkt\n",
     "geojson, wkt"},
    {"--max-cells", {}, true, kCover | kNeighbours | kUncompact | kOutlines, maxCells, HelpPlace::Cover,
     "    --max-cells=N        区画がこの数を超えるときは何も書かずに終わる (既定 10000000。\n"
     "                         neighbours ではコード一つの周りの区画の数、uncompact では書く区画の数、\n"
     "                         dissolve では最も細かい区画に分けた数)\n",
     "    --max-cells=N        write nothing and stop when there are more cells (default 10000000;\n"
     "                         for neighbours, the cells around one code; for uncompact, the cells\n"
     "                         written; for dissolve, the cells once split to the finest size given)\n"},
    {"--format", {}, true, kCover | kRelatives | kSets, geometryFormat, HelpPlace::Cover,
     "    --format=codes|geojson|wkt\n"
     "                         一行一コード (既定)、または GIS の出力\n",
     "    --format=codes|geojson|wkt\n"
     "                         one code a line (the default), or GIS output\n",
     "codes, geojson, wkt"},
    {"--output", "-o", true, kCover | kRelatives | kSets | kDistance | kOutlines, [](C& c, const G& g) { c.cl.gis.output = *g.value; },
     HelpPlace::Cover,
     "    -o, --output=ファイル  標準出力の代わりにファイルへ書く\n",
     "    -o, --output=FILE    write to FILE instead of standard output\n"},
    {"--crs", {}, true, kConvert | kCell | kCover | kRelatives | kSets | kOutlines | kCount, crs, HelpPlace::Cover,
     "    --crs=EPSG:6668|EPSG:4326|EPSG:4612|CRS84\n"
     "                         GeoJSON に GDAL や QGIS が読む crs を書く (convert、cell、count でも。\n"
     "                         座標は変わりません)。既定は書かず、RFC 7946 の経度・緯度です\n",
     "    --crs=EPSG:6668|EPSG:4326|EPSG:4612|CRS84\n"
     "                         write the crs member that GDAL and QGIS read into the GeoJSON (convert,\n"
     "                         cell and count too; the coordinates stay as they are). None by\n"
     "                         default: RFC 7946's longitude and latitude\n"},

    // count.
    {"--level", {}, true, kCount, [](C& c, const G& g) { c.countLevel = c.level(g); }, HelpPlace::Count,
     
     "    --level=レベル       区画のレベル (必須)\n",
     "    --level=LEVEL        the level of the cells (required)\n"},
    {"--sum", {}, true, kCount, [](C& c, const G& g) { c.cl.count.sums.push_back(c.column(g)); }, HelpPlace::Count,
     
     "    --sum=列             数の列の区画ごとの合計 (何度でも指定できます)。十進の値そのものを\n"
     "                         足すので丸めはありません。桁区切りのコンマ (1,327) と全角の数字も\n"
     "                         読みます。空や数でない値はその合計にだけ入れず (点は数えます)、\n"
     "                         区画の値がどれもそうなら合計は空 (GeoJSON では null)。入れなかった\n"
     "                         値の数は、列ごとに最後に標準エラーへ一行で出ます\n",
     "    --sum=COL            the sum of a numeric column per cell (repeatable), added exactly\n"
     "                         from the decimal text; thousands separators (1,327) and full-width\n"
     "                         digits are read. A value that is blank or no number is left out of its\n"
     "                         sum alone (the point is counted); a sum with no value in a cell is empty\n"
     "                         (null in GeoJSON). How many were left out comes at the end on standard\n"
     "                         error, one line per column\n"},
    {"--format", {}, true, kCount, countFormat, HelpPlace::Count,
     "    --format=csv|geojson|wkt\n"
     "                         CSV (既定)、GeoJSON の FeatureCollection (count と合計は\n"
     "                         properties)、または最後の列に WKT の多角形を加えた CSV\n",
     "    --format=csv|geojson|wkt\n"
     "                         CSV (the default), a GeoJSON FeatureCollection (count and sums among\n"
     "                         the properties), or CSV with a WKT polygon in a last column\n",
     "csv, geojson, wkt"},

    // Every command. The language itself is read before any option (see the parser).
    {"--lang", {}, true, kAll,
     [](C& c, const G& g) {
         // This only checks the value and stores nothing, so that a wrong language is reported
         // like any other bad value. The check uses languageNamed(), so a language added there is
         // accepted here at once, but the values text of this row has to be extended by hand.
         if (!languageNamed(*g.value))
             c.badValue(g);
     },
     HelpPlace::Other,
     "    --lang=ja|en         メッセージの言語 (既定は LC_ALL、LC_MESSAGES、LANG から)\n",
     "    --lang=ja|en         the language of messages (default: from LC_ALL, LC_MESSAGES or LANG;\n"
     "                         Japanese when it begins with \"ja\")\n",
     "ja, en"},
    {"--output-encoding", {}, true, kCell | kCover | kRelatives | kSets | kOutlines, outputEncoding, HelpPlace::Other,
     "    --output-encoding=utf-8|utf-8-bom|cp932\n"
     "                         cell、cover、parent、children、neighbours の出力の文字コード (既定は\n"
     "                         UTF-8)。convert と count は上の「出力」のとおり。GeoJSON はどの\n"
     "                         コマンドでもつねに BOM なしの UTF-8 (RFC 7946) なので、utf-8-bom と\n"
     "                         cp932 は --format=geojson とともには指定できません\n",
     "    --output-encoding=utf-8|utf-8-bom|cp932\n"
     "                         the encoding of what cell, cover, parent, children and neighbours write\n"
     "                         (default UTF-8); for convert and count see Output above. GeoJSON is\n"
     "                         always UTF-8 without a byte order mark (RFC 7946), in every command, so\n"
     "                         utf-8-bom and cp932 cannot go with --format=geojson\n",
     "utf-8, utf-8-bom, cp932"},
};
// clang-format on

} // namespace

// The array lasts as long as the program, so the span and pointers to its rows stay valid. A name
// alone does not identify a row: --format, --output, --level, --tsv, --jis and --output-encoding
// each have more than one, with different sets of commands, so a lookup has to match the command
// as well. When a row is added for a name already present, its commands must not overlap those of
// the other rows. Rows with HelpPlace::None carry no help text of their own; they are described on
// another row or set a default.
std::span<const OptionRow> optionTable()
{
    return kOptions;
}

} // namespace mesh::cli
