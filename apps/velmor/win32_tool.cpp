// Velmor's texts, pictures and help text for the native Windows windows.
#include "apps/velmor/win32_tool.h"

#include "apps/velmor/velmor_edition.h"

namespace mesh::embedded {
extern const std::string_view kVelmorHelp;
extern const Picture kVelmorImportPicture;
} // namespace mesh::embedded

namespace mesh::velmor {

const ui::win32::ToolData& win32Tool()
{
    static const ui::win32::ToolData tool{kEdition, &embedded::kVelmorImportPicture, embedded::kVelmorHelp};
    return tool;
}

} // namespace mesh::velmor
