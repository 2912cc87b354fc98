// The desktop map program's copied waypoint or position mark: fields, datum and the import
// button of the tool that reads it.
#pragma once

#include "clipboard_reader.h"

#include <stdexcept>

namespace mesh {

class MeshEngine;

// Reading a field past the end of the list: "リストのインデックスが範囲を超えています (N)".
// The message is UTF-8 and ends with ")", so the error box adds no full stop.
class ListIndexError : public std::runtime_error {
public:
    explicit ListIndexError(std::size_t index);
};

// Reads the clipboard and imports a waypoint (datum at field 4) or, when the text holds
// "Kashmir", a position mark (datum at field 5, both option boxes unticked first), then runs
// the calculation. An unknown datum shows 不正データです in Edit1 and changes nothing else.
// Throws the clipboard's error or ListIndexError before anything has changed.
void BtnKashmirClick(MeshEngine& engine, const ClipboardReader& readClipboard);

} // namespace mesh
