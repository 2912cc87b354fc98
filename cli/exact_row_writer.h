// The added columns of convert --jis written straight as CSV bytes: for a record whose position
// the exact reader reads and whose elevation is empty or whole metres, the same bytes that
// RowConverter's texts quoted by appendField come to, made from the integers without passing
// through UTF-16. Every other record, and every record that RowConverter would refuse, is left
// to RowConverter, which also says why.
#pragma once

#include "cli/csv.h"
#include "cli/row_converter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

class ExactRowWriter {
public:
    // levels: as for RowConverter (with settings.jis only); delimiter: the output's.
    ExactRowWriter(const ConvertSettings& settings, std::vector<grid::Level> levels, char delimiter);

    // For a record of these UTF-8 fields (the elevation may be empty), appends every added
    // column, each after the delimiter, and returns true; or appends nothing and returns false.
    bool write(std::string_view latitude, std::string_view longitude, std::string_view elevation, ByteBuffer& out);

private:
    // A record whose position is no plain decimal, or any with the line in decimal degrees: read
    // by the exact reader.
    bool writeAngles(std::string_view latitude, std::string_view longitude, std::string_view elevation,
                     ByteBuffer& out);
    // The position as floor(latitude × 360000) and floor(longitude × 720000).
    bool writeRow(std::int64_t latitude, std::int64_t longitudeHalves, std::string_view elevation, ByteBuffer& out);
    // The first four columns: the boxes, the elevation as given and the line.
    char* writeBoxesAndLine(char* p, std::int64_t latitude, std::int64_t longitude, std::string_view elevationText,
                            std::int64_t elevation);
    // The fields without a double quote, by the characters they can hold.
    enum class Field : std::uint8_t { Elevation, Code, Line };
    // A field of that kind written at `begin` up to p: quoted when the delimiter is among its
    // characters.
    char* endPlainField(char* begin, char* p, Field kind) const;

    ConvertSettings settings_;
    std::vector<grid::Level> levels_; // none: the six codes of the window
    char delimiter_;
    bool delimiterIn_[3]; // by Field: whether the delimiter is a character such a field can hold
    std::size_t room_;    // bytes one record's added columns take at most
    std::u16string decimals16_; // the line's decimal degrees, as the model writes them
    std::string decimals_;      // the same in bytes
};

} // namespace mesh::cli
