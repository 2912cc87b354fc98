// The window that a conversion fills: texts and ticks in memory, read back without copies.
#pragma once

#include "mesh_form.h"

#include <array>
#include <functional>
#include <string>

namespace mesh::cli {

// Behaves as the engine's in-memory window does (a box that changes state runs its handler
// before setChecked returns), and lets the conversion read a text in place.
class RowForm final : public MeshForm {
public:
    std::function<void(Box)> onBoxClick;

    std::u16string text(Control c) const override { return texts_[index(c)]; }
    void setText(Control c, std::u16string_view t) override { texts_[index(c)].assign(t); }
    bool checked(Box b) const override { return ticks_[index(b)]; }
    void setChecked(Box b, bool on) override
    {
        if (ticks_[index(b)] == on)
            return;
        ticks_[index(b)] = on;
        if (onBoxClick)
            onBoxClick(b);
    }

    const std::u16string& view(Control c) const { return texts_[index(c)]; }

private:
    static constexpr std::size_t index(Control c) { return static_cast<std::size_t>(c); }
    static constexpr std::size_t index(Box b) { return static_cast<std::size_t>(b); }
    std::array<std::u16string, static_cast<std::size_t>(Control::LabelZahyo) + 1> texts_{};
    std::array<bool, 2> ticks_{true, true};
};

} // namespace mesh::cli
