// Nordaq's texts, pictures and help text for the native Windows windows.
#include "apps/nordaq/win32_tool.h"

#include "apps/nordaq/nordaq_edition.h"

namespace mesh::embedded {
extern const std::string_view kNordaqHelp;

} // namespace mesh::embedded

namespace mesh::nordaq {

const ui::win32::ToolData& win32Tool()
{
    static const ui::win32::ToolData tool{kEdition, nullptr, embedded::kNordaqHelp};
    return tool;
}

} // namespace mesh::nordaq
