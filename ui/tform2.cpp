// The help window's frame: caption, size and font.
#include "tform2.h"

#include "fonts.h"
#include "qt_text.h"

namespace mesh::ui {

TForm2::TForm2(const EditionTexts& edition, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(toQString(edition.helpCaption));
    setFont(designFont(kPGothic, 12));
    resize(edition.helpClientWidth, edition.helpClientHeight);
    // Closing it hides it; only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

} // namespace mesh::ui
