// Velmor's start: the shared start-up with the desktop-map tool's texts and defaults.
#include "ui/tool_start.h"
#include "apps/velmor/velmor_edition.h"

int main(int argc, char** argv)
{
    return mesh::ui::runTool(argc, argv, mesh::velmor::kEdition);
}
