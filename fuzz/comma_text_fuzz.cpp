// Fuzzes the comma-text splitter: any text, with and without a field limit.
#include "comma_text.h"
#include "fuzz_input.h"

#include <algorithm>
#include <cstdlib>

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
    return 0;
}
