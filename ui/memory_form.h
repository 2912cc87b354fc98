// A main window without a window: texts and ticks in memory, with the check boxes' click rule.
// The window presenter's tests, the fuzz targets and the benchmarks drive the presenter through it.
#pragma once

#include "ui/mesh_form.h"
#include "core/text.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mesh {

class MemoryForm final : public MeshForm {
public:
    // Runs when a box changes state, from code or from click(); set it to the box's handler.
    std::function<void(Box)> onBoxClick;
    // Every setText in order, for tests that care about the order of writes.
    std::vector<std::pair<Control, std::u16string>> writes;
    bool recordWrites = false;

    std::u16string text(Control c) const override { return texts_[index(c)]; }
    void readText(Control c, std::u16string& out) const override
    {
        mesh::setText(out, texts_[index(c)]);
    }
    void setText(Control c, std::u16string_view t) override
    {
        // Recorded first, so that the write itself is the last thing done (and costs no more
        // than the copy).
        if (recordWrites)
            record(c, t);
        mesh::setText(texts_[index(c)], t);
    }
    bool checked(Box b) const override { return ticks_[index(b)]; }
    void setChecked(Box b, bool on) override
    {
        if (ticks_[index(b)] == on)
            return;
        ticks_[index(b)] = on;
        if (onBoxClick)
            onBoxClick(b);
    }
    // A user's click on a box: it toggles, and the handler runs.
    void click(Box b) { setChecked(b, !checked(b)); }

private:
    // Out of line, so that the usual write stays a short function.
    [[gnu::noinline]] void record(Control c, std::u16string_view t) { writes.emplace_back(c, std::u16string(t)); }
    static constexpr std::size_t index(Control c) { return static_cast<std::size_t>(c); }
    static constexpr std::size_t index(Box b) { return static_cast<std::size_t>(b); }
    std::array<std::u16string, static_cast<std::size_t>(Control::LabelZahyo) + 1> texts_{};
    std::array<bool, 2> ticks_{true, true};
};

} // namespace mesh
