// What meshcode says of a record it cannot convert.
#include "cli/row_messages.h"

#include "core/fault.h"

namespace mesh::cli {

// Picks the message by the row fault and, for a coordinate, by whether the reader left a reason in
// answer.why. With a reason, describeFault explains it against the field's text; without one there
// is no place in the text to point to, so the whole field is quoted.
std::string rowFaultText(const RowAnswer& answer, std::string_view latitude, std::string_view longitude,
                         std::string_view elevation, Language lang)
{
    const FaultAt& position = answer.why;
    switch (answer.fault) {
    case RowFault::None:
        return {};
    case RowFault::Latitude:
        if (position.fault != Fault::None)
            return std::string(tr(lang, "緯度: ", "latitude: ")) + describeFault(position, latitude, lang);
        return std::string(tr(lang, "緯度を読めません: ", "latitude cannot be read: ")) + quotedInput(latitude);
    case RowFault::Longitude:
        if (position.fault != Fault::None)
            return std::string(tr(lang, "経度: ", "longitude: ")) + describeFault(position, longitude, lang);
        return std::string(tr(lang, "経度を読めません: ", "longitude cannot be read: ")) + quotedInput(longitude);
    case RowFault::Elevation:
        return std::string(tr(lang, "標高を読めません: ", "elevation cannot be read: ")) + quotedInput(elevation);
    case RowFault::Area:
        // A latitude beyond ±90° is no place at all, not a place outside the area.
        if (position.fault == Fault::LatitudeRange)
            return describeFault({Fault::LatitudeRange, 0, Axis::Latitude}, latitude, lang);
        // The fault goes out with an empty text, so neither coordinate is quoted: it is the pair
        // that lies outside, not one field.
        return describeFault({Fault::OutsideArea, 0}, {}, lang);
    }
    // Reached only by a value outside the enum, since each case above returns.
    return {};
}

} // namespace mesh::cli

