// The texts of a position's row: a position given as the three texts of a record (latitude,
// longitude, elevation) to what a freshly opened main window shows for it — the latitude,
// longitude and elevation boxes, the coordinate line and the six codes, or the codes of chosen
// levels — written as UTF-8 bytes, or the row's fault.
//
// Two readings of the position, chosen by the settings:
//   the window's keyboard notation  dd.mmsshh and the like (normalizeCoordinate, then the
//                                   windows' calculation of core/position_model.h, codes from its
//                                   double arithmetic); no range: what it reads, it codes.
//   the coordinate reader           decimal degrees or degrees-minutes-seconds by their marks
//                                   (core/position_text.h), exactly; the boxes show the value cut
//                                   to whole hundredths of a second toward the south-west, which
//                                   lies in the same cell of every level as the value itself.
//                                   With `jis` the codes are the exact cells (a point on an edge
//                                   belongs to the cell north or east of it); otherwise the
//                                   windows' arithmetic on the double nearest the value.
// Rows of the coordinate reader in plain decimal degrees or whole metres take machine integers
// all the way; every other row goes through the windows' calculation in UTF-16. Both give the
// same bytes for the same row.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"
#include "core/position_model.h"
#include "core/position_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mesh {

// The latitude text of a row that cannot be converted, as the window's latitude box shows it.
inline constexpr std::string_view kBadDataText = "不正データです";

// Degrees the window's boxes can show: latitudes below the pole, longitudes as far east as codes
// go (two-digit first-level parts end at 200° E).
inline constexpr std::int64_t kLatitudeLimit = 90;
inline constexpr std::int64_t kLongitudeLimit = 200;

// What the window's controls choose, and how the position is read and coded.
struct ConvertSettings {
    bool decimal = false; // the coordinate reader instead of the keyboard notation
    bool jis = false; // exact cells, edges to the north and east, even-digit 2× codes
                      // (the coordinate reader too)
    LineFormat format = LineFormat::Marked; // the coordinate line
    bool lineElevation = true; // 標高: the elevation ends the summary line
    bool extension = true; // 拡張区画: "." and the elevation code after every code
    bool tokyo = false; // the datum mark "N" after the extension
    bool positionTexts = true; // the boxes and the line come before the codes
};

enum class RowFault {
    None,
    Latitude, // the latitude text cannot be read
    Longitude, // the longitude text cannot be read
    Elevation, // the elevation text cannot be read
    Area, // outside the latitudes and longitudes that have codes
};

// What a row came to.
struct RowAnswer {
    RowFault fault = RowFault::None;
    // Latitude, Longitude: the coordinate reader's fault, `at` in bytes of the UTF-8 text as read
    // (bytes that are no UTF-8 taken as U+FFFD); Fault::None when the window's own notation failed.
    // Area: LatitudeRange (axis Latitude) for a latitude beyond ±90°, which is no place at all;
    // OutsideArea for a place without a code. None and Elevation: Fault::None.
    FaultAt why;
    explicit operator bool() const { return fault == RowFault::None; }
};

// How a caller's format lays out the texts of a row: each after a separator byte, if any, and a
// text that holds one of the enclosing characters (ASCII, at most eight) written between two
// quote characters (ASCII), every quote character in it written twice. By default the texts are
// plain, one after the other.
struct TextForm {
    std::optional<char> separator;
    std::string_view enclosing;
    char quote = '"';
};

// One row's texts at a time, converted by one object that keeps its buffers from row to row (a
// row in the steady state allocates nothing). Not shared between threads.
class PositionRow {
public:
    static constexpr std::size_t kMaxTexts = 4 + grid::kLevels.size();

    // levels (with settings.jis only; each level at most once): the code texts are the codes of
    // these levels, in this order, in place of the window's six. form: how the texts are written,
    // so that together they are one run of bytes in the caller's format (joined()).
    explicit PositionRow(const ConvertSettings& settings, std::vector<grid::Level> levels = {},
                         const TextForm& form = {});
    PositionRow(const PositionRow&) = delete;
    PositionRow& operator=(const PositionRow&) = delete;
    ~PositionRow();

    const ConvertSettings& settings() const { return settings_; }

    // Converts one position given as the UTF-8 texts of the three boxes (the elevation may be
    // empty). Afterwards the texts are what a fresh window shows, in the window's order from top
    // to bottom: with settings.positionTexts the latitude, longitude and elevation boxes and the
    // coordinate line, then the codes (second level, 5×, 2×, standard, half, quarter, or those
    // of the chosen levels). On a fault every text is empty but the latitude box, which is
    // kBadDataText. Never throws but for allocation failure.
    RowAnswer write(std::string_view latitude, std::string_view longitude, std::string_view elevation);
    // The same, the texts written at `out`, which has room() bytes, when they fit there (every
    // row the machine integers write, and most others), rather than in this object's own
    // buffer: joined() says where they are.
    RowAnswer write(std::string_view latitude, std::string_view longitude, std::string_view elevation, char* out);
    std::size_t room() const { return room_; }
    // Makes the texts those of a row that cannot be converted, for a record refused before its
    // position is looked at.
    void writeFault();

