// The command line of `meshcode`.
#include "options.h"

#include "io.h"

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
        } else {
            error(std::string(tr(lang(), "コマンドは convert か cell です: ", "the command is convert or cell, not ")) +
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
                }
            },
            [&](const std::string& file) { o.files.push_back(file); });
        if (cl_.action == CommandLine::Action::Error)
            return;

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
            {"--jis", false}, {"--csv", false}, {"--tsv", false}, {"--lang", true}};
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
            },
            [&](const std::string& code) {
                if (code != "-")
                    o.codes.push_back(code);
            });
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
