// The main window's design table, construction, event wiring, MeshForm and its own handlers.
#include "ui/main_window.h"

#include "ui/clipboard.h"
#include "ui/error_box.h"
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
#include <utility>
#include <variant>

namespace mesh::ui {

using namespace Qt::StringLiterals;

namespace {

// The widget a control is created in. It also decides how the row's geometry is read: Form rows
// are shifted by the window's margin, panel rows are relative to their panel and stay as written.
enum class Parent { Form, Panel1, Panel2 };

// A font of the design; an empty face means the window's font.
struct FontDesign {
    QString face{};
    int px = 0;
    bool bold = false;
    bool fixedPitch = false;
};

// Joins several lambdas into one callable with one overload each, so std::visit picks the lambda
// whose parameter is the pointer-to-member type a row holds. There is no deduction guide: writing
// Overloaded{...} relies on C++20 deducing the types for an aggregate. Without an auto overload, a
// widget type that has no lambda fails to compile.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

// Client pixels. The last mesh code row starts at 311 and is 20 high, so it ends at 331 and leaves
// 4 px below it.
constexpr int kClientHeight = 335;
// The frame keeps this margin around the client area: the window is that much larger than its
// client area on every side, and every control of the form sits that much further in.
constexpr int kBorderWidth = 2;

// Only the selected radio button is a tab stop; the others still take the focus when clicked.
void updateTabStop(QRadioButton* rb)
{
    // StrongFocus takes the focus by Tab and by click, ClickFocus by click alone, so Tab enters
    // the group at the selected button and then leaves it.
    rb->setFocusPolicy(rb->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}
// The window's start position on the screen, given to move().
constexpr QPoint kWindowPlace{444, 158};

} // namespace

// One control of the design: where it goes, what it shows and which handler its event runs.
struct MainWindow::ControlDesign {
    using Member = std::variant<QLineEdit* MainWindow::*, QLabel* MainWindow::*, SpeedButton* MainWindow::*,
                                QCheckBox* MainWindow::*, QRadioButton* MainWindow::*, QFrame* MainWindow::*>;
    // One pointer to member serves twice: its type tells the constructor which widget class to
    // create, and its value tells where to store the result. A new widget type has to be added to
    // this variant and to the constructor's second visit, which has no catch-all; wire() ignores
    // types it has no lambda for.
    Member member;
    QString name{};
    // A panel named here must have its own row earlier in the table, because the constructor reads
    // the panel's pointer when it reaches this row.
    Parent parent = Parent::Form;
    // Relative to the parent: client coordinates without the window's margin for Form, the panel's
    // own coordinates for Panel1 and Panel2.
    QRect geometry{};
    QString text{};
    QString hint{};
    // Left out, the control inherits the window's font.
    FontDesign font{};
    // Labels: text alignment and an opaque white background of their own.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // The constructor applies this to labels only; a row of another type may set it without
    // effect.
    bool white = false;
    // Speed buttons: where the caption or picture sits.
    SpeedButton::Placement placement = SpeedButton::Placement::Centre;
    // Handed to setPlacement() together with placement; only speed button rows use it.
    int margin = 0;
    QString picture{}; // ":/…" resource; empty: the caption shows
    Handler onClick = nullptr;
};

// The whole window, top to bottom. Places and sizes are client pixels at 96 dpi; font sizes are
// character heights in pixels.
std::vector<MainWindow::ControlDesign> MainWindow::design(const EditionTexts& ed)
{
    using P = SpeedButton::Placement;
    // An empty face, so rows that name this font look the same as rows that give no font at all.
    const FontDesign window{};
    const FontDesign gothic13{kGothic, 13};
    const FontDesign gothic15{kGothic, 15};
    const FontDesign arialBold15{kArial, 15, true};
    const FontDesign arialUnicode13{kArialUnicode, 13};
    const FontDesign pGothic13{kPGothic, 13};
    const FontDesign pGothic12{kPGothic, 12};
    // The two copy button fonts also ask for fixed pitch; their captions carry padding spaces,
    // whose width depends on the font.
    const FontDesign copyFont{kGothic, 13, false, true};
    const FontDesign copyFontBold{kGothic, 13, true, true};
    const Qt::Alignment centred = Qt::AlignCenter;
    const Qt::Alignment codeAlign = Qt::AlignLeft | Qt::AlignVCenter;
    const QString lleg = QStringLiteral("LLEG");
    const QString llegHint = QStringLiteral("緯度 経度 標高 メッシュの４点セットでコピー");
    // A placeholder only: FormCreate blanks the six code labels before the constructor returns.
    const QString codeDesign = QStringLiteral("1234567890.N");
    // Shared by the summary line and its two buttons, which start at 134. Panel1 starts at 160, so
    // a height above 26 would run into it.
    const int sum = ed.summaryRowHeight;
    const FontDesign summaryButtonFont{kPGothic, ed.summaryButtonFontPx};
    // Both tools use the same BtnImport member; only the handler differs. An edition other than
    // Nordaq gets BtnKashmirClick.
    const Handler importClick =
        ed.edition == Edition::Nordaq ? &MainWindow::BtnGSIClick : &MainWindow::BtnKashmirClick;

    // The order of the rows matters: Panel2 has to stand before CHK1 and CHK2, and Panel1 before
    // RB1 to RB3, since children are created in a panel that must already exist. Fields a row
    // leaves out keep the defaults of ControlDesign, and those it names must follow the order of
    // declaration there, as designated initializers demand.
    return {
        // Top row.
        {.member = &MainWindow::BtnImport, .name = toQString(ed.importButtonName), .geometry = {4, 2, 100, 26},
         .text = toQString(ed.importCaption), .hint = toQString(ed.importHint), .font = window,
         .placement = P::Bottom, .margin = 0,
         .picture = toQString(ed.importPicture),
         .onClick = importClick},
        {.member = &MainWindow::BtnKeyIn, .name = u"BtnKeyIn"_s, .geometry = {110, 2, 42, 26},
         .hint = u"緯度、経度、標高をキー入力後に計算させる"_s, .placement = P::Bottom, .margin = 2,
         .picture = kKeyInPicture, .onClick = &MainWindow::BtnKeyInClick},
        {.member = &MainWindow::BtnClr, .name = u"BtnClr"_s, .geometry = {156, 2, 42, 26},
         .hint = u"計算データをクリアする"_s, .placement = P::Bottom, .margin = 2, .picture = kClearPicture,
         .onClick = &MainWindow::BtnClrClick},
        {.member = &MainWindow::BtnHelp, .name = u"BtnHelp"_s, .geometry = {203, 2, 42, 26},
         .hint = u"説明書を読む"_s, .placement = P::Bottom, .margin = 2, .picture = kHelpPicture,
         .onClick = &MainWindow::BtnHelpClick},
        {.member = &MainWindow::BtnQuit, .name = u"BtnQuit"_s, .geometry = {250, 2, 42, 26},
         .hint = u"終了する"_s, .placement = P::Bottom, .margin = 2, .picture = kQuitPicture,
         .onClick = &MainWindow::BtnQuitClick},

        // Information line and position rows.
        {.member = &MainWindow::Edit1, .name = u"Edit1"_s, .geometry = {4, 30, 288, 23},
         .text = toQString(ed.edit1DesignText), .hint = u"カシミール３Dから取得した情報の種類"_s, .font = window},
        {.member = &MainWindow::SBi, .name = u"SBi"_s, .geometry = {4, 56, 54, 22}, .text = u"北緯"_s,
         .hint = u"緯度のみをコピー"_s, .font = gothic13, .onClick = &MainWindow::SBiClick},
        {.member = &MainWindow::EditIdo, .name = u"EditIdo"_s, .geometry = {60, 56, 144, 22},
         .text = u"EditIdo"_s, .hint = u"dd.mmssで入力"_s, .font = arialBold15},
        {.member = &MainWindow::Label4, .name = u"Label4"_s, .geometry = {208, 56, 82, 26}, .text = u"測地系"_s,
         .hint = u"カシミールから取得"_s, .font = gothic13, .alignment = centred},
        {.member = &MainWindow::SBk, .name = u"SBk"_s, .geometry = {4, 82, 54, 22}, .text = u"東経"_s,
         .hint = u"経度のみをコピー"_s, .font = gothic13, .onClick = &MainWindow::SBkClick},
        {.member = &MainWindow::EditKei, .name = u"EditKei"_s, .geometry = {60, 82, 144, 22},
         .text = u"EditKei"_s, .hint = u"ddd.mmssで入力"_s, .font = arialBold15},
        {.member = &MainWindow::LabelZahyo, .name = u"LabelZahyo"_s, .geometry = {208, 82, 82, 22},
         .text = toQString(ed.labelZahyoDesignText), .font = gothic15, .alignment = centred},
        {.member = &MainWindow::SBe, .name = u"SBe"_s, .geometry = {4, 106, 54, 22}, .text = u"標高"_s,
         .hint = u"標高のみをコピー"_s, .font = gothic13, .onClick = &MainWindow::SBeClick},
        {.member = &MainWindow::EditElv, .name = u"EditElv"_s, .geometry = {60, 106, 66, 22},
         .text = u"EditElv"_s, .hint = u"整数で入力"_s, .font = arialBold15},
        {.member = &MainWindow::Label6, .name = u"Label6"_s, .geometry = {128, 112, 12, 15}, .text = u"m"_s,
         .font = {kPGothic, 15, true}},
        {.member = &MainWindow::Panel2, .name = u"Panel2"_s, .geometry = {151, 106, 141, 23}},
        {.member = &MainWindow::CHK1, .name = u"CHK1"_s, .parent = Parent::Panel2, .geometry = {4, 3, 46, 17},
         .text = u"標高"_s, .hint = u"標高を加える"_s, .font = pGothic13, .onClick = &MainWindow::CHK1Click},
        {.member = &MainWindow::CHK2, .name = u"CHK2"_s, .parent = Parent::Panel2, .geometry = {60, 3, 76, 17},
         .text = u"拡張区画"_s, .hint = u"拡張区画コード"_s, .font = pGothic13, .onClick = &MainWindow::CHK2Click},

        // Summary line and format row.
        {.member = &MainWindow::DispIkei1, .name = u"DispIkei1"_s, .geometry = {4, 134, 226, sum},
         .hint = toQString(ed.dispIkei1Hint), .font = arialUnicode13},
        {.member = &MainWindow::Btn1csv, .name = u"Btn1csv"_s, .geometry = {232, 134, 30, sum}, .text = u"csv"_s,
         .hint = toQString(ed.csvHint), .font = summaryButtonFont, .onClick = &MainWindow::Btn1CsvClick},
        {.member = &MainWindow::Btn1tab, .name = u"Btn1tab"_s, .geometry = {264, 134, 30, sum}, .text = u"tab"_s,
         .hint = toQString(ed.tabHint), .font = summaryButtonFont, .onClick = &MainWindow::Btn1TabClick},
        {.member = &MainWindow::Panel1, .name = u"Panel1"_s, .geometry = {8, 160, 286, 25}},
        {.member = &MainWindow::RB1, .name = u"RB1"_s, .parent = Parent::Panel1, .geometry = {10, 4, 77, 17},
         .text = u"dd.mmss"_s, .hint = u"LLEGはdd.mmss形式"_s, .font = arialUnicode13, .onClick = &MainWindow::RB1Click},
        {.member = &MainWindow::RB2, .name = u"RB2"_s, .parent = Parent::Panel1, .geometry = {98, 4, 90, 17},
         .text = u"dd°mm'ss\""_s, .hint = u"LLEGは度分秒形式"_s, .font = arialUnicode13, .onClick = &MainWindow::RB2Click},
        {.member = &MainWindow::RB3, .name = u"RB3"_s, .parent = Parent::Panel1, .geometry = {204, 4, 77, 17},
         .text = u"dd.dddd"_s, .hint = u"LLEGは度の小数形式"_s, .font = arialUnicode13, .onClick = &MainWindow::RB3Click},

        // Mesh code rows, 24 px apart: copy button, code label, LLEG button.
        {.member = &MainWindow::Copy2nd, .name = u"Copy2nd"_s, .geometry = {2, 191, 122, 20},
         .text = u"第２次地域区画　　"_s, .hint = u"区画コードをコピー"_s, .font = copyFont,
         .placement = P::Left, .margin = 2, .onClick = &MainWindow::Copy2ndClick},
        {.member = &MainWindow::Label2nd, .name = u"Label2nd"_s, .geometry = {128, 191, 120, 20}, .text = codeDesign,
         .font = gothic15, .alignment = codeAlign, .white = true},
        {.member = &MainWindow::Copy2nd4, .name = u"Copy2nd4"_s, .geometry = {252, 191, 42, 20}, .text = lleg,
         .hint = llegHint, .font = pGothic12, .onClick = &MainWindow::Copy2nd4Click},

        {.member = &MainWindow::Copy5bai, .name = u"Copy5bai"_s, .geometry = {2, 215, 122, 20},
         .text = u" 5倍地域メッシュ"_s, .hint = u"5倍地域メッシュコードをコピー"_s, .font = copyFont,
         .placement = P::Left, .margin = 2, .onClick = &MainWindow::Copy5baiClick},
        {.member = &MainWindow::Label5bai, .name = u"Label5bai"_s, .geometry = {128, 215, 120, 20}, .text = codeDesign,
         .font = gothic15, .alignment = codeAlign, .white = true},
        {.member = &MainWindow::Copy5bai4, .name = u"Copy5bai4"_s, .geometry = {252, 215, 42, 20}, .text = lleg,
         .hint = llegHint, .font = pGothic12, .onClick = &MainWindow::Copy5bai4Click},

        {.member = &MainWindow::Copy2bai, .name = u"Copy2bai"_s, .geometry = {2, 239, 122, 20},
         .text = u" 2倍地域メッシュ"_s, .hint = u"2倍地域メッシュコードをコピー"_s, .font = copyFont,
         .placement = P::Left, .margin = 2, .onClick = &MainWindow::Copy2baiClick},
        {.member = &MainWindow::Label2bai, .name = u"Label2bai"_s, .geometry = {128, 239, 120, 20}, .text = codeDesign,
         .font = gothic15, .alignment = codeAlign, .white = true},
        {.member = &MainWindow::Copy2bai4, .name = u"Copy2bai4"_s, .geometry = {252, 239, 42, 20}, .text = lleg,
         .hint = llegHint, .font = pGothic12, .onClick = &MainWindow::Copy2bai4Click},

        {.member = &MainWindow::CopyStd, .name = u"CopyStd"_s, .geometry = {2, 263, 122, 20},
         .text = u"基準地域メッシュ　"_s, .hint = u"基準地域メッシュコードをコピー"_s, .font = copyFontBold,
         .placement = P::Left, .margin = 2, .onClick = &MainWindow::CopyStdClick},
        {.member = &MainWindow::LabelStd, .name = u"LabelStd"_s, .geometry = {128, 263, 120, 20}, .text = codeDesign,
         .font = gothic15, .alignment = codeAlign, .white = true},
        {.member = &MainWindow::CopyStd4, .name = u"CopyStd4"_s, .geometry = {252, 263, 42, 20}, .text = lleg,
         .hint = llegHint, .font = {kPGothic, 12, true}, .onClick = &MainWindow::CopyStd4Click},

        {.member = &MainWindow::Copy12, .name = u"Copy12"_s, .geometry = {2, 287, 122, 20},
         .text = u" 1/2地域メッシュ"_s, .hint = u"1/2地域メッシュコードをコピー"_s, .font = copyFont,
         .placement = P::Left, .margin = 2, .onClick = &MainWindow::Copy12Click},
        {.member = &MainWindow::Label12, .name = u"Label12"_s, .geometry = {128, 287, 120, 20}, .text = codeDesign,
         .font = gothic15, .alignment = codeAlign, .white = true},
        {.member = &MainWindow::Copy124, .name = u"Copy124"_s, .geometry = {252, 287, 42, 20}, .text = lleg,
         .hint = llegHint, .font = pGothic12, .onClick = &MainWindow::Copy124Click},

        {.member = &MainWindow::Copy14, .name = u"Copy14"_s, .geometry = {2, 311, 122, 20},
         .text = u" 1/4地域メッシュ"_s, .hint = u"1/4地域メッシュコードをコピー"_s, .font = copyFont,
         .placement = P::Left, .margin = 2, .onClick = &MainWindow::Copy14Click},
        {.member = &MainWindow::Label14, .name = u"Label14"_s, .geometry = {128, 311, 120, 20}, .text = codeDesign,
         .font = gothic15, .alignment = codeAlign, .white = true},
        {.member = &MainWindow::Copy144, .name = u"Copy144"_s, .geometry = {252, 311, 42, 20}, .text = lleg,
         .hint = llegHint, .font = pGothic12, .onClick = &MainWindow::Copy144Click},
    };
}

// Builds the window from the design table in a fixed order: create the controls, set ticks and
// selection, set the tab order, connect the handlers, run FormCreate. The engine receives *this as
// its form while the controls do not exist yet; they are made in the body. startFormat 1 selects
// RB1, 2 selects RB2 and any other value RB3.
MainWindow::MainWindow(const EditionTexts& edition, Clipboard& clipboard, ErrorReporter& errors,
               char16_t decimalSeparator, QWidget* parent)
    : QWidget(parent), edition_(edition), clipboard_(clipboard), errors_(errors),
      engine_(edition.edition, *this, decimalSeparator)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(toQString(edition.windowCaption));
    // A task bar or dock names the program by the application title, not by the caption.
    setWindowIconText(toQString(edition.applicationTitle));
    setWindowIcon(pictureIcon(kWindowIcon));
    // Controls whose row names no face, such as Edit1 and BtnKeyIn, inherit this font from the
    // window.
    setFont(designFont(kPGothic, 15));
    // The margin counts on both sides, so the height is 335 + 2 * 2 = 339. The size is fixed
    // because the controls have absolute places and no layout would move them.
    setFixedSize(edition.clientWidth + 2 * kBorderWidth, kClientHeight + 2 * kBorderWidth);
    move(kWindowPlace);

