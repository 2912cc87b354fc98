// Time of one keyboard entry with its calculation and both code displays, per format.
#include "ui/memory_form.h"
#include "ui/window_presenter.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace {

void KeyboardEntry(benchmark::State& st)
{
    mesh::MemoryForm form;
    mesh::WindowPresenter engine(mesh::Edition::Nordaq, form, u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = static_cast<int>(st.range(0));
    // The typed texts, measured once: their lengths are no part of an entry.
    const std::u16string_view latitude = u" 37°12'25.52\"", longitude = u"139°25'51.02\"", elevation = u"1137";
    for (auto _ : st) {
        form.setText(mesh::Control::EditIdo, latitude);
        form.setText(mesh::Control::EditKei, longitude);
        form.setText(mesh::Control::EditElv, elevation);
        engine.BtnKeyInClick();
        benchmark::DoNotOptimize(engine.state().StdCode.data());
    }
    st.SetLabel("format " + std::to_string(st.range(0)));
}
BENCHMARK(KeyboardEntry)->Arg(1)->Arg(2)->Arg(3);

} // namespace
