// The main window's handlers that need no Qt: they run the position model and write its results
// into the window in the order the window shows them, one box at a time.
#pragma once

#include "ui/clipboard_reader.h"
#include "core/edition.h"
#include "ui/mesh_form.h"
#include "ui/mesh_state.h"
#include "core/position_model.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace mesh {

// What the latitude box shows for a position that cannot be calculated, and Edit1 for a datum
// the desktop import does not know.
inline constexpr char16_t kBadData[] = u"不正データです";

// Reading a field past the end of the desktop map's list: "リストのインデックスが範囲を超えています (N)".
// The message is UTF-8 and ends with ")", so the error box adds no full stop.
class ListIndexError : public std::runtime_error {
public:
    explicit ListIndexError(std::size_t index);
};

class WindowPresenter {
public:
    // decimalSeparator is the user's: the one the number parse accepts and the decimal-degree
    // coordinate line writes.
    WindowPresenter(Edition edition, MeshForm& form, char16_t decimalSeparator);

    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    Edition edition() const { return edition_; }
    char16_t decimalSeparator() const { return decimalSeparator_; }
    MeshState& state() { return state_; }
    const MeshState& state() const { return state_; }
    MeshForm& form() { return form_; }

    // Working texts to display texts, degrees, digits and the standard code; ends with
    // DisplayCode. Never throws: a text it cannot read shows kBadData in the latitude box and
    // leaves everything after the failing step as it was.
    void Calculation();
    // The six code labels from the stored digits and codes; recalculates nothing.
    void DisplayCode();
    // Normalises the three boxes into the working texts, then Calculation and DisplayCode.
    void BtnKeyInClick();

    // The format radio buttons: mode 1, 2 or 3, then Calculation.
    void RBClick(int mode);
    void CHK1Click() { Calculation(); }
    void CHK2Click() { DisplayCode(); }
    // The end of the window's creation: empties the design texts of the position boxes and the
    // code labels (the datum label first, when clearDatumLabel) and takes DispMode from the
    // selected radio button (1, 2 or 3). Calculates nothing.
    void FormCreate(bool clearDatumLabel, int selectedFormat);
    // Empties what the window shows; the working state stays.
    void BtnClrClick();

    // Nordaq's import: clears the window, reads the clipboard, fills the four boxes from the web
    // map's point information and runs the keyboard entry. A clipboard error propagates after the
    // clearing; nothing else is changed then.
    void BtnGSIClick(const ClipboardReader& readClipboard);
    // Velmor's import: a waypoint (datum at field 4) or, when the text holds "Kashmir", a position
    // mark (datum at field 5, both option boxes unticked first), then the calculation. An unknown
    // datum shows kBadData in Edit1 and changes nothing else. Throws the clipboard's error or
    // ListIndexError before anything has changed.
    void BtnKashmirClick(const ClipboardReader& readClipboard);

private:
    CalculationSettings settings() const;
    void show(Control c, std::u16string_view text) { form_.setText(c, text); }

    Edition edition_;
    MeshForm& form_;
    char16_t decimalSeparator_;
    MeshState state_;
    Outcome outcome_; // the buffers of the last calculation, kept for the next
    CodeTexts codes_;             // the code texts last shown, and what they were made of
    bool codesValid_ = false;
    MeshDigits codesDigits_;
    std::u16string codesStandard_;
    std::u16string codesExtension_;
    std::u16string scratch_;
    std::u16string typed_[3]; // the three boxes as read, each in its own buffer
};

} // namespace mesh
