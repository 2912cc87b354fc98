// Time to import a 10 MB clipboard text with each tool's import, including its calculation.
#include "import/desktop_map.h"
#include "ui/memory_form.h"
#include "ui/window_presenter.h"
#include "import/web_map.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times the import click handlers of both editions on in-memory texts, with the position last in
// the web-map text and first in the desktop-map text. Each benchmark builds its text once and
// passes it, with a pointer to the handler, to run, which keeps one form and presenter for the
// whole loop.
constexpr std::size_t kTenMegabytes = 10u << 20;

// Filler that holds none of the markers, then a real position at the very end.
std::u16string webMapText()
{
    std::u16string t(kTenMegabytes / sizeof(char16_t), u'あ');
    t += u"住所:福島県只見町−（付近の住所。正確な所属を示すとは限らない。）\r\n37度12分25.52秒 139度25分51.02秒\r\n標高:1137m（10m）";
    return t;
}

std::u16string desktopMapText()
{
    std::u16string t = u"山頂,37.122552,139.255102,1137,WGS84";
    // Each round adds 6 units, 12 bytes, so the text passes the target by less than 12 bytes.
    while (t.size() * sizeof(char16_t) < kTenMegabytes)
        t += u",field";
    return t;
}

template <typename Import>
void run(benchmark::State& st, mesh::Edition edition, const std::u16string& text, Import import)
{
    mesh::MemoryForm form;
    mesh::WindowPresenter engine(edition, form, u'.');
    form.onBoxClick = [&](mesh::Box b) { b == mesh::Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = 1;
    // The lambda returns the text by value, so each timed import includes a 10 MB copy.
    for (auto _ : st) {
        (engine.*import)([&] { return text; });
        benchmark::DoNotOptimize(engine.state().StdCode.data());
    }
    // Counts the nominal size; the web-map text is longer by its closing position.
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(kTenMegabytes));
}

void WebMapImport10MB(benchmark::State& st)
{
    run(st, mesh::Edition::Nordaq, webMapText(), &mesh::WindowPresenter::BtnGSIClick);
}
BENCHMARK(WebMapImport10MB)->Unit(benchmark::kMillisecond);

void DesktopMapImport10MB(benchmark::State& st)
{
    run(st, mesh::Edition::Velmor, desktopMapText(), &mesh::WindowPresenter::BtnKashmirClick);
}
BENCHMARK(DesktopMapImport10MB)->Unit(benchmark::kMillisecond);

} // namespace
