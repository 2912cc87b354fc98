// The command line of `meshcode`: the command, then its options as the option table describes
// them, then the rules that tie a command's options together.
#include "cli/options.h"

#include "cli/io.h"
#include "cli/option_table.h"

#include <algorithm>

namespace mesh::cli {

namespace {

// Ties a word on the command line to its two forms in the program: the action that the switches of
// Parser branch on, and the bit that findOption tests against the commands of an option row.
struct CommandName {
    std::string_view name;
    CommandLine::Action action;
    unsigned bit;
};

// Names are compared whole, so no abbreviation matches. "neighbours" and "neighbors" share one
// action and one bit, so everything after the lookup treats them alike.
constexpr CommandName kCommands[] = {
    {"convert", CommandLine::Action::Convert, command::kConvert},
    {"cell", CommandLine::Action::Cell, command::kCell},
    {"cover", CommandLine::Action::Cover, command::kCover},
    {"parent", CommandLine::Action::Parent, command::kParent},
    {"children", CommandLine::Action::Children, command::kChildren},
    {"neighbours", CommandLine::Action::Neighbours, command::kNeighbours},
    {"neighbors", CommandLine::Action::Neighbours, command::kNeighbours},
    {"count", CommandLine::Action::Count, command::kCount},
    {"distance", CommandLine::Action::Distance, command::kDistance},
    {"compact", CommandLine::Action::Compact, command::kCompact},
    {"uncompact", CommandLine::Action::Uncompact, command::kUncompact},
    {"dissolve", CommandLine::Action::Dissolve, command::kDissolve},
};

// Looks only at rows open to the given command, so an option that belongs to another command comes
// back as null and is reported by walk as unknown. The first match in table order wins, which lets
// one name stand in several rows with different command bits. The pointer leads into the table
// itself.
const OptionRow* findOption(std::string_view name, unsigned commandBit)
{
    for (const OptionRow& o : optionTable())
        if ((o.commands & commandBit) != 0 && (o.name == name || (!o.alias.empty() && o.alias == name)))
            return &o;
    return nullptr;
}

// Used for a single run: it fills the CommandLine it was given, and every step after a refusal
// depends on cl_.action having become Error. The order is fixed: language, help and version,
// command, options and operands, then the rules across options, which need the whole line to be
// read.
class Parser {
public:
    // The context is built on the same CommandLine as cl_, so what an option's action sets or
    // refuses is seen at once by the checks in run and walk.
    Parser(const std::vector<std::string>& args, CommandLine& cl) : args_(args), cl_(cl), context_(cl) { }

    void run()
    {
        // The language first, so that every message that follows is in it.
        for (const std::string& a : args_) {
            // Every argument is looked at and a later valid name replaces an earlier one:
            // "--lang=ja --lang=en" ends in English. An unreadable name changes nothing here, so
            // the message about it comes out in the language known so far.
            for (const std::string_view prefix : {"--lang=", "--help="}) {
                // rfind with position 0 can match only at the start of the string, so this is a
                // prefix test.
                if (a.rfind(prefix, 0) == 0) {
                    if (const auto l = languageNamed(std::string_view(a).substr(prefix.size())))
                        cl_.language = *l;
                }
            }
        }
        // Help and version are looked for before the command is even read, so they win over faults
        // elsewhere: "cell --nonsense --help" shows help and does not complain. Whichever comes
        // first decides, and nothing after "--" counts.
        for (const std::string& a : args_) {
            if (a == "--")
                break;
            if (a == "--help" || a == "-h" || a.rfind("--help=", 0) == 0) {
                // 7 is the length of "--help=". The language itself was already set by the loop
                // above; here only a name it could not read is refused.
                if (a.rfind("--help=", 0) == 0 && !languageNamed(std::string_view(a).substr(7)))
                    return context_.error(tr(lang(), "--help の言語は ja か en です", "--help takes ja or en"));
                cl_.action = CommandLine::Action::Help;
                return;
            }
            if (a == "--version") {
                cl_.action = CommandLine::Action::Version;
                return;
            }
        }
        // Has to come before args_[0] is read, which needs at least one argument.
        if (args_.empty()) {
            cl_.action = CommandLine::Action::Help;
            return;
        }
        // The command must be the first argument: an option placed ahead of it is looked up as a
        // command name and refused.
        const std::string& name = args_[0];
        const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                          [&](const CommandName& c) { return c.name == name; });
        if (command == std::end(kCommands))
            return context_.error(
                std::string(tr(lang(),
                               "コマンドは convert、cell、cover、parent、children、neighbours、distance、compact、"
                               "uncompact、dissolve、count のどれかです: ",
                               "the command is convert, cell, cover, parent, children, neighbours, distance, compact, "
                               "uncompact, dissolve or count, not ")) +
                name);
        // Set before walk, because operand() and OptionContext::input() choose where to store
        // things by the action.
        cl_.action = command->action;
        // dissolve writes polygons: GeoJSON unless --format says WKT.
        if (cl_.action == CommandLine::Action::Dissolve)
            cl_.gis.format = GeometryFormat::Geojson;
        // Runs after the default format of dissolve is set, so that an option given by the user
        // can still replace it.
        walk(command->bit);
        if (cl_.action == CommandLine::Action::Error)
            return;
        refuseEncodedGeojson();
        finishCrs();
        if (cl_.action == CommandLine::Action::Error)
            return;
        // Only cell reaches the default: its options need no rule beyond the two checks above.
        switch (command->action) {
        case CommandLine::Action::Convert: return finishConvert();
        case CommandLine::Action::Cover:
        case CommandLine::Action::Parent:
        case CommandLine::Action::Children:
        case CommandLine::Action::Neighbours:
        case CommandLine::Action::Distance:
        case CommandLine::Action::Compact:
        case CommandLine::Action::Uncompact:
        case CommandLine::Action::Dissolve: return finishGis();
        case CommandLine::Action::Count: return finishCount();
        default: return;
        }
    }

private:
    Language lang() const { return cl_.language; }

