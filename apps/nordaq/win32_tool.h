// Nordaq's native Windows windows: its texts with its own pictures and help text.
#pragma once

#include "ui/win32/main_window.h"

namespace mesh::nordaq {

const ui::win32::ToolData& win32Tool();

} // namespace mesh::nordaq