    // Kept in a local because two passes need it: this loop creates the controls and wire()
    // connects them afterwards.
    const std::vector<ControlDesign> controls = design(edition);
    for (const ControlDesign& row : controls) {
        // Panel1 and Panel2 are read anew for each row, after the panel's own row has filled them
        // in.
        QWidget* parentWidget = row.parent == Parent::Panel1 ? static_cast<QWidget*>(Panel1)
                              : row.parent == Parent::Panel2 ? static_cast<QWidget*>(Panel2)
                                                              : this;
        // The generic lambda is instantiated once per variant alternative. For a QLabel member W
        // is QLabel, so the widget gets the exact class of the member that will point to it.
        QWidget* widget = std::visit(
            [&](auto member) -> QWidget* {
                using W = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
                // The parent owns the new widget and deletes it; the member is only a pointer for
                // later access.
                W* w = new W(parentWidget);
                this->*member = w;
                return w;
            },
            row.member);
        widget->setObjectName(row.name);
        // BtnImport at (4, 2) lands at (6, 4) in the window. CHK1 stays at (4, 3) inside Panel2,
        // and since the panel itself was shifted to (153, 108), it appears at (157, 111).
        widget->setGeometry(row.parent == Parent::Form ? row.geometry.translated(kBorderWidth, kBorderWidth)
                                                       : row.geometry);
        if (!row.hint.isEmpty())
            widget->setToolTip(row.hint);
        // Testing the face keeps the default px of 0 away from designFont and leaves the control
        // following the window's font.
        if (!row.font.face.isEmpty()) {
            QFont font = designFont(row.font.face, row.font.px, row.font.bold);
            font.setFixedPitch(row.font.fixedPitch);
            widget->setFont(font);
        }
        // The second visit sets what depends on the widget class. It runs after the member has
        // been assigned, because the lambdas reach the widget through this->*m.
        std::visit(Overloaded{
                       [&](QLineEdit* MainWindow::*m) {
                           QLineEdit* edit = this->*m;
                           // No edit box limits the length of its text.
                           edit->setMaxLength(std::numeric_limits<int>::max());
                           edit->setText(row.text);
                       },
                       [&](QLabel* MainWindow::*m) {
                           QLabel* label = this->*m;
                           // With the default automatic format QLabel would render a text that
                           // looks like markup as rich text; plain text shows it literally.
                           label->setTextFormat(Qt::PlainText);
                           label->setAlignment(row.alignment);
                           label->setText(row.text);
                           if (row.white) {
                               // Both steps are needed: the palette gives the colour, and
                               // autoFillBackground makes the label paint it instead of letting
                               // the window show through.
                               QPalette palette = label->palette();
                               palette.setColor(QPalette::Window, Qt::white);
                               label->setPalette(palette);
                               label->setAutoFillBackground(true);
                           }
                       },
                       [&](SpeedButton* MainWindow::*m) {
                           SpeedButton* button = this->*m;
                           button->setText(row.text);
                           button->setPlacement(row.placement, row.margin);
                           // A row without a picture skips this, so the button keeps showing its
                           // caption.
                           if (!row.picture.isEmpty())
                               setButtonPicture(*button, row.picture);
                       },
                       [&](QCheckBox* MainWindow::*m) { (this->*m)->setText(row.text); },
                       [&](QRadioButton* MainWindow::*m) { (this->*m)->setText(row.text); },
                       [&](QFrame* MainWindow::*m) {
                           QFrame* panel = this->*m;
                           panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
                           panel->setLineWidth(1);
                       },
                   },
                   row.member);
    }

