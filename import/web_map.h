// The web map's copied point information: address, latitude, longitude and elevation cut out
// by their markers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mesh {

// The box texts found in the text; a box whose markers were not found stays unset.
struct WebMapBoxes {
    std::optional<std::u16string> address;   // Edit1
    std::optional<std::u16string> latitude;  // EditIdo, in the box's notation: 37°12'25.52"
    std::optional<std::u16string> longitude; // EditKei
    std::optional<std::u16string> elevation; // EditElv, as it stands between "標高:" and "m（"
    friend bool operator==(const WebMapBoxes&, const WebMapBoxes&) = default;
};

// Reads no more than the first 512 characters from "住所:" (or, without it, the whole text for
// the latitude and 256 characters after it for the rest). Time is linear in the text's length.
WebMapBoxes parseWebMap(std::u16string_view clipboardText);


} // namespace mesh
