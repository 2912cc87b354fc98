// Nordaq's window texts, sizes and defaults: the web-map tool.
#pragma once

#include "ui/edition_texts.h"

namespace mesh::nordaq {

// Gathers the constant values that apps/nordaq/main.cpp passes to the shared runTool, so that main
// holds no settings of its own. The import button has a caption and an empty picture path. The
// designated initialisers must keep the member order of EditionTexts, or the header does not
// compile.
inline constexpr ui::EditionTexts kEdition{
    .edition = Edition::Nordaq,
    .programName = u"nordaq",
    .applicationTitle = u"地理院地図から座標とメッシュコードを読む",
    .windowCaption = u"地理院地図の位置情報",
    .clientWidth = 295,
    .importButtonName = u"BtnGSI",
    .importCaption = u"地理院地図",
    .importPicture = u"",
    .importHint = u"地理院地図で「情報をコピー」した後に、ここをクリック",
    .edit1DesignText = u"Address",
    .labelZahyoDesignText = u"WGS84",
    .formCreateClearsLabelZahyo = false,
    .summaryRowHeight = 22,
    .dispIkei1Hint = u"22",
    .summaryButtonFontPx = 13,
    .csvHint = u"22",
    .tabHint = u"22",
    .startFormat = 2,
    .programIcon = u":/nordaq/icon.xpm",
    .helpCaption = u"使用説明",
    .helpClientWidth = 623,
    .helpClientHeight = 850,
    .helpTextFontPx = 15,
    .helpText = u":/nordaq/help.txt",
};

} // namespace mesh::nordaq