    // Designed ticks and selection come before the wiring, so no handler runs while building.
    CHK1->setChecked(true);
    CHK2->setChecked(true);
    (edition.startFormat == 1 ? RB1 : edition.startFormat == 2 ? RB2 : RB3)->setChecked(true);

    // Tab order; speed buttons and labels never take the focus.
    QWidget::setTabOrder(EditElv, EditIdo);
    // Each call places its second widget after its first, and the next pair starts where the last
    // one ended, so the calls form one chain from EditElv to RB3. To insert a control, split the
    // pair around it and keep the order of the calls.
    QWidget::setTabOrder(EditIdo, EditKei);
    QWidget::setTabOrder(EditKei, DispIkei1);
    QWidget::setTabOrder(DispIkei1, Edit1);
    QWidget::setTabOrder(Edit1, CHK1);
    QWidget::setTabOrder(CHK1, CHK2);
    QWidget::setTabOrder(CHK2, RB1);
    QWidget::setTabOrder(RB1, RB2);
    QWidget::setTabOrder(RB2, RB3);
    // The selection was made before toggled is connected here, so updateTabStop is called once by
    // hand for the starting state. Later a change from RB1 to RB2 fires toggled on both: RB1 drops
    // out of the tab order and RB2 joins it.
    for (QRadioButton* rb : {RB1, RB2, RB3}) {
        updateTabStop(rb);
        connect(rb, &QRadioButton::toggled, this, [rb] { updateTabStop(rb); });
    }
    // The window is not shown yet; Qt remembers the choice and gives EditElv the focus when the
    // window becomes active.
    EditElv->setFocus();

