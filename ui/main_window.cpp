// The main window's design table, construction, event wiring, MeshForm and its own handlers.
#include "ui/main_window.h"

#include "ui/clipboard.h"
#include "ui/error_box.h"
#include "ui/error_text.h"
#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"
#include "ui/speed_button.h"
#include "import/desktop_map.h"
#include "import/web_map.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <limits>
#include <stdexcept>
#include <utility>
#include <variant>

namespace mesh::ui {

using namespace Qt::StringLiterals;

namespace {

// Joins several lambdas into one object that has all their call operators, so std::visit picks the
// lambda by the type of the member pointer it is given.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

// Only the selected radio button is a tab stop; the others still take the focus when clicked.
void updateTabStop(QRadioButton* rb)
{
    // StrongFocus takes the focus by Tab and by click, ClickFocus by click alone. The policy has
    // to follow each change of the selection, which is why the constructor connects this to
    // toggled.
    rb->setFocusPolicy(rb->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

Qt::Alignment qtAlignment(TextAlign alignment)
{
    switch (alignment) {
    case TextAlign::Centre: return Qt::AlignCenter;
    case TextAlign::LeftMiddle: return Qt::AlignLeft | Qt::AlignVCenter;
    // Shares the return below the switch, so a row without a special alignment is set at the top
    // left.
    case TextAlign::TopLeft: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// Translates the design table's placement into the button class's own enum, which keeps the table
// free of the widget type.
SpeedButton::Placement qtPlacement(Placement placement)
{
    switch (placement) {
    case Placement::Bottom: return SpeedButton::Placement::Bottom;
    case Placement::Left: return SpeedButton::Placement::Left;
    case Placement::Centre: break;
    }
    return SpeedButton::Placement::Centre;
}

// The resource of a picture of the design; empty for none.
QString pictureResource(Picture picture, const EditionTexts& ed)
{
    switch (picture) {
    case Picture::KeyIn: return kKeyInPicture;
    case Picture::Clear: return kClearPicture;
    case Picture::Help: return kHelpPicture;
    case Picture::Quit: return kQuitPicture;
    // The one picture that depends on the tool. It is empty for the tool whose import button has a
    // caption, and the constructor then sets no picture.
    case Picture::Import: return toQString(ed.importPicture);
    case Picture::None: break;
    }
    return {};
}

} // namespace

// Finds the window's pointer for a design row. The result is a variant of member pointers, and its
// alternative fixes the widget class: the constructor creates the widget from it, and wire chooses
// the signal by it. The import button is matched by its command, since its object name differs
// between the tools.
MainWindow::Member MainWindow::member(const ControlDesign& row)
{
    if (row.onClick == Command::Import)
        return &MainWindow::BtnImport;
    // Built once and searched in sequence for each lookup. A new control needs an entry here as
    // well as a row in the design.
    static const std::pair<std::u16string_view, Member> members[] = {
        {u"BtnKeyIn", &MainWindow::BtnKeyIn},   {u"BtnClr", &MainWindow::BtnClr},
        {u"BtnHelp", &MainWindow::BtnHelp},     {u"BtnQuit", &MainWindow::BtnQuit},
        {u"Edit1", &MainWindow::Edit1},         {u"SBi", &MainWindow::SBi},
        {u"EditIdo", &MainWindow::EditIdo},     {u"Label4", &MainWindow::Label4},
        {u"SBk", &MainWindow::SBk},             {u"EditKei", &MainWindow::EditKei},
        {u"LabelZahyo", &MainWindow::LabelZahyo}, {u"SBe", &MainWindow::SBe},
        {u"EditElv", &MainWindow::EditElv},     {u"Label6", &MainWindow::Label6},
        {u"Panel2", &MainWindow::Panel2},       {u"CHK1", &MainWindow::CHK1},
        {u"CHK2", &MainWindow::CHK2},           {u"DispIkei1", &MainWindow::DispIkei1},
        {u"Btn1csv", &MainWindow::Btn1csv},     {u"Btn1tab", &MainWindow::Btn1tab},
        {u"Panel1", &MainWindow::Panel1},       {u"RB1", &MainWindow::RB1},
        {u"RB2", &MainWindow::RB2},             {u"RB3", &MainWindow::RB3},
        {u"Copy2nd", &MainWindow::Copy2nd},     {u"Label2nd", &MainWindow::Label2nd},
        {u"Copy2nd4", &MainWindow::Copy2nd4},   {u"Copy5bai", &MainWindow::Copy5bai},
        {u"Label5bai", &MainWindow::Label5bai}, {u"Copy5bai4", &MainWindow::Copy5bai4},
        {u"Copy2bai", &MainWindow::Copy2bai},   {u"Label2bai", &MainWindow::Label2bai},
        {u"Copy2bai4", &MainWindow::Copy2bai4}, {u"CopyStd", &MainWindow::CopyStd},
        {u"LabelStd", &MainWindow::LabelStd},   {u"CopyStd4", &MainWindow::CopyStd4},
        {u"Copy12", &MainWindow::Copy12},       {u"Label12", &MainWindow::Label12},
        {u"Copy124", &MainWindow::Copy124},     {u"Copy14", &MainWindow::Copy14},
        {u"Label14", &MainWindow::Label14},     {u"Copy144", &MainWindow::Copy144},
    };
    for (const auto& [name, m] : members)
        if (name == row.name)
            return m;
    // Thrown while the constructor runs and outside runHandler, so a row without an entry stops
    // the window from being built instead of leaving a control unset.
    throw std::logic_error("a control of the design that the window does not keep");
}

// Gives the method that a command runs, or null for a control that reacts to nothing; wire skips
// those rows.
MainWindow::Handler MainWindow::handler(Command command) const
{
    switch (command) {
    case Command::None: return nullptr;
    case Command::Import:
        // Both tools use the same Import command; the edition alone decides which import the
        // button starts.
        return edition_.edition == Edition::Nordaq ? &MainWindow::BtnGSIClick : &MainWindow::BtnKashmirClick;
    case Command::BtnKeyIn: return &MainWindow::BtnKeyInClick;
    case Command::BtnClr: return &MainWindow::BtnClrClick;
    case Command::BtnHelp: return &MainWindow::BtnHelpClick;
    case Command::BtnQuit: return &MainWindow::BtnQuitClick;
    case Command::SBi: return &MainWindow::SBiClick;
    case Command::SBk: return &MainWindow::SBkClick;
    case Command::SBe: return &MainWindow::SBeClick;
    case Command::Btn1Csv: return &MainWindow::Btn1CsvClick;
    case Command::Btn1Tab: return &MainWindow::Btn1TabClick;
    case Command::Copy2nd: return &MainWindow::Copy2ndClick;
    case Command::Copy5bai: return &MainWindow::Copy5baiClick;
    case Command::Copy2bai: return &MainWindow::Copy2baiClick;
    case Command::CopyStd: return &MainWindow::CopyStdClick;
    case Command::Copy12: return &MainWindow::Copy12Click;
    case Command::Copy14: return &MainWindow::Copy14Click;
    case Command::Copy2nd4: return &MainWindow::Copy2nd4Click;
    case Command::Copy5bai4: return &MainWindow::Copy5bai4Click;
    case Command::Copy2bai4: return &MainWindow::Copy2bai4Click;
    case Command::CopyStd4: return &MainWindow::CopyStd4Click;
    case Command::Copy124: return &MainWindow::Copy124Click;
    case Command::Copy144: return &MainWindow::Copy144Click;
    case Command::CHK1: return &MainWindow::CHK1Click;
    case Command::CHK2: return &MainWindow::CHK2Click;
    case Command::RB1: return &MainWindow::RB1Click;
    case Command::RB2: return &MainWindow::RB2Click;
    case Command::RB3: return &MainWindow::RB3Click;
    }
    return nullptr;
}

// Builds the window in a fixed order: controls, start state, tab order, wiring, then FormCreate.
// The presenter receives this window as its form before a single control exists, so its
// constructor must not read or write the form.
MainWindow::MainWindow(const EditionTexts& edition, Clipboard& clipboard, ErrorReporter& errors,
               char16_t decimalSeparator, QWidget* parent)
    : QWidget(parent), edition_(edition), clipboard_(clipboard), errors_(errors),
      presenter_(edition.edition, *this, decimalSeparator)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(toQString(edition.windowCaption));
    // A task bar or dock names the program by the application title, not by the caption.
    setWindowIconText(toQString(edition.applicationTitle));
    setWindowIcon(pictureIcon(kWindowIcon));
    setFont(designFont(kPGothic, kFormFontPx));
    // The border lies inside the widget, so its width is added on both sides and the design's
    // client area keeps its full size.
    setFixedSize(edition.clientWidth + 2 * kBorderWidth, kClientHeight + 2 * kBorderWidth);
    move(kWindowLeft, kWindowTop);

    const std::vector<ControlDesign> controls = mainWindowDesign(edition);
    for (const ControlDesign& row : controls) {
        // The panel pointers are read as each row is reached, so the design has to list a panel
        // before the controls that stand on it.
        QWidget* parentWidget = row.parent == DesignParent::Panel1 ? static_cast<QWidget*>(Panel1)
                              : row.parent == DesignParent::Panel2 ? static_cast<QWidget*>(Panel2)
                                                                   : this;
        // Deduces the widget class from the member pointer, creates the widget and stores it in
        // that member. The parent widget owns it and deletes it, so the members are plain
        // pointers.
        QWidget* widget = std::visit(
            [&](auto member) -> QWidget* {
                using W = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
                W* w = new W(parentWidget);
                this->*member = w;
                return w;
            },
            member(row));
        widget->setObjectName(toQString(row.name));
        const QRect geometry(row.place.left, row.place.top, row.place.width, row.place.height);
        // Controls directly on the form are moved by the border width. Those on a panel have
        // coordinates relative to the panel, which has been moved already.
        widget->setGeometry(row.parent == DesignParent::Form ? geometry.translated(kBorderWidth, kBorderWidth)
                                                             : geometry);
        if (!row.hint.empty())
            widget->setToolTip(toQString(row.hint));
        // A row without a face keeps the font inherited from the window, set above.
        if (!row.font.face.empty()) {
            QFont font = designFont(toQString(row.font.face), row.font.px, row.font.bold);
            font.setFixedPitch(row.font.fixedPitch);
            widget->setFont(font);
        }
        // Applies what only one widget class has; the common properties were set above.
        std::visit(Overloaded{
                       [&](QLineEdit* MainWindow::*m) {
                           QLineEdit* edit = this->*m;
                           // No edit box limits the length of its text.
                           edit->setMaxLength(std::numeric_limits<int>::max());
                           edit->setText(toQString(row.text));
                       },
                       [&](QLabel* MainWindow::*m) {
                           QLabel* label = this->*m;
                           // Without this, QLabel guesses the format, and a text that looks like
                           // markup would be shown as rich text.
                           label->setTextFormat(Qt::PlainText);
                           label->setAlignment(qtAlignment(row.alignment));
                           label->setText(toQString(row.text));
                           // The white palette colour shows only with autoFillBackground on,
                           // because a label does not otherwise paint its background.
                           if (row.white) {
                               QPalette palette = label->palette();
                               palette.setColor(QPalette::Window, Qt::white);
                               label->setPalette(palette);
                               label->setAutoFillBackground(true);
                           }
                       },
                       [&](SpeedButton* MainWindow::*m) {
                           SpeedButton* button = this->*m;
                           button->setText(toQString(row.text));
                           button->setPlacement(qtPlacement(row.placement), row.margin);
                           const QString picture = pictureResource(row.picture, edition_);
                           if (!picture.isEmpty())
                               setButtonPicture(*button, picture);
                       },
                       [&](QCheckBox* MainWindow::*m) { (this->*m)->setText(toQString(row.text)); },
                       [&](QRadioButton* MainWindow::*m) { (this->*m)->setText(toQString(row.text)); },
                       [&](QFrame* MainWindow::*m) {
                           QFrame* panel = this->*m;
                           panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
                           panel->setLineWidth(1);
                       },
                   },
                   member(row));
    }

    // Designed ticks and selection come before the wiring, so no handler runs while building.
    CHK1->setChecked(true);
    CHK2->setChecked(true);
    (edition.startFormat == 1 ? RB1 : edition.startFormat == 2 ? RB2 : RB3)->setChecked(true);

    // Tab order; speed buttons and labels never take the focus.
    for (std::size_t i = 1; i < kTabOrder.size(); ++i)
        QWidget::setTabOrder(findChild<QWidget*>(toQString(kTabOrder[i - 1])),
                             findChild<QWidget*>(toQString(kTabOrder[i])));
    // Selecting another button toggles two of them, the old one off and the new one on, so the
    // single tab stop moves along with the selection.
    for (QRadioButton* rb : {RB1, RB2, RB3}) {
        updateTabStop(rb);
        connect(rb, &QRadioButton::toggled, this, [rb] { updateTabStop(rb); });
    }
    // The window is not shown yet; Qt remembers the choice and gives this control the focus once
    // the window becomes active.
    findChild<QWidget*>(toQString(kFirstFocus))->setFocus();

    wire(controls);
    // Comes after the wiring, so a box that FormCreate changes runs its handler, and goes through
    // runHandler, so an error appears in the error box and does not leave the constructor.
    runHandler(&MainWindow::FormCreate);
}

MainWindow::~MainWindow() = default;

// Connects each control that has a command to its handler, always through runHandler, so that no
// exception passes into Qt's signal code.
void MainWindow::wire(const std::vector<ControlDesign>& controls)
{
    for (const ControlDesign& row : controls) {
        // The local variable hides the method of the same name, hence the explicit this.
        const Handler handler = this->handler(row.onClick);
        if (!handler)
            continue;
        std::visit(Overloaded{
                       [&](SpeedButton* MainWindow::*m) {
                           // The handler is captured by value, so the connection does not depend
                           // on the design rows, which are gone after construction.
                           connect(this->*m, &SpeedButton::clicked, this, [this, handler] { runHandler(handler); });
                       },
                       // A check box runs its handler on every change, from the user or from code.
                       [&](QCheckBox* MainWindow::*m) {
                           connect(this->*m, &QCheckBox::toggled, this, [this, handler] { runHandler(handler); });
                       },
                       // A radio button runs its handler only when it becomes the selected one.
                       [&](QRadioButton* MainWindow::*m) {
                           connect(this->*m, &QRadioButton::toggled, this, [this, handler](bool on) {
                               if (on)
                                   runHandler(handler);
                           });
                       },
                       [](auto) {},
                   },
                   member(row));
    }
}

// Runs a handler and deals with its error in one of two ways. A handler started by the user
// reports it in the error box. One started by setChecked, while boxChangeDepth_ is above zero,
// stores it for setChecked to rethrow, because an exception must not travel through Qt's signal
// emission. If an import changes CHK1 and CHK1Click throws, the error thus returns to the import,
// and if it is not caught there, the outer runHandler shows a single box.
void MainWindow::runHandler(Handler handler)
{
    if (boxChangeDepth_ > 0) {
        try {
            (this->*handler)();
        } catch (...) {
            // The first error wins; a later one, raised before setChecked has rethrown it, is
            // dropped.
            if (!nestedError_)
                nestedError_ = std::current_exception();
        }
        return;
    }
    // Declared outside the try so that the box opens after the catch block has ended and the
    // exception has been released; showError waits for the user.
    QString message;
    try {
        (this->*handler)();
        return;
    } catch (...) {
        message = toQString(errorMessage(std::current_exception()));
    }
    errors_.showError(toQString(edition_.applicationTitle), errorBoxText(message));
}

// Maps the form's control names to widgets. Each one returned here must be a QLineEdit or a
// QLabel, since text and setText treat whatever is not a line edit as a label.
QWidget* MainWindow::control(Control c) const
{
    switch (c) {
    case Control::Edit1: return Edit1;
    case Control::EditIdo: return EditIdo;
    case Control::EditKei: return EditKei;
    case Control::EditElv: return EditElv;
    case Control::DispIkei1: return DispIkei1;
    case Control::Label2nd: return Label2nd;
    case Control::Label5bai: return Label5bai;
    case Control::Label2bai: return Label2bai;
    case Control::LabelStd: return LabelStd;
    case Control::Label12: return Label12;
    case Control::Label14: return Label14;
    case Control::LabelZahyo: return LabelZahyo;
    }
    return nullptr;
}

QCheckBox* MainWindow::box(Box b) const
{
    return b == Box::CHK1 ? CHK1 : CHK2;
}

// Returns what the window shows at this moment, including anything the user typed into an edit
// box.
std::u16string MainWindow::text(Control c) const
{
    QWidget* w = control(c);
    // qobject_cast gives null for a widget of another class, which leads on to the label case.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return toU16(edit->text());
    return toU16(static_cast<QLabel*>(w)->text());
}

// Writing a text starts no handler, because wire connects nothing to line edits or labels.
void MainWindow::setText(Control c, std::u16string_view t)
{
    QWidget* w = control(c);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(toQString(t));
        // A text the program writes is read from its beginning; setText leaves the cursor at
        // the end, which scrolls a long text's start out of view.
        edit->setCursorPosition(0);
    } else
        static_cast<QLabel*>(w)->setText(toQString(t));
}

bool MainWindow::checked(Box b) const
{
    return box(b)->isChecked();
}

// Changes a box from code and runs its handler before returning, as Qt emits toggled directly from
// setChecked. If the box already has the value, there is no signal and no handler runs.
void MainWindow::setChecked(Box b, bool on)
{
    // Tells runHandler that code, not the user, caused the change. It is a counter and not a flag
    // because the handler may itself change another box. With two nested changes, an error in the
    // inner handler is stored and rethrown into the outer handler, then stored and rethrown again.
    // This works because the stored error is cleared before each rethrow.
    ++boxChangeDepth_;
    box(b)->setChecked(on);
    --boxChangeDepth_;
    // An error of the handler this change ran comes out here, to the code that changed the box.
    if (nestedError_)
        std::rethrow_exception(std::exchange(nestedError_, nullptr));
}

void MainWindow::FormCreate()
{
    // The start format is read back from the radio buttons, so the presenter begins with what the
    // window shows: RB3 gives 3, RB2 gives 2, otherwise 1.
    presenter_.FormCreate(edition_.formCreateClearsLabelZahyo, RB3->isChecked() ? 3 : RB2->isChecked() ? 2 : 1);
}

void MainWindow::BtnGSIClick()
{
    // Passes a reader instead of the text: the clipboard is read when the presenter calls it, and
    // a ClipboardError then arises inside this handler.
    presenter_.BtnGSIClick([this] { return clipboard_.text(); });
}

// The counterpart of BtnGSIClick; handler wires just one of the two in each tool.
void MainWindow::BtnKashmirClick()
{
    presenter_.BtnKashmirClick([this] { return clipboard_.text(); });
}

void MainWindow::BtnKeyInClick()
{
    presenter_.BtnKeyInClick();
}

void MainWindow::BtnClrClick()
{
    presenter_.BtnClrClick();
}

// helpWindow_ is a callable that supplies the window; while it is unset, the button does nothing.
void MainWindow::BtnHelpClick()
{
    // Showing a shown window does nothing, and does not raise it either.
    if (helpWindow_)
        helpWindow_().show();
}

void MainWindow::BtnQuitClick()
{
    // Takes the same path as the window's close box. An open help window does not keep the program
    // running, as it has WA_QuitOnClose off.
    close();
}

// Runs only when the button becomes selected, so a change of format calls RBClick once, with the
// new number. The numbers match those of startFormat.
void MainWindow::RB1Click()
{
    presenter_.RBClick(1);
}

void MainWindow::RB2Click()
{
    presenter_.RBClick(2);
}

void MainWindow::RB3Click()
{
    presenter_.RBClick(3);
}

// The box already has its new state here, because toggled is emitted after the change.
void MainWindow::CHK1Click()
{
    presenter_.CHK1Click();
}

void MainWindow::CHK2Click()
{
    presenter_.CHK2Click();
}

// No command leads here or to DisplayCode, so an error goes straight to the caller unless a
// handler's runHandler stands above it.
void MainWindow::Calculation()
{
    presenter_.Calculation();
}

void MainWindow::DisplayCode()
{
    presenter_.DisplayCode();
}

} // namespace mesh::ui
