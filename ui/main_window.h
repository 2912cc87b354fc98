// The main window of both tools: the controls, their wiring, and the handlers that read the
// window, call the window presenter and write the window back.
#pragma once

#include "ui/edition_texts.h"
#include "ui/window_presenter.h"
#include "ui/mesh_form.h"
#include "ui/window_design.h"

#include <QWidget>

#include <exception>
#include <functional>
#include <variant>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace mesh::ui {

class Clipboard;
class ErrorReporter;
class SpeedButton;

class MainWindow final : public QWidget, public MeshForm {
    Q_OBJECT
public:
    // Builds every control with its designed properties, wires the events and runs FormCreate.
    // The clipboard and the error reporter must outlive the window.
    MainWindow(const EditionTexts& edition, Clipboard& clipboard, ErrorReporter& errors,
           char16_t decimalSeparator, QWidget* parent = nullptr);
    ~MainWindow() override;

    const EditionTexts& edition() const { return edition_; }
    WindowPresenter& presenter() { return presenter_; }
    const WindowPresenter& presenter() const { return presenter_; }
    // What gives the window BtnHelp shows, made on the first click; none until start-up sets it.
    void setHelpWindow(std::function<QWidget&()> help) { helpWindow_ = std::move(help); }

    // MeshForm: what the presenter reads and writes of this window.
    std::u16string text(Control c) const override;
    void setText(Control c, std::u16string_view t) override;
    bool checked(Box b) const override;
    // Sets the check box; its toggled signal runs CHK1Click or CHK2Click before this returns. An
    // error leaving that nested handler comes out of here, as from any other call.
    void setChecked(Box b, bool on) override;

    // The handlers, named after their control and event. Each may throw; the wiring runs them
    // inside runHandler, which turns an error that leaves the outermost one into the error box.
    void FormCreate();
    void BtnGSIClick();
    void BtnKashmirClick();
    void BtnKeyInClick();
    void BtnClrClick();
    void BtnHelpClick();
    void BtnQuitClick();
    void RB1Click();
    void RB2Click();
    void RB3Click();
    void CHK1Click();
    void CHK2Click();
    void Calculation();
    void DisplayCode();

    // The copy commands (copy_commands.cpp).
    void SBiClick();
    void SBkClick();
    void SBeClick();
    void Btn1CsvClick();
    void Btn1TabClick();
    void Copy2ndClick();
    void Copy5baiClick();
    void Copy2baiClick();
    void CopyStdClick();
    void Copy12Click();
    void Copy14Click();
    void Copy2nd4Click();
    void Copy5bai4Click();
    void Copy2bai4Click();
    void CopyStd4Click();
    void Copy124Click();
    void Copy144Click();

    using Handler = void (MainWindow::*)();
    // Runs a handler as an event does. Outermost: an error that leaves it shows the error box
    // and the program goes on. Nested inside setChecked: the error is kept for setChecked to
    // rethrow, so the code that changed the box stops as it would on any other error.
    void runHandler(Handler handler);

private:
    using Member = std::variant<QLineEdit* MainWindow::*, QLabel* MainWindow::*, SpeedButton* MainWindow::*,
                                QCheckBox* MainWindow::*, QRadioButton* MainWindow::*, QFrame* MainWindow::*>;
    // Where the window keeps a control of the design, and the handler a command runs.
    static Member member(const ControlDesign& row);
    Handler handler(Command command) const;
    void wire(const std::vector<ControlDesign>& controls);
    QWidget* control(Control c) const;
    QCheckBox* box(Box b) const;
    void copyText(Command command);

    const EditionTexts& edition_;
    Clipboard& clipboard_;
    ErrorReporter& errors_;
    WindowPresenter presenter_;
    std::function<QWidget&()> helpWindow_;
    int boxChangeDepth_ = 0;
    std::exception_ptr nestedError_;

    // The controls, in the order of the window's design.
    QLabel* Label5bai = nullptr;
    QLabel* Label2nd = nullptr;
    QLabel* Label2bai = nullptr;
    QLabel* LabelStd = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* EditElv = nullptr;
    QLabel* LabelZahyo = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* EditIdo = nullptr;
    QLineEdit* EditKei = nullptr;
    QLineEdit* DispIkei1 = nullptr;
    SpeedButton* SBi = nullptr;
    SpeedButton* SBk = nullptr;
    SpeedButton* SBe = nullptr;
    QLabel* Label6 = nullptr;
    SpeedButton* Btn1csv = nullptr;
    SpeedButton* Btn1tab = nullptr;
    SpeedButton* Copy2nd = nullptr;
    SpeedButton* Copy2nd4 = nullptr;
    SpeedButton* Copy2bai4 = nullptr;
    SpeedButton* Copy2bai = nullptr;
    SpeedButton* CopyStd4 = nullptr;
    SpeedButton* CopyStd = nullptr;
    SpeedButton* Copy124 = nullptr;
    SpeedButton* Copy12 = nullptr;
    SpeedButton* Copy144 = nullptr;
    SpeedButton* Copy14 = nullptr;
    SpeedButton* Copy5bai4 = nullptr;
    SpeedButton* Copy5bai = nullptr;
    SpeedButton* BtnClr = nullptr;
    SpeedButton* BtnQuit = nullptr;
    SpeedButton* BtnHelp = nullptr;
    SpeedButton* BtnKeyIn = nullptr;
    SpeedButton* BtnImport = nullptr; // BtnGSI or BtnKashmir by object name
    QLineEdit* Edit1 = nullptr;
    QFrame* Panel2 = nullptr;
    QCheckBox* CHK1 = nullptr;
    QCheckBox* CHK2 = nullptr;
    QFrame* Panel1 = nullptr;
    QRadioButton* RB1 = nullptr;
    QRadioButton* RB2 = nullptr;
    QRadioButton* RB3 = nullptr;
};

} // namespace mesh::ui