    wire(controls);
    // Goes through runHandler so that an exception ends in the error box instead of leaving the
    // constructor. It comes last because it reads the radio buttons and writes to the edits and
    // labels.
    runHandler(&MainWindow::FormCreate);
}

// The controls are child widgets, so QWidget's destructor deletes them and nothing has to be
// released here.
MainWindow::~MainWindow() = default;

// Connects each row that names a handler to the signal fitting its widget class. Call it once,
// after all controls exist; a second call would make each handler run twice per event.
void MainWindow::wire(const std::vector<ControlDesign>& controls)
{
    for (const ControlDesign& row : controls) {
        if (!row.onClick)
            continue;
        // Copied because the lambdas below outlive the table, which is a local of the constructor.
        const Handler handler = row.onClick;
        std::visit(Overloaded{
                       [&](SpeedButton* MainWindow::*m) {
                           // Passing this as the context object ends the connection together with
                           // the window.
                           connect(this->*m, &SpeedButton::clicked, this, [this, handler] { runHandler(handler); });
                       },
                       // A check box runs its handler on every change, from the user or from code.
                       [&](QCheckBox* MainWindow::*m) {
                           connect(this->*m, &QCheckBox::toggled, this, [this, handler] { runHandler(handler); });
                       },
                       // A radio button runs its handler only when it becomes the selected one.
                       [&](QRadioButton* MainWindow::*m) {
                           // Going from RB1 to RB3 emits toggled(false) on RB1 and toggled(true)
                           // on RB3; the test lets only RB3Click run.
                           connect(this->*m, &QRadioButton::toggled, this, [this, handler](bool on) {
                               if (on)
                                   runHandler(handler);
                           });
                       },
                       [](auto) {},
                   },
                   row.member);
    }
}

// The common entry of all wired handlers, and the place where their exceptions stop. An exception
// must not travel through Qt's signal emission, so it is either shown in the error box or, when
// code changed a check box, kept in nestedError_ for setChecked() to throw again.
void MainWindow::runHandler(Handler handler)
{
    // Above zero, a setChecked() call is still on the stack and this handler was started by the
    // signal it caused. The error then belongs to that caller, so no box is shown here.
    if (boxChangeDepth_ > 0) {
        try {
            (this->*handler)();
        } catch (...) {
            // The first error is kept; a later one in the same change does not replace it.
            if (!nestedError_)
                nestedError_ = std::current_exception();
        }
        return;
    }
    QString message;
    try {
        (this->*handler)();
        // Success leaves here, so the code after the catch blocks runs only with a message filled
        // in.
        return;
    } catch (const std::exception& e) {
        // what() is read as UTF-8, the encoding ClipboardError builds its message in; other
        // exceptions that reach this point should keep to it.
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // Something that is not a std::exception carries no text to show, so a fixed message
        // stands in.
        message = QStringLiteral("不明なエラーです");
    }
    // The box opens after the catch block, when the message has been copied and the exception is
    // gone. errorBoxText adds the final mark: "不明なエラーです" ends above U+002E and is shown as
    // "不明なエラーです.".
    errors_.showError(toQString(edition_.applicationTitle), errorBoxText(message));
}

// Translates the names used by the form interface into widgets. The result is a plain QWidget
// because the set mixes line edits and labels. A new Control value needs its case here before
// text() or setText() is given it.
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
    // A two-way choice: a value other than Box::CHK1 means CHK2, so a third box would need a real
    // switch.
    return b == Box::CHK1 ? CHK1 : CHK2;
}

