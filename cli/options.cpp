// The command line of `meshcode`.
#include "options.h"

#include "io.h"

#include <algorithm>
#include <functional>
#include <map>

namespace mesh::cli {

namespace {

std::optional<std::size_t> positiveNumber(std::string_view s)
{
    if (s.empty() || s.size() > 9)
        return std::nullopt;
    std::size_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<std::size_t>(c - '0');
    }
    return v == 0 ? std::nullopt : std::optional<std::size_t>(v);
}

// A size in bytes: digits with an optional K, M or G (binary multiples), from 1 byte to 1 TiB.
std::optional<std::uint64_t> byteSize(std::string_view s)
{
    std::uint64_t unit = 1;
    if (!s.empty()) {
        switch (s.back()) {
        case 'K': case 'k': unit = std::uint64_t{1} << 10; break;
        case 'M': case 'm': unit = std::uint64_t{1} << 20; break;
        case 'G': case 'g': unit = std::uint64_t{1} << 30; break;
        default: break;
        }
        if (unit != 1)
            s.remove_suffix(1);
    }
    const auto v = positiveNumber(s);
    if (!v || *v * unit > (std::uint64_t{1} << 40))
        return std::nullopt;
    return *v * unit;
}

std::optional<Language> languageNamed(std::string_view s)
{
    if (s == "ja")
        return Language::Japanese;
    if (s == "en")
        return Language::English;
    return std::nullopt;
}

// One option as given: its name (with the dashes) and its value after "=" or in the next argument.
struct Given {
    std::string name;
    std::optional<std::string> value;
};

class Parser {
public:
    Parser(const std::vector<std::string>& args, CommandLine& cl) : args_(args), cl_(cl) {}

    void run()
    {
        // The language first, so that every message that follows is in it.
        for (const std::string& a : args_) {
            for (const std::string_view prefix : {"--lang=", "--help="}) {
                if (a.rfind(prefix, 0) == 0) {
                    if (const auto l = languageNamed(std::string_view(a).substr(prefix.size())))
                        cl_.language = *l;
                }
            }
        }
        for (const std::string& a : args_) {
            if (a == "--")
                break;
            if (a == "--help" || a == "-h" || a.rfind("--help=", 0) == 0) {
                if (a.rfind("--help=", 0) == 0 && !languageNamed(std::string_view(a).substr(7)))
                    return error(tr(lang(), "--help の言語は ja か en です", "--help takes ja or en"));
                cl_.action = CommandLine::Action::Help;
                return;
            }
            if (a == "--version") {
                cl_.action = CommandLine::Action::Version;
                return;
            }
        }
        if (args_.empty()) {
            cl_.action = CommandLine::Action::Help;
            return;
        }
        const std::string& command = args_[0];
        if (command == "convert") {
            cl_.action = CommandLine::Action::Convert;
            parseConvert();
        } else if (command == "cell") {
            cl_.action = CommandLine::Action::Cell;
            parseCell();
        } else if (command == "cover") {
            cl_.action = CommandLine::Action::Cover;
            parseGis();
        } else if (command == "parent") {
            cl_.action = CommandLine::Action::Parent;
            parseGis();
        } else if (command == "children") {
            cl_.action = CommandLine::Action::Children;
            parseGis();
        } else if (command == "neighbours" || command == "neighbors") {
            cl_.action = CommandLine::Action::Neighbours;
            parseGis();
        } else if (command == "count") {
            cl_.action = CommandLine::Action::Count;
            parseCount();
        } else {
            error(std::string(tr(lang(),
                                 "コマンドは convert、cell、cover、parent、children、neighbours、count のどれかです: ",
                                 "the command is convert, cell, cover, parent, children, neighbours or count, not ")) +
                  command);
        }
    }

private:
    Language lang() const { return cl_.language; }

    void error(std::string_view message)
    {
        if (cl_.action == CommandLine::Action::Error)
            return;
        cl_.action = CommandLine::Action::Error;
        cl_.error = std::string(message);
    }

