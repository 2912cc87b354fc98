// Runs a given number of keyboard entries on the in-memory window, for counting instructions per
// entry under callgrind (bench/engine_instructions.sh): the difference between two counts of
// entries cancels start-up and the first entry's allocations.
#include "ui/memory_form.h"
#include "ui/window_presenter.h"

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv)
{
    const long entries = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    const int format = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 2;
    mesh::MemoryForm form;
    mesh::WindowPresenter window(mesh::Edition::Nordaq, form, u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? window.CHK1Click() : window.CHK2Click(); };
    window.state().DispMode = format;
    // The typed texts, measured once: their lengths are no part of an entry.
    const std::u16string_view latitude = u" 37°12'25.52\"", longitude = u"139°25'51.02\"", elevation = u"1137";
    for (long i = 0; i < entries; ++i) {
        form.setText(mesh::Control::EditIdo, latitude);
        form.setText(mesh::Control::EditKei, longitude);
        form.setText(mesh::Control::EditElv, elevation);
        window.BtnKeyInClick();
    }
    return window.state().StdCode.empty() ? 1 : 0;
}
