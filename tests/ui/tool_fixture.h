// A tool as it starts, with an in-memory clipboard and a recorder in place of the error box,
// and the few user actions the window tests need.
#pragma once

#include "ui/clipboard.h"
#include "ui/error_box.h"
#include "ui/fonts.h"
#include "apps/nordaq/nordaq_edition.h"
#include "ui/qt_text.h"
#include "ui/tool_start.h"
#include "apps/velmor/velmor_edition.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include <array>
#include <memory>

namespace mesh::ui::test {

inline const EditionTexts& editionNamed(const QString& name)
{
    return name == QLatin1String("velmor") ? velmor::kEdition : nordaq::kEdition;
}

inline const QStringList kEditions{QStringLiteral("nordaq"), QStringLiteral("velmor")};

// Everything the window shows as text, in the order of the presenter's controls.
inline constexpr std::array kShownControls{
    Control::Edit1,    Control::EditIdo,  Control::EditKei,   Control::EditElv,
    Control::DispIkei1, Control::Label2nd, Control::Label5bai, Control::Label2bai,
    Control::LabelStd, Control::Label12,  Control::Label14,   Control::LabelZahyo,
};

struct Tool {
    explicit Tool(const EditionTexts& edition, char16_t decimalSeparator = u'.')
        : windows(std::make_unique<ToolWindows>(edition, clipboard, errors, decimalSeparator))
    {
    }
    explicit Tool(const QString& edition) : Tool(editionNamed(edition)) {}

    MainWindow& form() { return windows->form1(); }
    HelpWindow& help() { return windows->form2(); }

    template <class W = QWidget>
    W* widget(const QString& name)
    {
        W* w = form().findChild<W*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // A user's left click on a button, check box or radio button.
    void click(const QString& name)
    {
        QAbstractButton* button = widget<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    void type(const QString& name, const QString& text) { widget<QLineEdit>(name)->setText(text); }
    QString shown(Control c) { return toQString(form().text(c)); }
    QStringList allShown()
    {
        QStringList texts;
        for (Control c : kShownControls)
            texts << shown(c);
        return texts;
    }
    QString clip() const { return toQString(clipboard.content()); }

    // The position of the worked example, entered with the keyboard entry.
    void enterWorkedExample()
    {
        type(QStringLiteral("EditIdo"), QStringLiteral("37°12'25.52"));
        type(QStringLiteral("EditKei"), QStringLiteral("139°25'51.02"));
        type(QStringLiteral("EditElv"), QStringLiteral("1137"));
        click(QStringLiteral("BtnKeyIn"));
    }

    MemoryClipboard clipboard;
    RecordingReporter errors;
    std::unique_ptr<ToolWindows> windows;
};

} // namespace mesh::ui::test
