// Splits comma text into fields: commas and blanks separate, double quotes group.
#include "import/comma_text.h"

namespace mesh {

namespace {

bool isBlank(char16_t c)
{
    return c >= 1 && c <= 32;
}

} // namespace

std::vector<std::u16string> splitCommaText(std::u16string_view text, std::size_t maxFields)
{
    std::vector<std::u16string> fields;
    const std::size_t n = text.size();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    // Every turn consumes at least one character: a field, or the comma after an empty one.
    while (i < n && fields.size() < maxFields) {
        std::u16string field;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            const std::size_t start = i;
            while (i < n && text[i] != u',' && !isBlank(text[i]))
                ++i;
            field.assign(text.substr(start, i - start));
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (i < n && text[i] == u',') {
            if (i + 1 == n && fields.size() < maxFields)
                fields.emplace_back();
            ++i;
            skipBlanks();
        }
    }
    return fields;
}

} // namespace mesh
