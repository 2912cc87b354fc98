// The handlers of the main window that need no window of their own: the calculation of a
// position, the display of its six mesh codes, the keyboard entry and the option handlers.
#pragma once

#include "edition.h"
#include "mesh_form.h"
#include "mesh_state.h"

namespace mesh {

inline constexpr char16_t kBadData[] = u"不正データです";

class MeshEngine {
public:
    // decimalSeparator is the user's: the one the number parse accepts and the decimal-degree
    // coordinate line writes.
    MeshEngine(Edition edition, MeshForm& form, char16_t decimalSeparator);

    MeshEngine(const MeshEngine&) = delete;
    MeshEngine& operator=(const MeshEngine&) = delete;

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
    // Empties what the window shows; the working state stays.
    void BtnClrClick();

    // The six normalisation steps of a typed coordinate text.
    static std::u16string normalizeCoordinate(std::u16string_view typed);

private:
    void calculateGuarded();
    std::u16string summaryLine(const std::u16string& latDeg, const std::u16string& latMin,
                               const std::u16string& latSec, const std::u16string& lonDeg,
                               const std::u16string& lonMin, const std::u16string& lonSec,
                               double latitude, double longitude) const;

    Edition edition_;
    MeshForm& form_;
    char16_t decimalSeparator_;
    MeshState state_;
};

} // namespace mesh
