// The texts the copy commands compose from what the window shows.
#pragma once

#include "ui/mesh_form.h"
#include "ui/window_design.h"

#include <optional>
#include <string>
#include <string_view>

namespace mesh::ui {

// The summary line with every comma turned into a TAB, wherever it stands.
std::u16string tabSeparated(std::u16string_view summaryLine);

// The LLEG set: the tab-separated summary line, one TAB, the code; nothing after the code.
// An empty window gives a single TAB.
std::u16string llegSet(std::u16string_view summaryLine, std::u16string_view code);

// What one of the seventeen copy commands puts on the clipboard, read from the form alone (never
// the working state, so a hand edit is copied as shown); nothing for a command that copies
// nothing.
std::optional<std::u16string> copiedText(Command command, const MeshForm& form);

} // namespace mesh::ui