    // The arguments after the command: options of the table, and operands.
    void walk(unsigned commandBit)
    {
        // Once "--" has been seen this stays true to the end, which is how an operand that starts
        // with a dash can be given: "-- -x" passes "-x" to operand().
        bool operandsOnly = false;
        for (std::size_t i = 1; i < args_.size(); ++i) {
            const std::string& a = args_[i];
            // The test for an empty string comes before a[0] is looked at. A lone "-" is an
            // operand, not an option.
            if (operandsOnly || a == "-" || a.empty() || a[0] != '-') {
                operand(a);
                continue;
            }
            if (a == "--") {
                operandsOnly = true;
                continue;
            }
            GivenOption g;
            // Only the first "=" splits, so "--name=a=b" has the value "a=b". Without one, npos
            // makes substr take the whole argument as the name. "--name=" gives an empty value,
            // which still counts as given and does not draw in the next argument.
            const std::size_t eq = a.find('=');
            g.name = a.substr(0, eq);
            if (eq != std::string::npos)
                g.value = a.substr(eq + 1);
            const OptionRow* option = findOption(g.name, commandBit);
            if (!option)
                return context_.error(std::string(tr(lang(), "知らないオプションです: ", "unknown option: ")) + g.name);
            if (option->takesValue && !g.value) {
                if (i + 1 >= args_.size())
                    return context_.error(std::string(tr(lang(), "値がありません: ", "missing value for ")) + g.name);
                // Takes the next argument whatever it looks like, so a value may start with a
                // dash, as a negative number does. The increment keeps the loop from reading it
                // again as an option or operand.
                g.value = args_[++i];
            } else if (!option->takesValue && g.value) {
                return context_.error(std::string(tr(lang(), "値をとらないオプションです: ", "takes no value: ")) +
                                      g.name);
            }
            // Set only while the action runs, so that the context can tell which row it is working
            // for; it is null at all other times.
            context_.current = option;
            option->apply(context_, g);
            context_.current = nullptr;
            if (cl_.action == CommandLine::Action::Error)
                return;
        }
    }

    // Files for convert and count, codes for the others ("-" alone is standard input to cell and
    // the relatives).
    void operand(const std::string& a)
    {
        // Nothing is checked here beyond "-": cover, for one, collects codes like the others and
        // finishGis refuses them.
        switch (cl_.action) {
        case CommandLine::Action::Convert: cl_.convert.files.push_back(a); break;
        case CommandLine::Action::Count: cl_.count.input.files.push_back(a); break;
        case CommandLine::Action::Cell:
            if (a != "-")
                cl_.cell.codes.push_back(a);
            break;
        case CommandLine::Action::Parent:
        case CommandLine::Action::Children:
        case CommandLine::Action::Neighbours:
        case CommandLine::Action::Compact:
        case CommandLine::Action::Uncompact:
        case CommandLine::Action::Dissolve:
            // Dropping "-" leaves the list empty, the same state as giving no code at all, which
            // stands for standard input.
            if (a != "-")
                cl_.gis.codes.push_back(a);
            break;
        default: cl_.gis.codes.push_back(a); break;
        }
    }

