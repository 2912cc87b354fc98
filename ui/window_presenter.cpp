// The window's handlers on the position model: each result is written into its box in the
// order the window shows it, and a failure leaves every box after the failing field as it was.
#include "ui/window_presenter.h"

#include "import/comma_text.h"
#include "import/desktop_map.h"
#include "core/text.h"
#include "import/web_map.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace mesh {

namespace {

// Equal texts, compared four units at a time: codes and extensions are short, and a call to
// compare them would cost more than the comparison.
bool sameUnits(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    std::size_t i = 0;
    for (; i + 4 <= a.size(); i += 4) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y)
            return false;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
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
    // The boxes are read once: writing texts changes no tick.
    const CalculationSettings settings = this->settings();
    calculate({s.IdoText, s.KeiText, s.ElvText}, settings, o);

    // The working texts are widened before they are read; a failure keeps what was widened.
    setText(s.IdoText, o.latitudeText);
    show(Control::EditIdo, o.latitudeBox);
    if (o.stage == Stage::Latitude) {
        show(Control::EditIdo, kBadData);
        return;
    }
    s.IdoDeg = o.latitude;
    setText(s.KeiText, o.longitudeText);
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
    if (settings.extension) {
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

    s.digits = o.digits;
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
    const MeshDigits& digits = s.digits;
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
    show(Control::Label2nd, codes_.codes[0]);
    show(Control::Label5bai, codes_.codes[1]);
    show(Control::Label2bai, codes_.codes[2]);
    show(Control::LabelStd, codes_.codes[3]);
    show(Control::Label12, codes_.codes[4]);
    show(Control::Label14, codes_.codes[5]);
}

void WindowPresenter::BtnKeyInClick()
{
    form_.readText(Control::EditIdo, typed_[0]);
    normalizeCoordinate(typed_[0], state_.IdoText);
    form_.readText(Control::EditKei, typed_[1]);
    normalizeCoordinate(typed_[1], state_.KeiText);
    form_.readText(Control::EditElv, typed_[2]);
    setText(state_.ElvText, trimmed(typed_[2]));
    Calculation();
    // Also after a failed calculation, so the labels show the last good position's codes.
    DisplayCode();
}

void WindowPresenter::RBClick(int mode)
{
    state_.DispMode = mode;
    Calculation();
}

void WindowPresenter::FormCreate(bool clearDatumLabel, int selectedFormat)
{
    if (clearDatumLabel)
        show(Control::LabelZahyo, u"");
    for (const Control c : {Control::EditIdo, Control::EditKei, Control::EditElv, Control::Label2nd,
                            Control::Label5bai, Control::Label2bai, Control::LabelStd, Control::Label12,
                            Control::Label14})
        show(c, u"");
    state_.DispMode = selectedFormat;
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
