// The help window: created hidden at start-up, shown by the main window's help button, and
// only hidden again by its close box. Its text comes with the help issue of the work.
#pragma once

#include "edition_texts.h"

#include <QWidget>

namespace mesh::ui {

class TForm2 final : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(const EditionTexts& edition, QWidget* parent = nullptr);
};

} // namespace mesh::ui
