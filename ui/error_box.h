// The error box: what the user sees of an error that leaves a handler.
#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace mesh::ui {

// The box's text for an error message: the message with "." appended when its last UTF-16
// unit is above U+002E ("." itself, "-" and ")" get nothing; "ん", "/" and letters get one).
// An empty message stays empty.
QString errorBoxText(const QString& message);

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // Shows text (already passed through errorBoxText) under caption and returns once the user
    // has dismissed it.
    virtual void showError(const QString& caption, const QString& text) = 0;
};

// The real box: error icon, one OK button, modal over its parent window.
class MessageBoxReporter final : public ErrorReporter {
public:
    explicit MessageBoxReporter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void showError(const QString& caption, const QString& text) override;

private:
    QWidget* parent_;
};

// Records the boxes instead of showing them, for tests and the scenario replay.
class RecordingReporter final : public ErrorReporter {
public:
    struct Box {
        QString caption;
        QString text;
    };
    std::vector<Box> boxes;
    void showError(const QString& caption, const QString& text) override { boxes.push_back({caption, text}); }
};

} // namespace mesh::ui
