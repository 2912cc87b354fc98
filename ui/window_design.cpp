// The main window's design table, shared by every window front end.
#include "ui/window_design.h"

namespace mesh::ui {

std::vector<ControlDesign> mainWindowDesign(const EditionTexts& ed)
{
    using K = ControlKind;
    using P = Placement;
    using C = Command;
    const FontDesign window{};
    const FontDesign gothic13{kGothicFace, 13};
    const FontDesign gothic15{kGothicFace, 15};
    const FontDesign arialBold15{kArialFace, 15, true};
    const FontDesign arialUnicode13{kArialUnicodeFace, 13};
    const FontDesign pGothic13{kPGothicFace, 13};
    const FontDesign pGothic12{kPGothicFace, 12};
    const FontDesign copyFont{kGothicFace, 13, false, true};
    const FontDesign copyFontBold{kGothicFace, 13, true, true};
    const TextAlign centred = TextAlign::Centre;
    const TextAlign codeAlign = TextAlign::LeftMiddle;
    const std::u16string_view lleg = u"LLEG";
    const std::u16string_view llegHint = u"緯度 経度 標高 メッシュの４点セットでコピー";
    const std::u16string_view codeDesign = u"1234567890.N";
    const int sum = ed.summaryRowHeight;
    const FontDesign summaryButtonFont{kPGothicFace, ed.summaryButtonFontPx};
    const Picture importPicture = ed.importPicture.empty() ? Picture::None : Picture::Import;

    return {
        // Top row.
        {.name = ed.importButtonName, .kind = K::SpeedButton, .place = {4, 2, 100, 26}, .text = ed.importCaption,
         .hint = ed.importHint, .font = window, .placement = P::Bottom, .margin = 0, .picture = importPicture,
         .onClick = C::Import},
        {.name = u"BtnKeyIn", .kind = K::SpeedButton, .place = {110, 2, 42, 26},
         .hint = u"緯度、経度、標高をキー入力後に計算させる", .placement = P::Bottom, .margin = 2,
         .picture = Picture::KeyIn, .onClick = C::BtnKeyIn},
        {.name = u"BtnClr", .kind = K::SpeedButton, .place = {156, 2, 42, 26}, .hint = u"計算データをクリアする",
         .placement = P::Bottom, .margin = 2, .picture = Picture::Clear, .onClick = C::BtnClr},
        {.name = u"BtnHelp", .kind = K::SpeedButton, .place = {203, 2, 42, 26}, .hint = u"説明書を読む",
         .placement = P::Bottom, .margin = 2, .picture = Picture::Help, .onClick = C::BtnHelp},
        {.name = u"BtnQuit", .kind = K::SpeedButton, .place = {250, 2, 42, 26}, .hint = u"終了する",
         .placement = P::Bottom, .margin = 2, .picture = Picture::Quit, .onClick = C::BtnQuit},

        // Information line and position rows.
        {.name = u"Edit1", .kind = K::Edit, .place = {4, 30, 288, 23}, .text = ed.edit1DesignText,
         .hint = u"カシミール３Dから取得した情報の種類", .font = window},
        {.name = u"SBi", .kind = K::SpeedButton, .place = {4, 56, 54, 22}, .text = u"北緯", .hint = u"緯度のみをコピー",
         .font = gothic13, .onClick = C::SBi},
        {.name = u"EditIdo", .kind = K::Edit, .place = {60, 56, 144, 22}, .text = u"EditIdo",
         .hint = u"dd.mmssで入力", .font = arialBold15},
        {.name = u"Label4", .kind = K::Label, .place = {208, 56, 82, 26}, .text = u"測地系",
         .hint = u"カシミールから取得", .font = gothic13, .alignment = centred},
        {.name = u"SBk", .kind = K::SpeedButton, .place = {4, 82, 54, 22}, .text = u"東経", .hint = u"経度のみをコピー",
         .font = gothic13, .onClick = C::SBk},
        {.name = u"EditKei", .kind = K::Edit, .place = {60, 82, 144, 22}, .text = u"EditKei",
         .hint = u"ddd.mmssで入力", .font = arialBold15},
        {.name = u"LabelZahyo", .kind = K::Label, .place = {208, 82, 82, 22}, .text = ed.labelZahyoDesignText,
         .font = gothic15, .alignment = centred},
        {.name = u"SBe", .kind = K::SpeedButton, .place = {4, 106, 54, 22}, .text = u"標高", .hint = u"標高のみをコピー",
         .font = gothic13, .onClick = C::SBe},
        {.name = u"EditElv", .kind = K::Edit, .place = {60, 106, 66, 22}, .text = u"EditElv", .hint = u"整数で入力",
         .font = arialBold15},
        {.name = u"Label6", .kind = K::Label, .place = {128, 112, 12, 15}, .text = u"m",
         .font = {kPGothicFace, 15, true}},
        {.name = u"Panel2", .kind = K::Panel, .place = {151, 106, 141, 23}},
        {.name = u"CHK1", .kind = K::CheckBox, .parent = DesignParent::Panel2, .place = {4, 3, 46, 17},
         .text = u"標高", .hint = u"標高を加える", .font = pGothic13, .onClick = C::CHK1},
        {.name = u"CHK2", .kind = K::CheckBox, .parent = DesignParent::Panel2, .place = {60, 3, 76, 17},
         .text = u"拡張区画", .hint = u"拡張区画コード", .font = pGothic13, .onClick = C::CHK2},

        // Summary line and format row.
        {.name = u"DispIkei1", .kind = K::Edit, .place = {4, 134, 226, sum}, .hint = ed.dispIkei1Hint,
         .font = arialUnicode13},
        {.name = u"Btn1csv", .kind = K::SpeedButton, .place = {232, 134, 30, sum}, .text = u"csv", .hint = ed.csvHint,
         .font = summaryButtonFont, .onClick = C::Btn1Csv},
        {.name = u"Btn1tab", .kind = K::SpeedButton, .place = {264, 134, 30, sum}, .text = u"tab", .hint = ed.tabHint,
         .font = summaryButtonFont, .onClick = C::Btn1Tab},
        {.name = u"Panel1", .kind = K::Panel, .place = {8, 160, 286, 25}},
        {.name = u"RB1", .kind = K::RadioButton, .parent = DesignParent::Panel1, .place = {10, 4, 77, 17},
         .text = u"dd.mmss", .hint = u"LLEGはdd.mmss形式", .font = arialUnicode13, .onClick = C::RB1},
        {.name = u"RB2", .kind = K::RadioButton, .parent = DesignParent::Panel1, .place = {98, 4, 90, 17},
         .text = u"dd°mm'ss\"", .hint = u"LLEGは度分秒形式", .font = arialUnicode13, .onClick = C::RB2},
        {.name = u"RB3", .kind = K::RadioButton, .parent = DesignParent::Panel1, .place = {204, 4, 77, 17},
         .text = u"dd.dddd", .hint = u"LLEGは度の小数形式", .font = arialUnicode13, .onClick = C::RB3},

        // Mesh code rows, 24 px apart: copy button, code label, LLEG button.
        {.name = u"Copy2nd", .kind = K::SpeedButton, .place = {2, 191, 122, 20}, .text = u"第２次地域区画　　",
         .hint = u"区画コードをコピー", .font = copyFont, .placement = P::Left, .margin = 2, .onClick = C::Copy2nd},
        {.name = u"Label2nd", .kind = K::Label, .place = {128, 191, 120, 20}, .text = codeDesign, .font = gothic15,
         .alignment = codeAlign, .white = true},
        {.name = u"Copy2nd4", .kind = K::SpeedButton, .place = {252, 191, 42, 20}, .text = lleg, .hint = llegHint,
         .font = pGothic12, .onClick = C::Copy2nd4},

        {.name = u"Copy5bai", .kind = K::SpeedButton, .place = {2, 215, 122, 20}, .text = u" 5倍地域メッシュ",
         .hint = u"5倍地域メッシュコードをコピー", .font = copyFont, .placement = P::Left, .margin = 2,
         .onClick = C::Copy5bai},
        {.name = u"Label5bai", .kind = K::Label, .place = {128, 215, 120, 20}, .text = codeDesign, .font = gothic15,
         .alignment = codeAlign, .white = true},
        {.name = u"Copy5bai4", .kind = K::SpeedButton, .place = {252, 215, 42, 20}, .text = lleg, .hint = llegHint,
         .font = pGothic12, .onClick = C::Copy5bai4},

        {.name = u"Copy2bai", .kind = K::SpeedButton, .place = {2, 239, 122, 20}, .text = u" 2倍地域メッシュ",
         .hint = u"2倍地域メッシュコードをコピー", .font = copyFont, .placement = P::Left, .margin = 2,
         .onClick = C::Copy2bai},
        {.name = u"Label2bai", .kind = K::Label, .place = {128, 239, 120, 20}, .text = codeDesign, .font = gothic15,
         .alignment = codeAlign, .white = true},
        {.name = u"Copy2bai4", .kind = K::SpeedButton, .place = {252, 239, 42, 20}, .text = lleg, .hint = llegHint,
         .font = pGothic12, .onClick = C::Copy2bai4},

        {.name = u"CopyStd", .kind = K::SpeedButton, .place = {2, 263, 122, 20}, .text = u"基準地域メッシュ　",
         .hint = u"基準地域メッシュコードをコピー", .font = copyFontBold, .placement = P::Left, .margin = 2,
         .onClick = C::CopyStd},
        {.name = u"LabelStd", .kind = K::Label, .place = {128, 263, 120, 20}, .text = codeDesign, .font = gothic15,
         .alignment = codeAlign, .white = true},
        {.name = u"CopyStd4", .kind = K::SpeedButton, .place = {252, 263, 42, 20}, .text = lleg, .hint = llegHint,
         .font = {kPGothicFace, 12, true}, .onClick = C::CopyStd4},

        {.name = u"Copy12", .kind = K::SpeedButton, .place = {2, 287, 122, 20}, .text = u" 1/2地域メッシュ",
         .hint = u"1/2地域メッシュコードをコピー", .font = copyFont, .placement = P::Left, .margin = 2,
         .onClick = C::Copy12},
        {.name = u"Label12", .kind = K::Label, .place = {128, 287, 120, 20}, .text = codeDesign, .font = gothic15,
         .alignment = codeAlign, .white = true},
        {.name = u"Copy124", .kind = K::SpeedButton, .place = {252, 287, 42, 20}, .text = lleg, .hint = llegHint,
         .font = pGothic12, .onClick = C::Copy124},

        {.name = u"Copy14", .kind = K::SpeedButton, .place = {2, 311, 122, 20}, .text = u" 1/4地域メッシュ",
         .hint = u"1/4地域メッシュコードをコピー", .font = copyFont, .placement = P::Left, .margin = 2,
         .onClick = C::Copy14},
        {.name = u"Label14", .kind = K::Label, .place = {128, 311, 120, 20}, .text = codeDesign, .font = gothic15,
         .alignment = codeAlign, .white = true},
        {.name = u"Copy144", .kind = K::SpeedButton, .place = {252, 311, 42, 20}, .text = lleg, .hint = llegHint,
         .font = pGothic12, .onClick = C::Copy144},
    };
}

} // namespace mesh::ui
