// Fuzzes the comma-text splitter: any text, with and without a field limit, and the fields it
// gives written back as quoted comma text.
#include "comma_text.h"
#include "fuzz_input.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The fields as comma text that quotes every field, each quote doubled.
std::u16string quotedCommaText(const std::vector<std::u16string>& fields)
{
    std::u16string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        out += u'"';
        for (const char16_t c : fields[i]) {
            out += c;
            if (c == u'"')
                out += u'"';
        }
        out += u'"';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string t = mesh::fuzz::text(data, size);
    const auto all = mesh::splitCommaText(t);
    const auto some = mesh::splitCommaText(t, 6);
    if (some.size() != std::min<std::size_t>(6, all.size()) || !std::equal(some.begin(), some.end(), all.begin()))
        std::abort();
    std::size_t characters = 0;
    for (const auto& f : all)
        characters += f.size();
    if (characters > t.size())
        std::abort();
    // A plain field holds no comma and no blank.
    if (t.find(u'"') == std::u16string::npos) {
        for (const auto& f : all) {
            if (std::any_of(f.begin(), f.end(), [](char16_t c) { return c == u',' || (c >= 1 && c <= 32); }))
                std::abort();
        }
    }
    // Quoted, any field keeps its commas, blanks and quotes: the fields come back unchanged.
    if (mesh::splitCommaText(quotedCommaText(all)) != all)
        std::abort();
    return 0;
}