    // GeoJSON is UTF-8 without a byte order mark (RFC 7946) in every command: another encoding
    // asked for with it is refused, not quietly ignored.
    void refuseEncodedGeojson()
    {
        bool geojson = false;
        // The value is compared, not whether the option was given, so asking outright for the
        // default encoding together with GeoJSON passes.
        OutputEncoding chosen = cl_.outputEncoding.value_or(OutputEncoding{});
        switch (cl_.action) {
        case CommandLine::Action::Cell: geojson = cl_.cell.output == CellOutput::Geojson; break;
        case CommandLine::Action::Cover:
        case CommandLine::Action::Parent:
        case CommandLine::Action::Children:
        case CommandLine::Action::Neighbours:
        case CommandLine::Action::Compact:
        case CommandLine::Action::Uncompact: geojson = cl_.gis.format == GeometryFormat::Geojson; break;
        case CommandLine::Action::Dissolve: geojson = cl_.gis.format == GeometryFormat::Geojson; break;
        case CommandLine::Action::Count: {
            const ConvertOptions& o = cl_.count.input;
            geojson = cl_.count.format == CountOutput::Geojson;
            // count keeps its encoding and its byte order mark as two separate optionals; they are
            // joined here, unset ones taking the defaults, so that one comparison serves every
            // command.
            chosen = {o.outputEncoding.value_or(Encoding::Utf8), o.outputBom.value_or(false)};
            break;
        }
        // convert ends up here because finishConvert makes its own check; distance has none.
        default: return;
        }
        if (geojson && chosen != OutputEncoding{})
            context_.error(std::string(tr(lang(), "GeoJSON はつねに BOM なしの UTF-8 です (RFC 7946)。--format=geojson と "
                                                  "--output-encoding=",
                                          "GeoJSON is always UTF-8 without a byte order mark (RFC 7946): "
                                          "--format=geojson cannot go with --output-encoding=")) +
                           context_.outputEncodingGiven +
                           std::string(tr(lang(), " はともに指定できません", "")));
    }

    void finishConvert()
    {
        // Two modes part here. After the window branch jis is false and the format is not GeoJSON,
        // so the GeoJSON and extension rules further down concern strict codes only.
        ConvertOptions& o = cl_.convert;
        if (o.windowTexts) {
            if (o.settings.jis)
                return context_.error(tr(lang(), "--jis (厳密なコード、既定) と --window-texts は一緒に指定できません",
                                         "--jis (strict codes, the default) and --window-texts exclude each other"));
            if (!o.levels.empty())
                return context_.error(tr(lang(),
                                         "--levels は厳密なコードの列を選びます。--window-texts はウィンドウの六つのコードを書きます",
                                         "--levels chooses columns of strict codes; --window-texts writes the window's six codes"));
            if (o.format == ConvertOutput::Geojson)
                return context_.error(tr(lang(), "--format=geojson は厳密なコードを書きます。--window-texts とは一緒に指定できません",
                                         "--format=geojson writes strict codes, not with --window-texts"));
        } else {
            // Strict and exact: every position by the coordinate reader, codes of the standard,
            // and only the code columns unless the texts of the boxes are asked for.
            o.settings.jis = true;
            // Assigned either way, so without --position-texts it ends up false whatever the
            // setting held before.
            o.settings.positionTexts = context_.positionTexts;
        }
        if (o.format == ConvertOutput::Geojson && (o.outputEncoding.value_or(Encoding::Utf8) != Encoding::Utf8 || o.outputBom.value_or(false)))
            return context_.error(tr(lang(), "GeoJSON はつねに BOM のない UTF-8 です (--output-encoding は使えません)",
                                     "GeoJSON is always UTF-8 without a byte order mark (no --output-encoding)"));
        // Strict codes are for joining with tables that have no extension: leave it off unless asked.
        if (o.settings.jis && !context_.extensionChosen)
            o.settings.extension = false;
        if (o.format == ConvertOutput::Geojson) {
            // Must follow the line that turns the extension off by default: only then does a true
            // value mean that the user asked for it, and --no-extension passes.
            if (context_.positionTexts || o.settings.extension)
                return context_.error(tr(lang(), "--format=geojson の点はコードだけを持ちます (--position-texts、--extension は使えません)",
                                         "--format=geojson points carry the codes alone (no --position-texts or --extension)"));
            // Anything else was refused above, so each of these is either unset or already has
            // this value; no choice of the user is overwritten.
            o.outputEncoding = Encoding::Utf8;
            o.outputBom = false;
        }
        // A column given by name can be found only through a header line, so one name among the
        // three is enough to imply it. Otherwise the header setting stays as it was.
        if (!o.latitude.name.empty() || !o.longitude.name.empty() || !o.elevation.name.empty())
            o.header = true;
        // A warning only, and tested once the extension is settled: with strict codes, --tokyo
        // without --extension always gets here.
        if (o.settings.tokyo && !o.settings.extension)
            cl_.warnings.emplace_back(tr(lang(), "--tokyo の N は拡張区画 (--extension) とともにだけ付きます",
                                         "--tokyo adds its N only together with the extension (--extension)"));
    }