std::u16string MainWindow::text(Control c) const
{
    QWidget* w = control(c);
    // The cast yields null for a widget that is no line edit, and the other kind that control()
    // returns is a label. A third kind of widget would need its own branch here and in setText().
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return toU16(edit->text());
    return toU16(static_cast<QLabel*>(w)->text());
}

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

// Changes a box from code. If the state really changes, toggled runs the box's handler before
// setChecked returns; setting the state it already has runs nothing.
void MainWindow::setChecked(Box b, bool on)
{
    // The counter, not a flag, lets a handler change a box in its turn: the inner call ends at
    // depth 1, throws its error into the outer handler, and runHandler stores it again for the
    // outer call.
    ++boxChangeDepth_;
    box(b)->setChecked(on);
    --boxChangeDepth_;
    // An error of the handler this change ran comes out here, to the code that changed the box.
    if (nestedError_)
        std::rethrow_exception(std::exchange(nestedError_, nullptr));
}

void MainWindow::FormCreate()
{
    if (edition_.formCreateClearsLabelZahyo)
        LabelZahyo->clear();
    // Removes the design placeholders such as "EditIdo". Edit1 is left out on purpose of the
    // list's effect: its design text stays visible after start.
    for (Control c : {Control::EditIdo, Control::EditKei, Control::EditElv, Control::Label2nd, Control::Label5bai,
                      Control::Label2bai, Control::LabelStd, Control::Label12, Control::Label14})
        setText(c, u"");
    MeshState& state = engine_.state();
    // The radio button was selected before the handlers were connected, so no RB click handler has
    // run and the mode is taken from the buttons here. The values 1 to 3 match those passed to
    // RBClick.
    state.DispMode = 1;
    if (RB2->isChecked())
        state.DispMode = 2;
    if (RB3->isChecked())
        state.DispMode = 3;
}

