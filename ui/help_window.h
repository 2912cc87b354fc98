// The help window: created hidden at start-up, shown by the main window's help button, and
// only hidden again by its close box. It shows the tool's help text in one editable memo.
#pragma once

#include "ui/edition_texts.h"

#include <QWidget>

class QPlainTextEdit;

namespace mesh::ui {

class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const EditionTexts& edition, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return Memo2; }

private:
    QPlainTextEdit* Memo2 = nullptr;
};

// The help text of a tool: the UTF-8 resource without the line end that closes the file.
// Empty when the resource is missing.
QString helpText(const EditionTexts& edition);

} // namespace mesh::ui
