// One position to the texts of a fresh main window: the conversion of one record of `convert`.
#pragma once

#include "jis_mesh.h"
#include "mesh_engine.h"
#include "memory_form.h"
#include "mesh_levels.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

// What the window's controls choose, and how the position is read and coded.
struct ConvertSettings {
    bool decimal = false;       // decimal degrees instead of the keyboard notation
    bool jis = false;           // exact cells, edges to the north and east, even-digit 2× codes
    int format = 2;             // summary line: 1 dd.mmss, 2 dd°mm'ss", 3 dd.dddd
    bool lineElevation = true;  // 標高: the elevation ends the summary line
    bool extension = true;      // 拡張区画: "." and the elevation code after every code
    bool tokyo = false;         // the datum mark "N" after the extension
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
    Latitude,   // the latitude text cannot be read
    Longitude,  // the longitude text cannot be read
    Elevation,  // the elevation text cannot be read
    Area,       // --jis: outside the area of two-digit first-level codes, or not whole hundredths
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
    // With levels: the codes of those levels of the last conversion (each empty
    // when it failed); they replace the six codes of the view.
    const std::vector<std::u16string>& levelCodes() const { return levelCodes_; }

private:
    void startFresh();
    RowFault runWindow(RowView& out);
    RowFault keyboardRow(std::u16string_view latitude, std::u16string_view longitude, std::u16string_view elevation,
                         RowView& out);
    RowFault decimalRow(std::u16string_view latitude, std::u16string_view longitude, std::u16string_view elevation,
                        RowView& out);
    void readWindow(RowView& out) const;
    void readCodes(RowView& out) const;
    void strictCodes(jis::QuarterCell q, RowView& out);
    void chosenLevelCodes(std::int64_t row8, std::int64_t column8);

    ConvertSettings settings_;
    MemoryForm form_;
    MeshEngine engine_;
    MeshState fresh_;
    std::u16string line_;                 // a summary line of decimal degrees
    std::array<std::u16string, 6> codes_; // strict codes
    std::vector<grid::Level> levels_;
    std::vector<std::u16string> levelCodes_;
};

// A failed row: the window's error text in the latitude, every other text empty.
void failRow(RowTexts& out);
void failRow(RowView& out);

} // namespace mesh::cli
