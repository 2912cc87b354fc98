// The help window: caption, size, font and the memo that fills it.
#include "ui/help_window.h"

#include "ui/fonts.h"
#include "ui/qt_text.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace mesh::ui {

QString helpText(const EditionTexts& edition)
{
    QFile file(toQString(edition.helpText));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The memo's last line is the text's last line, not an empty one after it.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

HelpWindow::HelpWindow(const EditionTexts& edition, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(toQString(edition.helpCaption));
    setFont(designFont(kPGothic, kHelpFormFontPx));
    // Sizeable, with the window system's default place; only the size is designed.
    resize(edition.helpClientWidth, edition.helpClientHeight);
    // Closing it hides it; only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFont(designFont(kPGothic, edition.helpTextFontPx));
    Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // No scroll bars: moving the caret through the text scrolls it.
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A tab stop every eight average characters, as an edit control of the platform has them.
    Memo2->setTabStopDistance(8 * Memo2->fontMetrics().averageCharWidth());
    Memo2->setPlainText(helpText(edition));

    // The memo fills the window and follows its size, so a resize re-wraps the text.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo2);
}

} // namespace mesh::ui
