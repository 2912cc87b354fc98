// The seventeen copy commands: each puts one text composed from the window on the clipboard.
// They read only the controls, never the working state, so a hand edit is copied as shown.
#include "ui/copy_texts.h"
#include "ui/clipboard.h"
#include "ui/main_window.h"

#include "core/text.h"

namespace mesh::ui {

std::u16string tabSeparated(std::u16string_view summaryLine)
{
    return replaceAll(summaryLine, u",", u"\t");
}

// The commas are turned first and the code is appended as it stands, so "a,b,c" with the code
// "5339" gives a, b, c and 5339 with one TAB between neighbours.
std::u16string llegSet(std::u16string_view summaryLine, std::u16string_view code)
{
    std::u16string set = tabSeparated(summaryLine);
    set += u'\t';
    set += code;
    return set;
}

// The copy commands below all end here; a ClipboardError from setText passes through to
// runHandler, which shows it in the error box.
void MainWindow::copyText(std::u16string_view t)
{
    clipboard_.setText(t);
}

void MainWindow::copyLleg(Control codeLabel)
{
    copyText(llegSet(text(Control::DispIkei1), text(codeLabel)));
}

// Each of these copies what its control shows at the moment of the click; an empty control is
// copied as an empty text, not skipped.
void MainWindow::SBiClick() { copyText(text(Control::EditIdo)); }
void MainWindow::SBkClick() { copyText(text(Control::EditKei)); }
void MainWindow::SBeClick() { copyText(text(Control::EditElv)); }
void MainWindow::Btn1CsvClick() { copyText(text(Control::DispIkei1)); }
void MainWindow::Btn1TabClick() { copyText(tabSeparated(text(Control::DispIkei1))); }

void MainWindow::Copy2ndClick() { copyText(text(Control::Label2nd)); }
void MainWindow::Copy5baiClick() { copyText(text(Control::Label5bai)); }
void MainWindow::Copy2baiClick() { copyText(text(Control::Label2bai)); }
void MainWindow::CopyStdClick() { copyText(text(Control::LabelStd)); }
void MainWindow::Copy12Click() { copyText(text(Control::Label12)); }
void MainWindow::Copy14Click() { copyText(text(Control::Label14)); }

// Each pairs the summary line in DispIkei1 with the code label of its own row, both read at the
// click.
void MainWindow::Copy2nd4Click() { copyLleg(Control::Label2nd); }
void MainWindow::Copy5bai4Click() { copyLleg(Control::Label5bai); }
void MainWindow::Copy2bai4Click() { copyLleg(Control::Label2bai); }
void MainWindow::CopyStd4Click() { copyLleg(Control::LabelStd); }
void MainWindow::Copy124Click() { copyLleg(Control::Label12); }
void MainWindow::Copy144Click() { copyLleg(Control::Label14); }

} // namespace mesh::ui
