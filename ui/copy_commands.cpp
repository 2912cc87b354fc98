// The seventeen copy commands of the Qt window: each puts the text that copiedText composes from
// the window on the clipboard.
#include "ui/copy_texts.h"
#include "ui/clipboard.h"
#include "ui/main_window.h"

namespace mesh::ui {

// Composes the text from the window as it stands at the click, the window itself serving as the
// MeshForm. The handlers run inside runHandler, so a ClipboardError thrown by setText ends in the
// error box.
void MainWindow::copyText(Command command)
{
    // An empty text is still a text: copying an empty label replaces the clipboard's content by
    // nothing. Only a missing optional leaves the clipboard untouched.
    if (const std::optional<std::u16string> t = copiedText(command, *this))
        clipboard_.setText(*t);
}

void MainWindow::SBiClick() { copyText(Command::SBi); }
void MainWindow::SBkClick() { copyText(Command::SBk); }
void MainWindow::SBeClick() { copyText(Command::SBe); }
void MainWindow::Btn1CsvClick() { copyText(Command::Btn1Csv); }
void MainWindow::Btn1TabClick() { copyText(Command::Btn1Tab); }

void MainWindow::Copy2ndClick() { copyText(Command::Copy2nd); }
void MainWindow::Copy5baiClick() { copyText(Command::Copy5bai); }
void MainWindow::Copy2baiClick() { copyText(Command::Copy2bai); }
void MainWindow::CopyStdClick() { copyText(Command::CopyStd); }
void MainWindow::Copy12Click() { copyText(Command::Copy12); }
void MainWindow::Copy14Click() { copyText(Command::Copy14); }

// The six handlers ending in 4 copy the LLEG set, not the bare code.
void MainWindow::Copy2nd4Click() { copyText(Command::Copy2nd4); }
void MainWindow::Copy5bai4Click() { copyText(Command::Copy5bai4); }
void MainWindow::Copy2bai4Click() { copyText(Command::Copy2bai4); }
void MainWindow::CopyStd4Click() { copyText(Command::CopyStd4); }
void MainWindow::Copy124Click() { copyText(Command::Copy124); }
void MainWindow::Copy144Click() { copyText(Command::Copy144); }

} // namespace mesh::ui
