// What meshcode says of a record it cannot convert, for convert and count alike.
#pragma once

#include "cli/diagnostics.h"
#include "cli/options.h"
#include "cli/text_codec.h"
#include "core/position_row.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

// The reason for a row's fault, naming the field's text (UTF-8, quoted with control characters and
// invalid bytes escaped and cut to a sensible length); empty for a row without one.
std::string rowFaultText(const RowAnswer& answer, std::string_view latitude, std::string_view longitude,
                         std::string_view elevation, Language lang);

// What is wrong with a bad record whatever its text, so that records that are bad in the same way
// are counted together: a flood of one message is cut short, and a run whose every record is bad
// in one way is stopped with a hint.
inline constexpr BadKind kOpenQuote = 1;   // the input ended inside quotes
inline constexpr BadKind kMissingField = 2; // the record has no field where the position should be
inline constexpr BadKind kUnwritable = 3;  // the record holds what the output encoding cannot write
// A place outside the area is one kind, however far it lies.
BadKind badKind(const RowAnswer& answer);

// Why a record cannot be written in the output encoding as it came: the character (or the bytes
// that are no UTF-8) that `encoding` lacks, and the option that writes it.
std::string unwritableText(const Unwritable& u, Encoding encoding, Language lang);
// Bytes of the input that are no character of its encoding, where the output must hold characters
// (UTF-8 from Shift_JIS, GeoJSON): the record is bad rather than written with U+FFFD in silence.
// `character` counts from 1 in the record as read.
std::string lostBytesText(std::size_t character, Encoding input, Language lang);

// The kind in a few words ("latitude: the position is empty"), for the count of the messages not
// shown.
std::string badKindText(BadKind kind, Language lang);
// What to try when every record is bad in this way (windowTexts: the windows' notation was
// read); empty when the records may well be bad (an empty position is no sign of a wrong option).
std::string badKindHint(BadKind kind, bool windowTexts, Language lang);
// Why a run stopped after `records` records all bad in this way, with the hint.
std::string stoppedText(std::uint64_t records, BadKind kind, bool windowTexts, Language lang);

} // namespace mesh::cli
