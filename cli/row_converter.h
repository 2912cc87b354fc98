// One position to the texts a fresh main window shows for it: the conversion of one record of
// `convert`, on the position model.
#pragma once

#include "core/mesh_levels.h"
#include "core/position_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

// The latitude column of a record that cannot be converted, as the window's latitude box shows it.
inline constexpr char16_t kBadData[] = u"不正データです";

// Degrees the window's boxes can show: latitudes below the pole, longitudes as far east as codes
// go (two-digit first-level parts end at 200° E).
inline constexpr std::int64_t kLatitudeLimit = 90;
inline constexpr std::int64_t kLongitudeLimit = 200;

// What the window's controls choose, and how the position is read and coded.
struct ConvertSettings {
    bool decimal = false;       // decimal degrees instead of the keyboard notation
    bool jis = false;           // exact cells, edges to the north and east, even-digit 2× codes
    LineFormat format = LineFormat::Marked; // the coordinate line
    bool lineElevation = true;  // 標高: the elevation ends the summary line
    bool extension = true;      // 拡張区画: "." and the elevation code after every code
    bool tokyo = false;         // the datum mark "N" after the extension
    bool positionTexts = true;  // the boxes and the line come before the codes
};

// The texts added to a record: the latitude, longitude and elevation boxes, the summary line
// and the six code labels, in the window's order from top to bottom.
struct RowTexts {
    std::u16string latitude;
    std::u16string longitude;
    std::u16string elevation;
    std::u16string line;
    std::array<std::u16string, 6> codes; // second level, 5×, 2×, standard, half, quarter
};

// The same ten texts as views: into the converter's window, valid until its next conversion.
using RowView = std::array<std::u16string_view, 10>;

enum class RowFault {
    None,
    Latitude,   // the latitude text cannot be read (positionFault() says why, when the reader read it)
    Longitude,  // the longitude text cannot be read (the same)
    Elevation,  // the elevation text cannot be read
    Area,       // outside the latitudes and longitudes that have codes
};

class RowConverter {
public:
    // levels (with settings.jis only): the code columns, of these levels in this order, in
    // levelCodes(); none: the six codes of the window in the view.
    explicit RowConverter(const ConvertSettings& settings, std::vector<grid::Level> levels = {});
    RowConverter(const RowConverter&) = delete;
    RowConverter& operator=(const RowConverter&) = delete;

    const ConvertSettings& settings() const { return settings_; }

    // Converts one position given as the three texts of the boxes (the elevation may be empty).
    // On success `out` holds what a fresh window shows; on failure its latitude is
    // "不正データです" and every other text is empty.
    RowFault convert(std::u16string_view latitude, std::u16string_view longitude, std::u16string_view elevation,
                     RowTexts& out);
    // The same without copying the texts.
    RowFault convert(std::u16string_view latitude, std::u16string_view longitude, std::u16string_view elevation,
                     RowView& out);
    // Why the position text of the last Latitude or Longitude fault is no position, when it was
    // read by the model's coordinate reader (--decimal or --jis); Fault::None when the window's
    // own notation failed.
    const FaultAt& positionFault() const { return positionFault_; }
    // With levels: the codes of those levels of the last conversion (each empty
    // when it failed); they replace the six codes of the view.
    const std::vector<std::u16string>& levelCodes() const { return levelCodes_; }

private:
    RowFault keyboardRow(std::u16string_view latitude, std::u16string_view longitude, std::u16string_view elevation,
                         RowView& out);
    // --decimal or --jis: the position read exactly by the model's coordinate reader.
    RowFault exactRow(std::u16string_view latitude, std::u16string_view longitude, std::u16string_view elevation,
                      RowView& out);
    struct Hundredths {
        std::int64_t latitude, longitude;
    };
    // The model on the working texts in latitude_ and longitude_, or on a position given exactly.
    RowFault calculateRow(std::u16string_view elevation, RowView& out, const Hundredths* position);
    // The codes of the cell's levels: the six of the window, or the chosen levels.
    void codes(const grid::Cell& eighth, RowView& out);
    void strictCodes(const grid::Cell& eighth, RowView& out);
    void windowCodes(const MeshDigits& digits, std::u16string_view standardCode, RowView& out);
    void chosenLevelCodes(const grid::Cell& eighth);

    ConvertSettings settings_;
    FaultAt positionFault_;
    CalculationSettings model_;
    // Buffers kept from row to row, so that a row in the steady state allocates nothing.
    std::u16string latitude_;
    std::u16string longitude_;
    std::u16string elevation_;
    Outcome outcome_;
    CodeTexts codes_;
    std::u16string standard_;              // the standard code of a decimal position
    std::u16string line_;                  // a coordinate line of decimal degrees
    std::array<std::u16string, 6> strict_; // strict codes
    std::vector<grid::Level> levels_;
    std::vector<std::u16string> levelCodes_;
};

// A failed row: the window's error text in the latitude, every other text empty.
void failRow(RowTexts& out);
void failRow(RowView& out);

} // namespace mesh::cli
