// Velmor's start on Windows: the native windows with the tool's texts, pictures and help.
#include "apps/velmor/win32_tool.h"
#include "ui/win32/tool_start.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return mesh::ui::win32::runTool(mesh::velmor::win32Tool());
}
