// Fuzzes the web map's point information parser and its import into the window.
#include "fuzz_input.h"
#include "memory_form.h"
#include "mesh_engine.h"
#include "web_map.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string t = mesh::fuzz::text(data, size);
    const mesh::WebMapBoxes boxes = mesh::parseWebMap(t);
    // Every box comes out of at most 512 characters after the address marker, or out of the
    // text before the latitude's 秒 plus 256 after it.
    if (boxes.address && boxes.address->size() > 512)
        std::abort();
    if (boxes.elevation && boxes.elevation->size() > 256)
        std::abort();
    mesh::MemoryForm form;
    mesh::MeshEngine engine(mesh::Edition::Nordaq, form, u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = 2;
    mesh::BtnGSIClick(engine, [&] { return t; });
    return 0;
}
