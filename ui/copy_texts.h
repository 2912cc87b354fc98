// The texts the copy commands compose from what the window shows.
#pragma once

#include <string>
#include <string_view>

namespace mesh::ui {

// The summary line with every comma turned into a TAB, wherever it stands.
std::u16string tabSeparated(std::u16string_view summaryLine);

// The LLEG set: the tab-separated summary line, one TAB, the code; nothing after the code.
// An empty window gives a single TAB.
std::u16string llegSet(std::u16string_view summaryLine, std::u16string_view code);

} // namespace mesh::ui
