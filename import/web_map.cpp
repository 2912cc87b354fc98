// The web map's copied point information: cut by markers into the window's boxes.
#include "import/web_map.h"

#include "core/text.h"

namespace mesh {

namespace {

constexpr std::u16string_view kAddressMarker = u"住所:";
constexpr std::u16string_view kElevationMarker = u"標高:";
constexpr std::int64_t kNoteLength = 23; // "（付近の住所。正確な所属を示すとは限らない。）"

// Seconds carry their decimal point at position 3 or later once widened: 5.52 → 05.52, .5 → 00.5.
// Whole seconds (no point at all, also an empty text) widen to two digits instead, so that
// 25 stays 25 and 5 becomes 05; without that case the widening would never end.
std::u16string widenSeconds(std::u16string s)
{
    if (pos(u".", s) == 0) {
        while (s.size() < 2)
            s.insert(s.begin(), u'0');
        return s;
    }
    while (pos(u".", s) < 3)
        s.insert(s.begin(), u'0');
    return s;
}

struct Found {
    std::int64_t secondsMark = 0; // position of the "秒" that ends the latitude, 0 when none
    std::optional<std::u16string> box;
};

// One coordinate: degrees are the degreeWidth characters in front of the first "度",
// minutes lie between "度" and "分", seconds between "分" and "秒".
Found coordinate(std::u16string_view t, std::int64_t degreeWidth)
{
    const std::int64_t a = pos(u"度", t);
    const std::int64_t b = pos(u"分", t);
    const std::int64_t c = pos(u"秒", t);
    Found found{c, std::nullopt};
    if (a > 0) {
        const std::u16string degrees = copy(t, a - degreeWidth, degreeWidth);
        std::u16string minutes = copy(t, a + 1, b - a - 1);
        while (minutes.size() < 2)
            minutes.insert(minutes.begin(), u'0');
        const std::u16string seconds = widenSeconds(copy(t, b + 1, c - b - 1));
        found.box = degrees + u"°" + minutes + u"'" + seconds + u"\"";
    }
    return found;
}

} // namespace

WebMapBoxes parseWebMap(std::u16string_view clipboardText)
{
    WebMapBoxes boxes;
    std::u16string t(clipboardText);

    // The address is cut away first so that a 度, 分 or 秒 inside it is not taken for a coordinate.
    if (const std::int64_t p = pos(kAddressMarker, t); p > 0) {
        t = copy(t, p, 512);
        const std::int64_t q = pos(u"（", t);
        boxes.address = copy(t, 4, q - 4);
        t = copy(t, q + kNoteLength, 256);
    }

    const Found latitude = coordinate(t, 2);
    boxes.latitude = latitude.box;
    t = copy(t, latitude.secondsMark + 1, 256);

    boxes.longitude = coordinate(t, 3).box;

    if (const std::int64_t h = pos(kElevationMarker, t); h > 0) {
        const std::int64_t k = pos(u"m（", t);
        boxes.elevation = copy(t, h + 3, k - (h + 3));
    }
    return boxes;
}

} // namespace mesh
