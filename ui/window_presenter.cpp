// The window's handlers on the position model: each result is written into its box in the
// order the window shows it, and a failure leaves every box after the failing field as it was.
#include "window_presenter.h"

#include "comma_text.h"
#include "desktop_map.h"
#include "text.h"
#include "web_map.h"

#include <cstring>
#include <initializer_list>

namespace mesh {

namespace {

// Equal texts, compared as bytes (a comparison of UTF-16 strings goes unit by unit).
bool sameUnits(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

} // namespace

ListIndexError::ListIndexError(std::size_t index)
    : std::runtime_error("リストのインデックスが範囲を超えています (" +
                         toUtf8(intToText(static_cast<std::int64_t>(index))) + ")")
{
}

WindowPresenter::WindowPresenter(Edition edition, MeshForm& form, char16_t decimalSeparator)
    : edition_(edition), form_(form), decimalSeparator_(decimalSeparator)
{
}

CalculationSettings WindowPresenter::settings() const
{
    CalculationSettings s;
    s.edition = edition_;
    s.format = static_cast<LineFormat>(state_.DispMode);
    s.elevationOnLine = form_.checked(Box::CHK1);
    s.extension = form_.checked(Box::CHK2);
    s.datumMark = state_.DatumMark;
    s.decimalSeparator = decimalSeparator_;
    return s;
}

void WindowPresenter::Calculation()
{
    // Before anything is calculated: even when the position then fails, 拡張区画 is already
    // unticked and the labels rewritten without extension.
    if (edition_ == Edition::Nordaq && !form_.checked(Box::CHK1))
        form_.setChecked(Box::CHK2, false);

    MeshState& s = state_;
    Outcome& o = outcome_;
    calculate({s.IdoText, s.KeiText, s.ElvText}, settings(), o);

    // The working texts are widened before they are read; a failure keeps what was widened.
    s.IdoText.swap(o.latitudeText);
    show(Control::EditIdo, o.latitudeBox);
    if (o.stage == Stage::Latitude) {
        show(Control::EditIdo, kBadData);
        return;
    }
    s.IdoDeg = o.latitude;
    s.KeiText.swap(o.longitudeText);
    show(Control::EditKei, o.longitudeBox);
    if (o.stage == Stage::Longitude) {
        show(Control::EditIdo, kBadData);
        return;
    }
    s.KeiDeg = o.longitude;
    show(Control::EditElv, s.ElvText);
    if (o.stage == Stage::Elevation) {
        show(Control::EditIdo, kBadData);
        return;
    }
    s.Elevation = o.elevation;
    if (form_.checked(Box::CHK2)) {
        if (edition_ == Edition::Nordaq)
            s.ElvCode = o.elevationCode;
        else
            s.ExtCode = o.extension;
    } else if (edition_ == Edition::Velmor) {
        s.ExtCode = s.DatumMark;
    }

    // The line is written with its coordinates first; the elevation is added to what it shows.
    show(Control::DispIkei1, std::u16string_view(o.line).substr(0, o.coordinatesEnd));
    if (o.coordinatesEnd != o.line.size())
        show(Control::DispIkei1, o.line);

    const MeshDigits& d = o.digits;
    s.Ido1 = d.latitude1;
    s.Kei1 = d.longitude1;
    s.Ido2 = d.latitude2;
    s.Kei2 = d.longitude2;
    s.Ido3 = d.latitude3;
    s.Kei3 = d.longitude3;
    s.Ido4 = d.latitude4;
    s.Kei4 = d.longitude4;
    s.IdoDeg = o.latitudeRest;
    s.KeiDeg = o.longitudeRest;
    setText(s.StdCode, o.standardCode);

    DisplayCode();
}

void WindowPresenter::DisplayCode()
{
    MeshState& s = state_;
    // What follows every code: "." and the elevation code (Nordaq) or the extension code
    // (Velmor), with 拡張区画 ticked; as two parts, so that the cache below compares them in place.
    std::u16string_view dot;
    std::u16string_view extension;
    if (form_.checked(Box::CHK2)) {
        if (edition_ == Edition::Nordaq) {
            dot = u".";
            extension = s.ElvCode;
        } else {
            extension = s.ExtCode;
        }
    }
    const MeshDigits digits{s.Ido1, s.Kei1, s.Ido2, s.Kei2, s.Ido3, s.Kei3, s.Ido4, s.Kei4};
    // The keyboard entry shows the codes twice: the texts of the same inputs are made once. The
    // previous quarter digit is an input only where the quarter indexes leave it standing.
    const std::int32_t half = (digits.longitude4 / 2 + 1) + (digits.latitude4 / 2) * 2;
    const bool quarterStands = half < 1 || half > 4;
    const std::u16string_view cached = codesExtension_;
    const bool sameExtension = cached.size() == dot.size() + extension.size() && cached.starts_with(dot) &&
                               sameUnits(cached.substr(dot.size()), extension);
    if (!codesValid_ || digits != codesDigits_ || !sameUnits(s.StdCode, codesStandard_) || !sameExtension ||
        (quarterStands && s.Code14 != codes_.quarter)) {
        scratch_.assign(dot);
        scratch_.append(extension);
        codeTexts(s.StdCode, digits, s.Code14, scratch_, codes_);
        codesValid_ = true;
        codesDigits_ = digits;
        codesStandard_.assign(s.StdCode);
        codesExtension_.swap(scratch_);
    }
    s.Code12 = codes_.half;
    s.Code14 = codes_.quarter;
    const Control labels[] = {Control::Label2nd, Control::Label5bai, Control::Label2bai,
                              Control::LabelStd, Control::Label12,   Control::Label14};
    for (std::size_t i = 0; i < 6; ++i)
        show(labels[i], codes_.codes[i]);
}

void WindowPresenter::BtnKeyInClick()
{
    form_.readText(Control::EditIdo, scratch_);
    normalizeCoordinate(scratch_, state_.IdoText);
    form_.readText(Control::EditKei, scratch_);
    normalizeCoordinate(scratch_, state_.KeiText);
    form_.readText(Control::EditElv, scratch_);
    state_.ElvText.assign(trimmed(scratch_));
    Calculation();
    // Also after a failed calculation, so the labels show the last good position's codes.
    DisplayCode();
}

void WindowPresenter::RBClick(int mode)
{
    state_.DispMode = mode;
    Calculation();
}

void WindowPresenter::BtnClrClick()
{
    for (const Control c : {Control::Edit1, Control::EditIdo, Control::EditKei, Control::EditElv, Control::DispIkei1,
                            Control::Label2nd, Control::Label5bai, Control::Label2bai, Control::LabelStd,
                            Control::Label12, Control::Label14})
        show(c, u"");
}

void WindowPresenter::BtnGSIClick(const ClipboardReader& readClipboard)
{
    BtnClrClick();
    const WebMapBoxes boxes = parseWebMap(readClipboard());
    if (boxes.address)
        show(Control::Edit1, *boxes.address);
    if (boxes.latitude)
        show(Control::EditIdo, *boxes.latitude);
    if (boxes.longitude)
        show(Control::EditKei, *boxes.longitude);
    if (boxes.elevation)
        show(Control::EditElv, *boxes.elevation);
    BtnKeyInClick();
}

void WindowPresenter::BtnKashmirClick(const ClipboardReader& readClipboard)
{
    const DesktopMapRecord record = readDesktopMap(readClipboard());
    switch (record.fault) {
    case DesktopMapRecord::Fault::MissingField:
        throw ListIndexError(record.missingField);
    case DesktopMapRecord::Fault::UnknownDatum:
        show(Control::Edit1, kBadData);
        return;
    case DesktopMapRecord::Fault::None:
        break;
    }
    show(Control::LabelZahyo, record.datum);
    if (record.positionMark) {
        // Each untick runs its box's handler at once: the previous position is shown again
        // without elevation and extension before the new one is stored.
        form_.setChecked(Box::CHK1, false);
        form_.setChecked(Box::CHK2, false);
        show(Control::Edit1, u"位置のマーク［" + record.name + u"］から計算");
    } else {
        show(Control::Edit1, u"ウェイポイント［" + record.name + u"］から計算");
    }
    state_.ElvText = record.elevation;
    state_.IdoText = record.latitude;
    state_.KeiText = record.longitude;
    // The datum is read back from the label, as the window shows it.
    if (form_.text(Control::LabelZahyo) == u"Tokyo")
        state_.DatumMark = std::u16string(1, u'N');
    else
        state_.DatumMark.clear();
    Calculation();
}

} // namespace mesh
