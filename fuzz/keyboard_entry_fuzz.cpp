// Fuzzes the keyboard entry with its calculation and code display: three box texts, any
// format, either tool, both check boxes in any state, typed twice.
#include "fuzz_input.h"
#include "memory_form.h"
#include "mesh_engine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t options = data[0];
    const auto boxes = mesh::fuzz::pieces(mesh::fuzz::text(data + 1, size - 1), 3);
    mesh::MemoryForm form;
    const auto edition = (options & 1) ? mesh::Edition::Velmor : mesh::Edition::Nordaq;
    mesh::MeshEngine engine(edition, form, (options & 2) ? u',' : u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = 1 + (options >> 2) % 3;
    form.setChecked(mesh::Box::CHK1, (options & 0x20) != 0);
    form.setChecked(mesh::Box::CHK2, (options & 0x40) != 0);
    for (int round = 0; round < 2; ++round) {
        form.setText(mesh::Control::EditIdo, boxes[0]);
        form.setText(mesh::Control::EditKei, boxes[1]);
        form.setText(mesh::Control::EditElv, boxes[2]);
        engine.BtnKeyInClick();
        const std::u16string ido = form.text(mesh::Control::EditIdo);
        if (ido != mesh::kBadData && (ido.size() < 2 || ido.front() != u' ' || ido.back() != u'"'))
            std::abort();
    }
    return 0;
}
