// Fuzzes the web map's point information parser and its import into the window.
#include "fuzz/fuzz_input.h"
#include "ui/memory_form.h"
#include "ui/window_presenter.h"
#include "import/web_map.h"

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
    // Whatever stands in front of the address marker is ignored: other parts of the page copied
    // along (here a line without any marker character) change nothing.
    if (mesh::pos(u"住所:", t) > 0 && mesh::parseWebMap(u"地理院地図 | copied along\r\n" + t) != boxes)
        std::abort();

    mesh::MemoryForm form;
    mesh::WindowPresenter engine(mesh::Edition::Nordaq, form, u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = 2;
    engine.BtnGSIClick([&] { return t; });
    // The import shows the address it parsed; the keyboard entry after it leaves Edit1 alone.
    if (form.text(mesh::Control::Edit1) != boxes.address.value_or(u""))
        std::abort();
    return 0;
}