void MainWindow::BtnGSIClick()
{
    // The engine gets a callable rather than a text, so the clipboard is read only when the engine
    // calls it. A ClipboardError is then thrown inside the engine's call.
    engine_.BtnGSIClick([this] { return clipboard_.text(); });
}

void MainWindow::BtnKashmirClick()
{
    engine_.BtnKashmirClick([this] { return clipboard_.text(); });
}

void MainWindow::BtnKeyInClick()
{
    engine_.BtnKeyInClick();
}

void MainWindow::BtnClrClick()
{
    engine_.BtnClrClick();
}

// Without a help window set, helpWindow_ is null and the click has no effect.
void MainWindow::BtnHelpClick()
{
    // Showing a shown window does nothing, and does not raise it either.
    if (helpWindow_)
        helpWindow_->show();
}

void MainWindow::BtnQuitClick()
{
    // The help window is excluded from Qt's quit-on-close rule, so it does not keep the program
    // running when it is still open.
    close();
}

void MainWindow::RB1Click()
{
    // The argument is the format number, counted as in startFormat: 1 for RB1, 2 for RB2, 3 for
    // RB3.
    engine_.RBClick(1);
}

void MainWindow::RB2Click()
{
    engine_.RBClick(2);
}

void MainWindow::RB3Click()
{
    engine_.RBClick(3);
}

void MainWindow::CHK1Click()
{
    // Runs for a change by the user and for one made through setChecked(); the two differ only in
    // where runHandler sends an error.
    engine_.CHK1Click();
}

void MainWindow::CHK2Click()
{
    engine_.CHK2Click();
}

void MainWindow::Calculation()
{
    // No row of the design table names this method, so it does not pass through runHandler by
    // itself; an exception from the engine goes to whoever called it.
    engine_.Calculation();
}

void MainWindow::DisplayCode()
{
    // As with Calculation, errors reach the caller directly.
    engine_.DisplayCode();
}

} // namespace mesh::ui
