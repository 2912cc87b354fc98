// Velmor's window texts, sizes and defaults: the desktop-map tool.
#pragma once

#include "ui/edition_texts.h"

namespace mesh::velmor {

// Supplies the compile-time settings that apps/velmor/main.cpp hands to runTool. Here the import
// button has a picture path and an empty caption, and the start format is 1. As an inline
// constexpr variable it is one object for the whole program, so a reference to it stays valid
// throughout the run.
inline constexpr ui::EditionTexts kEdition{
    .edition = Edition::Velmor,
    .programName = u"velmor",
    .applicationTitle = u"カシミール3Dから座標とメッシュコードを読む",
    .windowCaption = u"カシミール3D位置情報取得",
    .clientWidth = 298,
    .importButtonName = u"BtnKashmir",
    .importCaption = u"",
    .importPicture = u":/velmor/import.xpm",
    .importHint = u"カシミール３Dで「情報をコピー」した後に、ここをクリック",
    .edit1DesignText = u"Position style",
    .labelZahyoDesignText = u"LabelZahyo",
    .formCreateClearsLabelZahyo = true,
    .summaryRowHeight = 20,
    .dispIkei1Hint = u"",
    .summaryButtonFontPx = 12,
    .csvHint = u"左をカンマ区切りでコピー",
    .tabHint = u"左をタブ区切りでコピー",
    .startFormat = 1,
    .programIcon = u":/velmor/icon.xpm",
    .helpCaption = u"使用説明",
    .helpClientWidth = 575,
    .helpClientHeight = 850,
    .helpTextFontPx = 13,
    .helpText = u":/velmor/help.txt",
};

} // namespace mesh::velmor
