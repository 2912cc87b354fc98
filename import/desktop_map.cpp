// The desktop map program's copied waypoint or position mark, read into its fields.
#include "import/desktop_map.h"

#include "import/comma_text.h"
#include "core/text.h"

#include <vector>

namespace mesh {

DesktopMapRecord readDesktopMap(std::u16string_view clipboardText)
{
    DesktopMapRecord record;
    // Nothing past the datum field of a position mark is ever read.
    constexpr std::size_t kFieldsRead = 6;
    const std::vector<std::u16string> fields = splitCommaText(replaceAll(clipboardText, u" ", u""), kFieldsRead);

    // The marker word is looked for in the text as read, spaces included.
    record.positionMark = pos(u"Kashmir", clipboardText) > 0;
    const std::size_t datumField = record.positionMark ? 5 : 4;
    if (datumField >= fields.size()) {
        record.fault = DesktopMapRecord::Fault::MissingField;
        record.missingField = datumField;
        return record;
    }
    record.datum = fields[datumField];
    if (record.datum != u"WGS84" && record.datum != u"Tokyo") {
        record.fault = DesktopMapRecord::Fault::UnknownDatum;
        return record;
    }
    // The fields before the datum are all there.
    record.name = fields[0];
    record.latitude = trim(fields[1]);
    record.longitude = trim(fields[2]);
    if (!record.positionMark)
        record.elevation = fields[3];
    return record;
}

} // namespace mesh