    // --crs names the system in a GeoJSON collection; no other output has a place for it.
    void finishCrs()
    {
        // The value waits in the context until now because --format may come after --crs on the
        // command line.
        if (!context_.crs)
            return;
        bool geojson = false;
        switch (cl_.action) {
        case CommandLine::Action::Convert:
            geojson = cl_.convert.format == ConvertOutput::Geojson;
            cl_.convert.crs = context_.crs;
            break;
        case CommandLine::Action::Cell:
            geojson = cl_.cell.output == CellOutput::Geojson;
            cl_.cell.crs = context_.crs;
            break;
        case CommandLine::Action::Count:
            geojson = cl_.count.format == CountOutput::Geojson;
            cl_.count.crs = context_.crs;
            break;
        // The remaining commands share the GIS options, so one branch serves them all.
        default:
            geojson = cl_.gis.format == GeometryFormat::Geojson;
            cl_.gis.crs = context_.crs;
            break;
        }
        if (!geojson)
            context_.error(tr(lang(), "--crs は --format=geojson とともに指定します", "--crs goes with --format=geojson"));
    }

    // cover, parent, children, neighbours.
    void finishGis()
    {
        GisOptions& o = cl_.gis;
        const CommandLine::Action action = cl_.action;
        if (action == CommandLine::Action::Cover) {
            if (!o.level)
                return context_.error(tr(lang(), "cover には --level が必要です", "cover needs --level"));
            // Equal truth values mean both or neither: with both given it is true == true, with
            // none false == false, and either is refused. Exactly one makes the sides differ.
            if (o.bbox.has_value() == !o.geojson.empty())
                return context_.error(tr(lang(), "cover には --bbox か --geojson のどちらか一つが必要です",
                                         "cover needs one of --bbox and --geojson"));
            if (!o.codes.empty())
                return context_.error(std::string(tr(lang(), "cover はコードをとりません: ", "cover takes no code: ")) +
                                      o.codes[0]);
            // The check above leaves one source, so an empty geojson here means that --bbox was
            // given.
            if (o.perFeature && o.geojson.empty())
                return context_.error(tr(lang(), "--per-feature は --geojson とともに指定します",
                                         "--per-feature goes with --geojson"));
            return;
        }
        if (action == CommandLine::Action::Children && !o.level)
            return context_.error(tr(lang(), "children には --level が必要です", "children needs --level"));
        if (action == CommandLine::Action::Uncompact && !o.level)
            return context_.error(tr(lang(), "uncompact には --level が必要です", "uncompact needs --level"));
        // Exactly two, so an empty list is a fault here and does not fall back on standard input.
        if (action == CommandLine::Action::Distance && o.codes.size() != 2)
            return context_.error(tr(lang(), "distance はコードを二つとります", "distance takes two codes"));
        // Without a code, the codes are the lines of standard input, as for cell.
    }

    void finishCount()
    {
        CountOptions& c = cl_.count;
        ConvertOptions& o = c.input;
        if (!context_.countLevel)
            return context_.error(tr(lang(), "count には --level が必要です", "count needs --level"));
        // The level was held as an optional in the context so that a missing --level could be told
        // apart from any real level.
        c.level = *context_.countLevel;
        o.settings.jis = true;
        o.settings.extension = false;
        // Replaces the whole list, so the input is coded at the one level being counted and no
        // other.
        o.levels = {c.level};
        // As in finishConvert, a named column implies a header line, but here the columns to sum
        // count too: one of them named is enough, even if the position columns have no names. The
        // header is only ever switched on.
        bool named = !o.latitude.name.empty() || !o.longitude.name.empty();
        for (const Column& s : c.sums)
            named = named || !s.name.empty();
        if (named)
            o.header = true;
    }

    // Both are references, so the caller's arguments and CommandLine must outlive the parser.
    const std::vector<std::string>& args_;
    CommandLine& cl_;
    OptionContext context_;
};

} // namespace

// The first variable that is not empty decides, even when it does not name Japanese: LC_ALL=C with
// LANG=ja_JP.UTF-8 gives English. An empty variable counts as unset, and with none set the answer
// is English.
Language languageFromEnvironment(const Io& io)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string v = io.environment(name);
        if (!v.empty())
            return v.rfind("ja", 0) == 0 ? Language::Japanese : Language::English;
    }
    return Language::English;
}

// Faults are not thrown by the parser's own checks but left in the result, so callers must look at
// its action before using the options. The environment's language holds unless the arguments name
// another.
CommandLine parseCommandLine(const std::vector<std::string>& args, Language environmentLanguage)
{
    CommandLine cl;
    cl.language = environmentLanguage;
    Parser(args, cl).run();
    return cl;
}

// Built from the same table the parser searches, so a command added there appears here too. Both
// spellings of neighbours are in the list, with the same bit.
std::vector<CommandWord> commandWords()
{
    std::vector<CommandWord> out;
    for (const CommandName& c : kCommands)
        out.push_back({c.name, c.bit});
    return out;
}

} // namespace mesh::cli
