// Fuzzes the keyboard entry with its calculation and code display: three box texts, any
// format, either tool, both check boxes in any state, typed twice; then the key pressed once more
// on what the calculation wrote back.
#include "fuzz/fuzz_input.h"
#include "ui/memory_form.h"
#include "ui/window_presenter.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::array kControls{mesh::Control::Edit1,     mesh::Control::EditIdo,  mesh::Control::EditKei,
                               mesh::Control::EditElv,   mesh::Control::DispIkei1, mesh::Control::Label2nd,
                               mesh::Control::Label5bai, mesh::Control::Label2bai, mesh::Control::LabelStd,
                               mesh::Control::Label12,   mesh::Control::Label14,  mesh::Control::LabelZahyo};

std::array<std::u16string, kControls.size()> window(const mesh::MemoryForm& form)
{
    std::array<std::u16string, kControls.size()> texts;
    for (std::size_t i = 0; i < kControls.size(); ++i)
        texts[i] = form.text(kControls[i]);
    return texts;
}

// A box text that the calculation wrote from fields of digits only: `pattern` with each '9'
// standing for one ASCII digit.
bool digitsIn(std::u16string_view text, std::u16string_view pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ok = pattern[i] == u'9' ? text[i] >= u'0' && text[i] <= u'9' : text[i] == pattern[i];
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t options = data[0];
    const auto boxes = mesh::fuzz::pieces(mesh::fuzz::text(data + 1, size - 1), 3);
    mesh::MemoryForm form;
    const auto edition = (options & 1) ? mesh::Edition::Velmor : mesh::Edition::Nordaq;
    mesh::WindowPresenter engine(edition, form, (options & 2) ? u',' : u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = 1 + (options >> 2) % 3;
    form.setChecked(mesh::Box::CHK1, (options & 0x20) != 0);
    form.setChecked(mesh::Box::CHK2, (options & 0x40) != 0);
    std::array<std::u16string, kControls.size()> typedTwice[2];
    for (int round = 0; round < 2; ++round) {
        form.setText(mesh::Control::EditIdo, boxes[0]);
        form.setText(mesh::Control::EditKei, boxes[1]);
        form.setText(mesh::Control::EditElv, boxes[2]);
        engine.BtnKeyInClick();
        const std::u16string ido = form.text(mesh::Control::EditIdo);
        if (ido != mesh::kBadData && (ido.size() < 2 || ido.front() != u' ' || ido.back() != u'"'))
            std::abort();
        typedTwice[round] = window(form);
    }
    // The same typing gives the same window.
    if (typedTwice[0] != typedTwice[1])
        std::abort();

    // Whenever the fields read were digits, the boxes as the calculation wrote them are read
    // back to the same position, elevation and codes: pressing the key again changes nothing.
    if (digitsIn(form.text(mesh::Control::EditIdo), u" 99°99'99.99\"") &&
        digitsIn(form.text(mesh::Control::EditKei), u"999°99'99.99\"")) {
        engine.BtnKeyInClick();
        if (window(form) != typedTwice[1])
            std::abort();
    }
    return 0;
}