    // Walks the arguments after the command; handler returns false for an unknown option.
    void walk(const std::map<std::string, bool>& takesValue, const std::function<void(const Given&)>& option,
              const std::function<void(const std::string&)>& operand)
    {
        bool operandsOnly = false;
        for (std::size_t i = 1; i < args_.size(); ++i) {
            const std::string& a = args_[i];
            if (operandsOnly || a == "-" || a.empty() || a[0] != '-') {
                operand(a);
                continue;
            }
            if (a == "--") {
                operandsOnly = true;
                continue;
            }
            Given g;
            const std::size_t eq = a.find('=');
            g.name = a.substr(0, eq);
            if (eq != std::string::npos)
                g.value = a.substr(eq + 1);
            const auto known = takesValue.find(g.name);
            if (known == takesValue.end()) {
                error(std::string(tr(lang(), "知らないオプションです: ", "unknown option: ")) + g.name);
                return;
            }
            if (known->second && !g.value) {
                if (i + 1 >= args_.size()) {
                    error(std::string(tr(lang(), "値がありません: ", "missing value for ")) + g.name);
                    return;
                }
                g.value = args_[++i];
            } else if (!known->second && g.value) {
                error(std::string(tr(lang(), "値をとらないオプションです: ", "takes no value: ")) + g.name);
                return;
            }
            option(g);
            if (cl_.action == CommandLine::Action::Error)
                return;
        }
    }

    void badValue(const Given& g)
    {
        error(std::string(tr(lang(), "値が正しくありません: ", "bad value: ")) + g.name + "=" + g.value.value_or(""));
    }

    Column column(const Given& g)
    {
        Column c;
        if (const auto n = positiveNumber(*g.value))
            c.number = *n;
        else if (!g.value->empty())
            c.name = *g.value;
        else
            badValue(g);
        return c;
    }

