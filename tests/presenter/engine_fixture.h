// A main window without a window for engine tests: the engine wired to an in-memory form
// whose check boxes run their handlers, with texts read and written as UTF-8.
#pragma once

#include "ui/memory_form.h"
#include "ui/window_presenter.h"
#include "core/text.h"

#include <map>
#include <string>

namespace mesh::test {

struct Window {
    MemoryForm form;
    WindowPresenter engine;
    std::map<Box, int> handlerRuns;

    explicit Window(Edition edition, int dispMode = 2, char16_t decimalSeparator = u'.')
        : engine(edition, form, decimalSeparator)
    {
        form.onBoxClick = [this](Box b) {
            ++handlerRuns[b];
            if (b == Box::CHK1)
                engine.CHK1Click();
            else
                engine.CHK2Click();
        };
        engine.state().DispMode = dispMode;
    }

    std::string get(Control c) const { return toUtf8(form.text(c)); }
    void set(Control c, const std::string& t) { form.setText(c, fromUtf8(t)); }

    // Types into the three boxes and presses the keyboard button.
    void keyIn(const std::string& latitude, const std::string& longitude, const std::string& elevation)
    {
        set(Control::EditIdo, latitude);
        set(Control::EditKei, longitude);
        set(Control::EditElv, elevation);
        engine.BtnKeyInClick();
    }

    // Sets the working texts as an import would and runs the calculation.
    void calculate(const std::string& ido, const std::string& kei, const std::string& elv)
    {
        engine.state().IdoText = fromUtf8(ido);
        engine.state().KeiText = fromUtf8(kei);
        engine.state().ElvText = fromUtf8(elv);
        engine.Calculation();
    }

    // The six code labels, top to bottom.
    std::string codes() const
    {
        std::string out;
        for (Control c : {Control::Label2nd, Control::Label5bai, Control::Label2bai, Control::LabelStd,
                          Control::Label12, Control::Label14})
        {
            if (c != Control::Label2nd)
                out += ' ';
            out += get(c);
        }
        return out;
    }
};

} // namespace mesh::test
