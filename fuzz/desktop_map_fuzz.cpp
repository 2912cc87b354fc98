// Fuzzes the desktop map's waypoint and position-mark import, after a first good position.
#include "desktop_map.h"
#include "fuzz_input.h"
#include "memory_form.h"
#include "mesh_engine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string t = mesh::fuzz::text(data, size);
    mesh::MemoryForm form;
    mesh::MeshEngine engine(mesh::Edition::Velmor, form, u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = 1;
    mesh::BtnKashmirClick(engine, [] { return std::u16string(u"山頂,37.122552,139.255102,1137,WGS84"); });
    const mesh::MeshState before = engine.state();
    try {
        mesh::BtnKashmirClick(engine, [&] { return t; });
    } catch (const mesh::ListIndexError&) {
        if (!(engine.state() == before))
            std::abort(); // too few fields change nothing
    }
    const std::u16string datum = form.text(mesh::Control::LabelZahyo);
    if (datum != u"WGS84" && datum != u"Tokyo")
        std::abort();
    return 0;
}