    void parseConvert()
    {
        ConvertOptions& o = cl_.convert;
        bool extensionChosen = false;
        const std::map<std::string, bool> takesValue = {
            {"--decimal", false}, {"-d", false}, {"--jis", false}, {"--lat", true}, {"--lon", true},
            {"--elv", true}, {"--header", false}, {"-H", false}, {"--format", true},
            {"--line-elevation", false}, {"--no-line-elevation", false}, {"--extension", false},
            {"--no-extension", false}, {"--tokyo", false}, {"--tsv", false}, {"--delimiter", true},
            {"--encoding", true}, {"--output-encoding", true}, {"--output", true}, {"-o", true},
            {"--threads", true}, {"--progress", false}, {"--no-progress", false}, {"--lang", true},
            {"--max-record", true},
            {"--levels", true},
        };
        walk(
            takesValue,
            [&](const Given& g) {
                const std::string& n = g.name;
                if (n == "--decimal" || n == "-d") {
                    o.settings.decimal = true;
                } else if (n == "--jis") {
                    o.settings.jis = true;
                } else if (n == "--lat") {
                    o.latitude = column(g);
                } else if (n == "--lon") {
                    o.longitude = column(g);
                } else if (n == "--elv") {
                    o.elevation = column(g);
                } else if (n == "--header" || n == "-H") {
                    o.header = true;
                } else if (n == "--format") {
                    const std::string& v = *g.value;
                    if (v == "dd.mmss" || v == "1")
                        o.settings.format = LineFormat::Packed;
                    else if (v == "dms" || v == "2")
                        o.settings.format = LineFormat::Marked;
                    else if (v == "dd.dddd" || v == "3")
                        o.settings.format = LineFormat::DecimalDegrees;
                    else
                        badValue(g);
                } else if (n == "--line-elevation" || n == "--no-line-elevation") {
                    o.settings.lineElevation = n == "--line-elevation";
                } else if (n == "--extension" || n == "--no-extension") {
                    o.settings.extension = n == "--extension";
                    extensionChosen = true;
                } else if (n == "--tokyo") {
                    o.settings.tokyo = true;
                } else if (n == "--tsv") {
                    o.delimiter = '\t';
                } else if (n == "--delimiter") {
                    const std::string& v = *g.value;
                    if (v == "tab" || v == "\\t")
                        o.delimiter = '\t';
                    else if (v.size() == 1 && v[0] > ' ' && v[0] < 0x7F && v[0] != '"')
                        o.delimiter = v[0];
                    else if (v == "\t")
                        o.delimiter = '\t';
                    else
                        badValue(g);
                } else if (n == "--encoding") {
                    if (*g.value == "auto")
                        o.inputEncoding.reset();
                    else if (const auto e = encodingNamed(*g.value))
                        o.inputEncoding = e;
                    else
                        badValue(g);
                } else if (n == "--output-encoding") {
                    if (*g.value == "utf-8-bom" || *g.value == "utf8-bom") {
                        o.outputEncoding = Encoding::Utf8;
                        o.outputBom = true;
                    } else if (const auto e = encodingNamed(*g.value)) {
                        o.outputEncoding = e;
                        o.outputBom = false;
                    } else {
                        badValue(g);
                    }
                } else if (n == "--output" || n == "-o") {
                    o.output = *g.value;
                } else if (n == "--threads") {
                    if (const auto t = positiveNumber(*g.value); t && *t <= 256)
                        o.threads = static_cast<unsigned>(*t);
                    else
                        badValue(g);
                } else if (n == "--max-record") {
                    if (const auto b = byteSize(*g.value))
                        o.maxRecord = *b;
                    else
                        badValue(g);
                } else if (n == "--progress" || n == "--no-progress") {
                    o.progress = n == "--progress";
                } else if (n == "--lang") {
                    if (!languageNamed(*g.value))
                        badValue(g);
                } else if (n == "--levels") {
                    levelList(g, o.levels);
                }
            },
            [&](const std::string& file) { o.files.push_back(file); });
        if (cl_.action == CommandLine::Action::Error)
            return;
        if (!o.levels.empty() && !o.settings.jis)
            return error(tr(lang(), "--levels は --jis とともに指定します", "--levels goes with --jis"));

        // Strict codes are for joining with tables that have no extension: leave it off unless asked.
        if (o.settings.jis && !extensionChosen)
            o.settings.extension = false;
        if (!o.latitude.name.empty() || !o.longitude.name.empty() || !o.elevation.name.empty())
            o.header = true;
        if (o.settings.tokyo && !o.settings.extension)
            cl_.warnings.emplace_back(tr(lang(), "--tokyo の N は拡張区画 (--extension) とともにだけ付きます",
                                         "--tokyo adds its N only together with the extension (--extension)"));
    }

    void parseCell()
    {
        CellOptions& o = cl_.cell;
        const std::map<std::string, bool> takesValue = {
            {"--jis", false}, {"--csv", false}, {"--tsv", false}, {"--lang", true}, {"--format", true}};
        walk(
            takesValue,
            [&](const Given& g) {
                if (g.name == "--jis")
                    o.jis = true;
                else if (g.name == "--csv")
                    o.output = CellOutput::Csv;
                else if (g.name == "--tsv")
                    o.output = CellOutput::Tsv;
                else if (g.name == "--lang" && !languageNamed(*g.value))
                    badValue(g);
                else if (g.name == "--format")
                    cellFormat(g, o.output);
            },
            [&](const std::string& code) {
                if (code != "-")
                    o.codes.push_back(code);
            });
    }

    void cellFormat(const Given& g, CellOutput& out)
    {
        const std::string& v = *g.value;
        if (v == "text")
            out = CellOutput::Text;
        else if (v == "csv")
            out = CellOutput::Csv;
        else if (v == "tsv")
            out = CellOutput::Tsv;
        else if (v == "geojson")
            out = CellOutput::Geojson;
        else if (v == "wkt")
            out = CellOutput::Wkt;
        else
            badValue(g);
    }

