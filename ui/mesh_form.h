// What the window presenter reads and writes of the main window, so that it runs without one.
#pragma once

#include <string>
#include <string_view>

namespace mesh {

enum class Control {
    Edit1,      // what was imported
    EditIdo,    // latitude box
    EditKei,    // longitude box
    EditElv,    // elevation box
    DispIkei1,  // coordinate summary line
    Label2nd,
    Label5bai,
    Label2bai,
    LabelStd,
    Label12,
    Label14,
    LabelZahyo, // datum label
};

enum class Box {
    CHK1, // 標高: the elevation goes on the coordinate line
    CHK2, // 拡張区画: the extension goes on every code
};

class MeshForm {
public:
    virtual ~MeshForm() = default;
    virtual std::u16string text(Control c) const = 0;
    // The same text into out, reusing its storage where the window can.
    virtual void readText(Control c, std::u16string& out) const { out = text(c); }
    virtual void setText(Control c, std::u16string_view t) = 0;
    virtual bool checked(Box b) const = 0;
    // A change of state runs the box's click handler before this returns; assigning the state
    // the box already has runs nothing.
    virtual void setChecked(Box b, bool on) = 0;
};

} // namespace mesh
