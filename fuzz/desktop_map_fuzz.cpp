// Fuzzes the desktop map's waypoint and position-mark import, after a first good position.
#include "import/comma_text.h"
#include "import/desktop_map.h"
#include "fuzz/fuzz_input.h"
#include "ui/memory_form.h"
#include "ui/window_presenter.h"

#include <array>
#include <cstdlib>

namespace {

constexpr std::array kControls{mesh::Control::Edit1,     mesh::Control::EditIdo,  mesh::Control::EditKei,
                               mesh::Control::EditElv,   mesh::Control::DispIkei1, mesh::Control::Label2nd,
                               mesh::Control::Label5bai, mesh::Control::Label2bai, mesh::Control::LabelStd,
                               mesh::Control::Label12,   mesh::Control::Label14,  mesh::Control::LabelZahyo};

struct Window {
    std::array<std::u16string, kControls.size()> texts;
    bool chk1 = false;
    bool chk2 = false;
    friend bool operator==(const Window&, const Window&) = default;
};

Window window(const mesh::MemoryForm& form)
{
    Window w;
    for (std::size_t i = 0; i < kControls.size(); ++i)
        w.texts[i] = form.text(kControls[i]);
    w.chk1 = form.checked(mesh::Box::CHK1);
    w.chk2 = form.checked(mesh::Box::CHK2);
    return w;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool startsWith(std::u16string_view s, std::u16string_view p) { return s.substr(0, p.size()) == p; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string t = mesh::fuzz::text(data, size);
    mesh::MemoryForm form;
    mesh::WindowPresenter engine(mesh::Edition::Velmor, form, u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = 1;
    engine.BtnKashmirClick([] { return std::u16string(u"山頂,37.122552,139.255102,1137,WGS84"); });
    const mesh::MeshState before = engine.state();
    const Window shown = window(form);

    const bool positionMark = mesh::pos(u"Kashmir", t) > 0;
    const auto fields = mesh::splitCommaText(mesh::replaceAll(t, u" ", u""));
    const std::size_t datumIndex = positionMark ? 5 : 4;
    try {
        engine.BtnKashmirClick([&] { return t; });
    } catch (const mesh::ListIndexError&) {
        // Too few fields change nothing, in the state or on the window.
        check(fields.size() <= datumIndex);
        check(engine.state() == before && window(form) == shown);
        return 0;
    }
    check(fields.size() > datumIndex);
    const std::u16string& datum = fields[datumIndex];
    if (datum != u"WGS84" && datum != u"Tokyo") {
        // An unknown datum shows the error text in the information line and changes nothing else.
        Window expected = shown;
        expected.texts[0] = mesh::kBadData;
        check(engine.state() == before && window(form) == expected);
        return 0;
    }
    // A known datum is shown and sets the mark; the information line names the first field.
    check(form.text(mesh::Control::LabelZahyo) == datum);
    check(engine.state().DatumMark == (datum == u"Tokyo" ? u"N" : u""));
    const std::u16string kind = positionMark ? u"位置のマーク［" : u"ウェイポイント［";
    check(form.text(mesh::Control::Edit1) == kind + fields[0] + u"］から計算");
    if (positionMark) {
        // A position mark has no elevation and unticks both option boxes.
        check(!form.checked(mesh::Box::CHK1) && !form.checked(mesh::Box::CHK2));
        check(engine.state().ElvText.empty());
    } else {
        check(form.checked(mesh::Box::CHK1) == shown.chk1 && form.checked(mesh::Box::CHK2) == shown.chk2);
        check(engine.state().ElvText == fields[3]);
    }
    // The working texts are the trimmed fields, widened by the calculation with zeros at the end.
    const std::u16string ido = mesh::trim(fields[1]);
    const std::u16string kei = mesh::trim(fields[2]);
    check(startsWith(engine.state().IdoText, ido) && startsWith(engine.state().KeiText, kei));
    return 0;
}
