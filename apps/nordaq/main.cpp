// Nordaq's start: the shared start-up with the web-map tool's texts and defaults.
#include "apps/nordaq/nordaq_edition.h"
#include "ui/tool_start.h"

int main(int argc, char** argv)
{
    return mesh::ui::runTool(argc, argv, mesh::nordaq::kEdition);
}
