// The start-up of either tool on Windows: the application window that carries the title on the
// task bar, the main window, the hidden help window, and the message loop.
#pragma once

#include "ui/win32/main_window.h"

namespace mesh::ui::win32 {

// The user's decimal separator: the first unit of the regional settings' decimal symbol.
char16_t systemDecimalSeparator();

// The whole life of a tool, from WinMain; the program's exit code.
int runTool(const ToolData& tool);

} // namespace mesh::ui::win32