namespace mesh::cli {

namespace {

// Lies above the fixed kinds 1 to 3 of the header, so a packed row fault cannot collide with them.
// badKind adds it and the two decoders below subtract it, so all three must change together.
constexpr BadKind kRowBase = 16; // kinds from here on: the row fault, then the reader's fault

} // namespace

// Packs two enums into one number that can be compared and counted: the row fault in steps of 256,
// the reader's fault in the remainder. A row fault of value 2 with a reader's fault of value 5
// gives 16 + 512 + 5 = 533; taking 16 off again, 517 / 256 is 2 with remainder 5. This holds while
// the Fault values stay below 256.
BadKind badKind(const RowAnswer& answer)
{
    // An Area answer can still carry a latitude range fault, which rowFaultText words differently.
    // Kept here, it would split the places outside the area into two kinds.
    const Fault position = answer.fault == RowFault::Area ? Fault::None : answer.why.fault;
    return kRowBase + static_cast<BadKind>(answer.fault) * 256 + static_cast<BadKind>(position);
}

// A character that was decoded is named by its code point; anything else is located by its byte,
// as there is nothing to name. u.at counts from 0 and the message from 1, so 0 reads as byte 1.
std::string unwritableText(const Unwritable& u, Encoding encoding, Language lang)
{
    (void)encoding; // only Shift_JIS lacks characters
    // U+FFFD stands for bytes that were no character when the input was decoded.
    if (!u.character || *u.character == 0xFFFD)
        return std::string(tr(lang, "UTF-8 でないバイトは Shift_JIS (CP932) で書けません (レコードの ",
                              "bytes that are no UTF-8 cannot be written in Shift_JIS (CP932) (byte ")) +
               numberText(u.at + 1) + std::string(tr(lang, " バイト目)", " of the record)"));
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = *u.character > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
        hex += kHex[(*u.character >> shift) & 0xF];
    return std::string(tr(lang, "文字 U+", "the character U+")) + hex +
           std::string(tr(lang, " は Shift_JIS (CP932) にありません (--output-encoding=utf-8 なら書けます)",
                          " has no Shift_JIS (CP932) code; --output-encoding=utf-8 writes it"));
}

// Prints the number as it comes, without the + 1 of unwritableText, because it already counts from
// 1. Each message offers the option for the other encoding, for a file that was read as the wrong
// one.
std::string lostBytesText(std::size_t character, Encoding input, Language lang)
{
    const std::string where = numberText(character);
    if (input == Encoding::Cp932)
        return std::string(tr(lang, "Shift_JIS (CP932) でないバイトは UTF-8 で書けません (レコードの ",
                              "bytes that are no Shift_JIS (CP932) cannot be written in UTF-8 (character ")) +
               where +
               std::string(tr(lang, " 文字目。UTF-8 のファイルなら --encoding=utf-8)",
                              " of the record; --encoding=utf-8 reads a UTF-8 file as one)"));
    return std::string(tr(lang, "UTF-8 でないバイトは GeoJSON に書けません (レコードの ",
                          "bytes that are no UTF-8 cannot be written in GeoJSON (byte ")) +
           where +
           std::string(tr(lang, " バイト目。Shift_JIS のファイルなら --encoding=cp932)",
                          " of the record; --encoding=cp932 reads a Shift_JIS file as one)"));
}

// The three fixed kinds are compared first because they lie below kRowBase and do not follow the
// packed layout. Other kinds are split back into row fault and reader's fault. No field text can
// be quoted, since one kind stands for many records.
std::string badKindText(BadKind kind, Language lang)
{
    if (kind == kOpenQuote)
        return std::string(tr(lang, "引用符が閉じていません", "unterminated quote"));
    if (kind == kMissingField)
        return std::string(tr(lang, "位置の列がありません", "no field where the position should be"));
    if (kind == kUnwritable)
        return std::string(tr(lang, "出力の文字コードにない文字", "a character the output encoding lacks"));
    const auto fault = static_cast<RowFault>((kind - kRowBase) / 256);
    const auto position = static_cast<Fault>((kind - kRowBase) % 256);
    // Filled for latitude and longitude alone; the other cases leave the switch with a complete
    // text.
    std::string field;
    switch (fault) {
    case RowFault::Latitude: field = tr(lang, "緯度: ", "latitude: "); break;
    case RowFault::Longitude: field = tr(lang, "経度: ", "longitude: "); break;
    case RowFault::Elevation: return std::string(tr(lang, "標高を読めません", "elevation cannot be read"));
    case RowFault::Area: return describeFault({Fault::OutsideArea, 0}, {}, lang);
    case RowFault::None: return {};
    }
    // The window's own notation has no fault of the model's: it only cannot be read.
    return field + describeFaultKind(position == Fault::None ? Fault::PositionSyntax : position, lang);
}

// The row fault settles the advice for area and elevation; a bad latitude or longitude goes on to
// the reader's fault in the second switch.
std::string badKindHint(BadKind kind, bool windowTexts, Language lang)
{
    if (kind == kOpenQuote)
        return {};
    if (kind == kMissingField)
        return std::string(tr(lang, "区切り文字は合っていますか (--tsv、--delimiter)",
                              "is the delimiter right? (--tsv, --delimiter)"));
    const auto fault = static_cast<RowFault>((kind - kRowBase) / 256);
    const auto position = static_cast<Fault>((kind - kRowBase) % 256);
    switch (fault) {
    // With the columns swapped, a place at 35.7, 139.7 is read as latitude 139.7, which is beyond
    // the 90 degree limit.
    case RowFault::Area:
        return std::string(tr(lang, "緯度と経度の列が入れ替わっていませんか (--lat、--lon)",
                              "are latitude and longitude the other way round? (--lat, --lon)"));
    case RowFault::Elevation:
        return std::string(tr(lang, "標高の列は合っていますか (--elv)", "is --elv the elevation column?"));
    case RowFault::Latitude:
    case RowFault::Longitude: break;
    case RowFault::None: return {};
    }
    switch (position) {
    case Fault::PositionEmpty: return {};
    case Fault::None: // the window's own notation failed
        // The same fault calls for opposite advice: with the window notation in force the option
        // should go, otherwise the case falls through to the text that proposes it.
        if (windowTexts)
            return std::string(tr(lang, "度の小数や記号付きの度分秒なら --window-texts を外すか --decimal を加えてください",
                                  "for decimal degrees or degrees-minutes-seconds by their marks, leave out "
                                  "--window-texts or add --decimal"));
        [[fallthrough]];
    case Fault::PackedNumber:
    case Fault::MinutesRange:
    case Fault::SecondsRange:
        return std::string(tr(lang,
                              "画面のキー入力の書き方 (dd.mmss など) の位置なら --window-texts を指定してください",
                              "for positions in the windows' keyboard notation (dd.mmss and the like), give "
                              "--window-texts"));
    // A Fault value added later lands here unless it gets a case of its own.
    default:
        return std::string(tr(lang,
                              "位置の列 (--lat、--lon、見出しがあれば -H)、区切り文字 (--tsv、--delimiter)、"
                              "文字コード (--encoding) は合っていますか",
                              "are --lat and --lon the position columns (with -H for a header), and the "
                              "delimiter (--tsv, --delimiter) and encoding (--encoding) right?"));
    }
}

std::string stoppedText(std::uint64_t records, BadKind kind, bool windowTexts, Language lang)
{
    std::string text = lang == Language::Japanese
                           ? "最初の " + numberText(records) + " レコードがすべて同じ理由で不正なので止めました (" +
                                 badKindText(kind, lang) + ")"
                           : "stopped: the first " + numberText(records) + " records are all bad in the same way (" +
                                 badKindText(kind, lang) + ")";
    const std::string hint = badKindHint(kind, windowTexts, lang);
    // An empty hint adds no separator either, so the text ends at the closing parenthesis.
    if (!hint.empty())
        text += std::string(tr(lang, "。", "; ")) + hint;
    return text;
}

} // namespace mesh::cli
