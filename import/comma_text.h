// Splits comma text into fields: commas and blanks separate, double quotes group.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mesh {

// A blank is U+0001..U+0020. A field is either quoted ("…", where "" stands for one quote and
// commas and blanks belong to the field; an unclosed quote runs to the end) or plain (up to the
// next comma or blank; a quote inside it is an ordinary character). Blanks between fields
// separate them as a comma does. A comma that is the text's very last character adds one empty
// field; a comma followed only by blanks adds none. An empty or all-blank text gives no fields.
// ",a" gives {"", "a"}; "a,,b" gives {"a", "", "b"}; "a," gives {"a", ""}; "a,\r\n" gives {"a"}.
// maxFields stops the split once that many fields are found, for readers that look only at
// the first few of a long text; the fields found are the same as without the limit.
std::vector<std::u16string> splitCommaText(std::u16string_view text,
                                           std::size_t maxFields = static_cast<std::size_t>(-1));

} // namespace mesh
