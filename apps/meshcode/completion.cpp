// Writes meshcode's completion for bash from the option table the parser reads: after a command,
// the options that command takes (up to the "=" of one that takes a value), and after the "=" of
// an option with a fixed set of values, those values. Run at build time with the file to write;
// never installed itself.
#include "cli/option_table.h"
#include "cli/options.h"
#include "core/mesh_levels.h"

#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace mesh;
using namespace mesh::cli;

std::vector<std::string> split(std::string_view s, std::string_view separator)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= s.size();) {
        const std::size_t end = std::min(s.find(separator, at), s.size());
        if (end > at)
            out.emplace_back(s.substr(at, end - at));
        at = end + separator.size();
    }
    return out;
}

// The values an option takes when they are a fixed set: the table's list, the levels, or the
// alternatives its English help line writes after its "=" ("--encoding=auto|utf-8|cp932").
std::vector<std::string> valuesOf(const OptionRow& row)
{
    if (!row.values.empty()) {
        // Words only: a range or a pattern ("1-256", "1-1T (512K 64M 2G)") is no set to offer.
        std::vector<std::string> words = split(row.values, ", ");
        for (const std::string& w : words)
            if (w.empty() || w[0] < 'a' || w[0] > 'z' ||
                w.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
                return {};
        return words;
    }
    if (row.name == "--level" || row.name == "--levels") {
        std::vector<std::string> keys;
        for (const grid::Level level : grid::kLevels)
            keys.emplace_back(grid::levelKey(level));
        return keys;
    }
    const std::string lead = std::string(row.name) + "=";
    const std::size_t at = row.english.find(lead);
    if (at == std::string_view::npos)
        return {};
    std::size_t end = at + lead.size();
    const auto inValue = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '|'; };
    while (end < row.english.size() && inValue(row.english[end]))
        ++end;
    const std::string_view value = row.english.substr(at + lead.size(), end - at - lead.size());
    return value.find('|') == std::string_view::npos ? std::vector<std::string>{} : split(value, "|");
}

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: meshcode_completion FILE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    const std::vector<CommandWord> commands = commandWords();
    std::vector<std::string> names;
    std::string optionCases;
    std::string valueCases;
    unsigned named = 0;
    for (const CommandWord& c : commands) {
        // One word offered per command ("neighbours"); the other spelling is still completed after.
        if ((named & c.bit) == 0)
            names.emplace_back(c.name);
        named |= c.bit;
        std::set<std::string> options = {"--help"};
        for (const OptionRow& row : optionTable()) {
            if ((row.commands & c.bit) == 0)
                continue;
            options.insert(std::string(row.name) + (row.takesValue ? "=" : ""));
            if (!row.alias.empty())
                options.insert(std::string(row.alias));
            if (const std::vector<std::string> values = row.takesValue ? valuesOf(row) : std::vector<std::string>{};
                !values.empty())
                valueCases += "        '" + std::string(c.name) + " " + std::string(row.name) + "') values='" +
                              joined(values) + "' ;;\n";
        }
        optionCases += "        " + std::string(c.name) + ") options='" +
                       joined(std::vector<std::string>(options.begin(), options.end())) + "' ;;\n";
    }
    out << R"(# bash completion for meshcode, made from its option table
_meshcode()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    if ((COMP_CWORD == 1)); then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W ')"
              << joined(names) << R"(' -- "$cur"))
        fi
        return
    fi
    local command=${COMP_WORDS[1]} option= value= values= options=
    # The value of an option: in the word itself ("--format=ge"), or, as bash splits words at
    # "=", in the word after "=" or the "=" itself.
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*} value=${cur#*=}
    elif [[ $cur == = && $prev == --* ]]; then
        option=$prev
    elif [[ $prev == = ]] && ((COMP_CWORD > 2)); then
        option=${COMP_WORDS[COMP_CWORD - 2]} value=$cur
    fi
    if [[ -n $option ]]; then
        case "$command $option" in
)" << valueCases << R"(        esac
        [[ -n $values ]] || return
        COMPREPLY=($(compgen -W "$values" -- "$value"))
        [[ $cur == --*=* ]] && COMPREPLY=("${COMPREPLY[@]/#/$option=}")
        return
    fi
    [[ $cur == -* ]] || return
    case $command in
)" << optionCases << R"(    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    # An option that takes a value is completed up to its "=", where the value is typed.
    [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace
}
complete -o default -F _meshcode meshcode
)";
    out.close();
    return out ? 0 : 1;
}