    // The number of texts of every row: 4 with the position's texts, then 6 or the chosen levels.
    std::size_t size() const { return count_; }
    // A text of the last row as the form writes it (enclosed in quotes when it is); valid until
    // the next write.
    std::string_view text(std::size_t i) const
    {
        const std::uint32_t begin = (i == 0 ? 0 : ends_[i - 1]) + separatorSize_;
        return {base_ + begin, ends_[i] - begin};
    }
    // Every text of the last row, each after the separator, as one run of bytes.
    std::string_view joined() const { return {base_, ends_[count_ - 1]}; }
    // After a row without fault read by the coordinate reader: the doubles nearest its exact
    // degrees, latitude and longitude (a tie to the even one).
    grid::Point degrees() const;

private:
    class Window;
    // Codes and extensions are copied this many bytes at once, past the end of their texts.
    static constexpr std::size_t kPadding = 16;

    // Rows the machine integers take: false leaves the row to the windows' calculation.
    bool integerRow(std::string_view latitude, std::string_view longitude, std::string_view elevation, char* out);
    bool writeFloors(std::int64_t latitude, std::int64_t longitudeHalves, std::string_view elevation, char* out);
    struct Cursor;
    struct Axes;
    char* writeBoxesAndLine(Cursor c, char* p, const Axes& axes, std::string_view elevationText, std::int64_t elevation);
    // The texts of the windows' calculation in the form, in UTF-8: at out when they fit in
    // `room` bytes, else in this object's buffer.
    void copyTexts(char* out, std::size_t room);
    // Text k of the windows' calculation at p in the form, in UTF-8; where it ends.
    char* writeText(char* p, std::u16string_view text, std::size_t k);
    void reserve(std::size_t bytes);
    // The separator, if any, before the text about to be written at p.
    char* separate(char* p) const
    {
        *p = separator_;
        return p + separatorSize_;
    }
    // The plain text [begin, end) enclosed in quotes in place when it holds an enclosing
    // character, its quotes doubled; where it ends now. The bytes after it are free.
    char* encloseIfHolding(char* begin, char* end) const;
    // The same for a text known to hold one.
    char* enclose(char* begin, char* end) const;
    // The text that ends at `end` and holds this many quotes, with every quote written twice;
    // where it ends now.
    char* doubleQuotes(char* end, std::size_t quotes) const;
    bool holds(std::string_view text) const;
    // How a text the integers write is enclosed, by the characters of its kind: those it always
    // holds, and those it may hold by its digits.
    void kindHolds(std::size_t i, std::string_view always, std::string_view maybe);

    ConvertSettings settings_;
    std::vector<grid::Level> levels_;
    std::size_t count_;
    std::array<bool, 128> enclosing_{};
    std::string enclosingList_; // the same characters, each once
    // The same as units to look for, the first repeated after the last.
    std::array<char16_t, 8> enclosingLanes_{};
    char quote_;
    char separator_ = 0;
    std::uint32_t separatorSize_ = 0;
    // Whether the integers can write rows in the form: the quote is none of the characters their
    // texts hold but the second marks of the boxes and the marked line.
    bool integerForm_ = true;
    // For each text the integers write: the quote it opens and closes with when its kind always
    // holds an enclosing character, else 0; and bit i set when text i may hold one by its digits.
    std::array<char, kMaxTexts> open_{};
    std::uint32_t enclosedMaybe_ = 0;
    // Bit k set: text k of the last row of the windows' calculation was enclosed (at first, where
    // the integers' texts always are), which the next row is taken to repeat.
    std::uint32_t enclosedLast_ = 0;
    std::unique_ptr<char[]> bytes_;
    char* base_ = nullptr; // where the last row's texts are: bytes_, or a caller's buffer
    std::size_t capacity_ = 0;
    std::size_t room_; // bytes a row takes at most but for long texts of the windows' calculation
    std::array<std::uint32_t, kMaxTexts> ends_{};
    std::u16string decimals16_; // the line's decimal degrees of the last row, as the model writes them
    std::string decimals_; // the same in bytes
    // The position of the last row: read as plain degrees by the integers, or as angles.
    bool plain_ = false;
    position::PlainDegrees plainLatitude_, plainLongitude_; // the angles are the window's
    std::unique_ptr<Window> window_;
};

} // namespace mesh