    std::optional<grid::Level> level(const Given& g)
    {
        const auto l = grid::levelNamed(*g.value);
        if (!l)
            error(std::string(tr(lang(), "レベルは 1, 2, 5x, 2x, 3, 4, 5, 6 のどれかです: ",
                                 "a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6, not ")) +
                  g.name + "=" + *g.value);
        return l;
    }

    void levelList(const Given& g, std::vector<grid::Level>& out)
    {
        out.clear();
        std::string_view rest = *g.value;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view name = rest.substr(0, comma);
            const auto l = grid::levelNamed(name);
            if (!l || std::find(out.begin(), out.end(), *l) != out.end()) {
                error(std::string(tr(lang(), "レベルの並びは 1, 2, 5x, 2x, 3, 4, 5, 6 をコンマで区切って重ねずに書きます: ",
                                     "the list of levels is 1, 2, 5x, 2x, 3, 4, 5, 6 separated by commas, each once: ")) +
                      g.name + "=" + *g.value);
                return;
            }
            out.push_back(*l);
            if (comma == std::string_view::npos)
                return;
            rest.remove_prefix(comma + 1);
        }
    }

    // cover, parent, children, neighbours.
    void parseGis()
    {
        GisOptions& o = cl_.gis;
        const CommandLine::Action action = cl_.action;
        std::map<std::string, bool> takesValue = {
            {"--format", true}, {"--output", true}, {"-o", true}, {"--lang", true}};
        if (action != CommandLine::Action::Neighbours)
            takesValue["--level"] = true;
        if (action == CommandLine::Action::Cover) {
            takesValue["--bbox"] = true;
            takesValue["--geojson"] = true;
            takesValue["--max-cells"] = true;
        }
        walk(
            takesValue,
            [&](const Given& g) {
                const std::string& n = g.name;
                if (n == "--level") {
                    o.level = level(g);
                } else if (n == "--format") {
                    if (const auto f = geometryFormatNamed(*g.value))
                        o.format = *f;
                    else
                        badValue(g);
                } else if (n == "--output" || n == "-o") {
                    o.output = *g.value;
                } else if (n == "--lang") {
                    if (!languageNamed(*g.value))
                        badValue(g);
                } else if (n == "--bbox") {
                    std::array<std::string, 4> parts;
                    std::size_t k = 0;
                    std::string_view rest = *g.value;
                    for (; k < 4; ++k) {
                        const std::size_t comma = rest.find(',');
                        parts[k] = std::string(rest.substr(0, comma));
                        if (comma == std::string_view::npos)
                            break;
                        rest.remove_prefix(comma + 1);
                    }
                    if (k != 3 || rest.find(',') != std::string_view::npos)
                        return error(std::string(tr(lang(), "--bbox は 南,西,北,東 の四つの数です: ",
                                                    "--bbox is four numbers SOUTH,WEST,NORTH,EAST: ")) +
                                     *g.value);
                    for (const std::string& p : parts)
                        if (!exact::readDecimal(p))
                            return error(std::string(tr(lang(), "--bbox の数が読めません: ",
                                                        "--bbox has a number that cannot be read: ")) +
                                         "\"" + p + "\"");
                    o.bbox = parts;
                } else if (n == "--geojson") {
                    o.geojson = *g.value;
                } else if (n == "--max-cells") {
                    const std::string& v = *g.value;
                    std::uint64_t m = 0;
                    bool ok = !v.empty() && v.size() <= 18;
                    for (const char c : v) {
                        ok = ok && c >= '0' && c <= '9';
                        m = m * 10 + static_cast<std::uint64_t>(c - '0');
                    }
                    if (ok)
                        o.maxCells = m;
                    else
                        badValue(g);
                }
            },
            [&](const std::string& code) { o.codes.push_back(code); });
        if (cl_.action == CommandLine::Action::Error)
            return;
        if (action == CommandLine::Action::Cover) {
            if (!o.level)
                return error(tr(lang(), "cover には --level が必要です", "cover needs --level"));
            if (o.bbox.has_value() == !o.geojson.empty())
                return error(tr(lang(), "cover には --bbox か --geojson のどちらか一つが必要です",
                                "cover needs one of --bbox and --geojson"));
            if (!o.codes.empty())
                return error(std::string(tr(lang(), "cover はコードをとりません: ", "cover takes no code: ")) +
                             o.codes[0]);
            return;
        }
        if (action == CommandLine::Action::Children && !o.level)
            return error(tr(lang(), "children には --level が必要です", "children needs --level"));
        if (o.codes.empty())
            return error(tr(lang(), "コードがありません", "no code given"));
    }

