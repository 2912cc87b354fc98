// The copy commands' texts: one value, the summary line as it stands or tab-separated, one code,
// or the LLEG set.
#include "ui/copy_texts.h"

#include "core/text.h"

namespace mesh::ui {

std::u16string tabSeparated(std::u16string_view summaryLine)
{
    // "35.1,139.2" becomes 35.1, a TAB and 139.2, which a spreadsheet pastes as two cells.
    return replaceAll(summaryLine, u",", u"\t");
}

std::u16string llegSet(std::u16string_view summaryLine, std::u16string_view code)
{
    // The line "a,b" with the code "c" gives a, TAB, b, TAB, c. The separating TAB is added even
    // when either part is empty, so the code keeps its own column.
    std::u16string set = tabSeparated(summaryLine);
    set += u'\t';
    set += code;
    return set;
}

std::optional<std::u16string> copiedText(Command command, const MeshForm& form)
{
    // Reads the summary line and the code together when a case calls it, so both come from the
    // same state of the window.
    const auto lleg = [&](Control code) { return llegSet(form.text(Control::DispIkei1), form.text(code)); };
    switch (command) {
    case Command::SBi: return form.text(Control::EditIdo);
    case Command::SBk: return form.text(Control::EditKei);
    case Command::SBe: return form.text(Control::EditElv);
    case Command::Btn1Csv: return form.text(Control::DispIkei1);
    case Command::Btn1Tab: return tabSeparated(form.text(Control::DispIkei1));
    case Command::Copy2nd: return form.text(Control::Label2nd);
    case Command::Copy5bai: return form.text(Control::Label5bai);
    case Command::Copy2bai: return form.text(Control::Label2bai);
    case Command::CopyStd: return form.text(Control::LabelStd);
    case Command::Copy12: return form.text(Control::Label12);
    case Command::Copy14: return form.text(Control::Label14);
    // These six read the same labels as the six plain copies above; a label changed in one group
    // has to change in the other.
    case Command::Copy2nd4: return lleg(Control::Label2nd);
    case Command::Copy5bai4: return lleg(Control::Label5bai);
    case Command::Copy2bai4: return lleg(Control::Label2bai);
    case Command::CopyStd4: return lleg(Control::LabelStd);
    case Command::Copy124: return lleg(Control::Label12);
    case Command::Copy144: return lleg(Control::Label14);
    // Commands such as Import or CHK1 have no text. They return no value instead of an empty
    // string, which copyText would write.
    default: return std::nullopt;
    }
}

} // namespace mesh::ui
