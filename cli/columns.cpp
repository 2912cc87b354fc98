// The columns a command reads, found in a file's header.
#include "cli/columns.h"

#include "core/text.h"

namespace mesh::cli {

namespace {

// The message for a name the header lacks, with the first of the columns it has.
std::string missingColumnText(std::string_view name, const std::vector<std::string>& header, Language lang)
{
    // A wide header is cut short in the message: of 25 columns, the first 20 are named, then ",
    // ...".
    constexpr std::size_t kListed = 20;
    std::string text = std::string(tr(lang, "見出しにない列です: ", "no such column in the header: ")) + escapedInput(name);
    text += tr(lang, " (見出しの列: ", " (the header has: ");
    for (std::size_t i = 0; i < header.size() && i < kListed; ++i) {
        if (i > 0)
            text += ", ";
        text += escapedInput(header[i]);
    }
    if (header.size() > kListed)
        text += ", ...";
    text += ")";
    return text;
}

} // namespace

ColumnsFound findColumns(std::span<const Column> columns, const std::vector<std::string>& header, Language lang)
{
    ColumnsFound found;
    found.fields.reserve(columns.size());
    for (const Column& column : columns) {
        if (!column.given()) {
            // The placeholder keeps fields in step with columns, so entry i always answers
            // columns[i].
            found.fields.push_back(kNoColumn);
        } else if (column.number != 0) {
            // Not checked against the header's size: column 9 of a three-column header gives field
            // 8, and whoever cuts the records must handle the lack.
            found.fields.push_back(column.number - 1);
        } else {
            std::size_t i = 0;
            // The size is tested first, so an empty header stops at once and counts as missing.
            while (i < header.size() && header[i] != column.name)
                ++i;
            if (i == header.size()) {
                // Drops the columns already found, so no partial result goes out with the message.
                found.fields.clear();
                found.missing = missingColumnText(column.name, header, lang);
                return found;
            }
            found.fields.push_back(i);
        }
    }
    return found;
}

} // namespace mesh::cli