    void parseCount()
    {
        CountOptions& c = cl_.count;
        ConvertOptions& o = c.input;
        std::optional<grid::Level> chosen;
        const std::map<std::string, bool> takesValue = {
            {"--decimal", false}, {"-d", false}, {"--lat", true}, {"--lon", true}, {"--header", false},
            {"-H", false}, {"--tsv", false}, {"--delimiter", true}, {"--encoding", true}, {"--output", true},
            {"-o", true}, {"--lang", true}, {"--level", true}, {"--sum", true}, {"--format", true},
            {"--max-record", true},
        };
        walk(
            takesValue,
            [&](const Given& g) {
                const std::string& n = g.name;
                if (n == "--decimal" || n == "-d") {
                    o.settings.decimal = true;
                } else if (n == "--lat") {
                    o.latitude = column(g);
                } else if (n == "--lon") {
                    o.longitude = column(g);
                } else if (n == "--header" || n == "-H") {
                    o.header = true;
                } else if (n == "--tsv") {
                    o.delimiter = '\t';
                } else if (n == "--delimiter") {
                    const std::string& v = *g.value;
                    if (v == "tab" || v == "\\t" || v == "\t")
                        o.delimiter = '\t';
                    else if (v.size() == 1 && v[0] > ' ' && v[0] < 0x7F && v[0] != '"')
                        o.delimiter = v[0];
                    else
                        badValue(g);
                } else if (n == "--encoding") {
                    if (*g.value == "auto")
                        o.inputEncoding.reset();
                    else if (const auto e = encodingNamed(*g.value))
                        o.inputEncoding = e;
                    else
                        badValue(g);
                } else if (n == "--output" || n == "-o") {
                    o.output = *g.value;
                } else if (n == "--max-record") {
                    if (const auto b = byteSize(*g.value))
                        o.maxRecord = *b;
                    else
                        badValue(g);
                } else if (n == "--lang") {
                    if (!languageNamed(*g.value))
                        badValue(g);
                } else if (n == "--level") {
                    chosen = level(g);
                } else if (n == "--sum") {
                    c.sums.push_back(column(g));
                } else if (n == "--format") {
                    if (*g.value == "csv")
                        c.format = CountOutput::Csv;
                    else if (*g.value == "geojson")
                        c.format = CountOutput::Geojson;
                    else if (*g.value == "wkt")
                        c.format = CountOutput::Wkt;
                    else
                        badValue(g);
                }
            },
            [&](const std::string& file) { o.files.push_back(file); });
        if (cl_.action == CommandLine::Action::Error)
            return;
        if (!chosen)
            return error(tr(lang(), "count には --level が必要です", "count needs --level"));
        c.level = *chosen;
        o.settings.jis = true;
        o.settings.extension = false;
        o.levels = {c.level};
        bool named = !o.latitude.name.empty() || !o.longitude.name.empty();
        for (const Column& s : c.sums)
            named = named || !s.name.empty();
        if (named)
            o.header = true;
    }

    const std::vector<std::string>& args_;
    CommandLine& cl_;
};

} // namespace

Language languageFromEnvironment(const Io& io)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string v = io.environment(name);
        if (!v.empty())
            return v.rfind("ja", 0) == 0 ? Language::Japanese : Language::English;
    }
    return Language::English;
}

CommandLine parseCommandLine(const std::vector<std::string>& args, Language environmentLanguage)
{
    CommandLine cl;
    cl.language = environmentLanguage;
    Parser(args, cl).run();
    return cl;
}

} // namespace mesh::cli
