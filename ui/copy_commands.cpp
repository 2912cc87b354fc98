// The seventeen copy commands: each puts one text composed from the window on the clipboard.
// They read only the controls, never the working state, so a hand edit is copied as shown.
#include "copy_texts.h"
#include "clipboard.h"
#include "tform1.h"

#include "text.h"

namespace mesh::ui {

std::u16string tabSeparated(std::u16string_view summaryLine)
{
    return replaceAll(summaryLine, u",", u"\t");
}

std::u16string llegSet(std::u16string_view summaryLine, std::u16string_view code)
{
    std::u16string set = tabSeparated(summaryLine);
    set += u'\t';
    set += code;
    return set;
}

void TForm1::copyText(std::u16string_view t)
{
    clipboard_.setText(t);
}

void TForm1::copyLleg(Control codeLabel)
{
    copyText(llegSet(text(Control::DispIkei1), text(codeLabel)));
}

void TForm1::SBiClick() { copyText(text(Control::EditIdo)); }
void TForm1::SBkClick() { copyText(text(Control::EditKei)); }
void TForm1::SBeClick() { copyText(text(Control::EditElv)); }
void TForm1::Btn1CsvClick() { copyText(text(Control::DispIkei1)); }
void TForm1::Btn1TabClick() { copyText(tabSeparated(text(Control::DispIkei1))); }

void TForm1::Copy2ndClick() { copyText(text(Control::Label2nd)); }
void TForm1::Copy5baiClick() { copyText(text(Control::Label5bai)); }
void TForm1::Copy2baiClick() { copyText(text(Control::Label2bai)); }
void TForm1::CopyStdClick() { copyText(text(Control::LabelStd)); }
void TForm1::Copy12Click() { copyText(text(Control::Label12)); }
void TForm1::Copy14Click() { copyText(text(Control::Label14)); }

void TForm1::Copy2nd4Click() { copyLleg(Control::Label2nd); }
void TForm1::Copy5bai4Click() { copyLleg(Control::Label5bai); }
void TForm1::Copy2bai4Click() { copyLleg(Control::Label2bai); }
void TForm1::CopyStd4Click() { copyLleg(Control::LabelStd); }
void TForm1::Copy124Click() { copyLleg(Control::Label12); }
void TForm1::Copy144Click() { copyLleg(Control::Label14); }

} // namespace mesh::ui
