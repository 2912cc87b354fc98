// Fuzzes the comma-text splitter: any text, with and without a field limit, against a plain
// model of the rule; and the fields it gives written back as quoted comma text.
#include "import/comma_text.h"
#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

bool blank(char16_t c) { return c >= 1 && c <= 32; }

// The comma-text rule step by step, written for reading rather than speed: skip blanks; a quoted
// field runs to the next quote not doubled ("" stands for one), or to the end; a plain field runs
// to a comma, a blank or the end; after a field, blanks, then a comma (which adds an empty field
// when it is the text's last character) and the blanks after it.
std::vector<std::u16string> modelSplit(std::u16string_view t)
{
    std::vector<std::u16string> out;
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n && blank(t[i]))
        ++i;
    while (i < n) {
        std::u16string field;
        if (t[i] == u'"') {
            for (++i; i < n; ++i) {
                if (t[i] != u'"') {
                    field += t[i];
                } else if (i + 1 < n && t[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < n && t[i] != u',' && !blank(t[i]))
                field += t[i++];
        }
        out.push_back(std::move(field));
        while (i < n && blank(t[i]))
            ++i;
        if (i < n && t[i] == u',') {
            if (i + 1 == n)
                out.emplace_back();
            for (++i; i < n && blank(t[i]);)
                ++i;
        }
    }
    return out;
}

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
    if (all != modelSplit(t))
        std::abort();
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
            if (std::any_of(f.begin(), f.end(), [](char16_t c) { return c == u',' || blank(c); }))
                std::abort();
        }
    }
    // Quoted, any field keeps its commas, blanks and quotes: the fields come back unchanged.
    if (mesh::splitCommaText(quotedCommaText(all)) != all)
        std::abort();
    return 0;
}
