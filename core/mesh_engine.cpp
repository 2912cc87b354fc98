// The calculation of a position, the display of its mesh codes and the keyboard entry.
#include "mesh_engine.h"

#include "engine_error.h"
#include "number.h"
#include "text.h"

#include <cmath>
#include <exception>
#include <initializer_list>

namespace mesh {

namespace {

// The first-level parts must be 32-bit integers; a double outside (−2^31 − 1, 2^31) would
// truncate to a value that does not fit. Both bounds are exact doubles.
void requireFirstLevel(double scaled, const char* what)
{
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0))
        throw EngineError(std::string(what) + " degrees out of range");
}

// The mesh digit of one level: trunc of the stored value. The callers keep every value
// below 2^31 in magnitude, so the conversion is defined.
std::int32_t digit(double stored)
{
    return static_cast<std::int32_t>(std::trunc(stored));
}

double frac(double x)
{
    return x - std::trunc(x);
}

// One allocation for a text made of several pieces.
std::u16string join(std::initializer_list<std::u16string_view> parts)
{
    std::size_t size = 0;
    for (const auto p : parts)
        size += p.size();
    std::u16string out;
    out.reserve(size);
    for (const auto p : parts)
        out.append(p);
    return out;
}

} // namespace

MeshEngine::MeshEngine(Edition edition, MeshForm& form, char16_t decimalSeparator)
    : edition_(edition), form_(form), decimalSeparator_(decimalSeparator)
{
}

void MeshEngine::Calculation()
{
    // Outside the guard: even when the position then fails, 拡張区画 is already unticked and
    // the labels rewritten without extension.
    if (edition_ == Edition::Nordaq && !form_.checked(Box::CHK1))
        form_.setChecked(Box::CHK2, false);
    try {
        calculateGuarded();
    } catch (const std::exception&) {
        form_.setText(Control::EditIdo, kBadData);
    }
}

void MeshEngine::calculateGuarded()
{
    MeshState& s = state_;
    const char16_t sep = decimalSeparator_;

    while (s.IdoText.size() < 9)
        s.IdoText += u'0';
    const std::u16string latD = copy(s.IdoText, 1, 2);
    const std::u16string latM = copy(s.IdoText, 4, 2);
    const std::u16string latS = copy(s.IdoText, 6, 2);
    const std::u16string latH = copy(s.IdoText, 8, 2);
    form_.setText(Control::EditIdo, join({u" ", latD, u"°", latM, u"'", latS, u".", latH, u"\""}));
    const double latitude =
        degreesFromParts(parseNumber(latD, sep), parseNumber(latM, sep), parseNumber(latS + latH, sep));
    requireFirstLevel(latitude * 1.5, "latitude");
    s.IdoDeg = latitude;

    while (s.KeiText.size() < 10)
        s.KeiText += u'0';
    const std::u16string lonD = copy(s.KeiText, 1, 3);
    const std::u16string lonM = copy(s.KeiText, 5, 2);
    const std::u16string lonS = copy(s.KeiText, 7, 2);
    const std::u16string lonH = copy(s.KeiText, 9, 2);
    form_.setText(Control::EditKei, join({lonD, u"°", lonM, u"'", lonS, u".", lonH, u"\""}));
    const double longitude =
        degreesFromParts(parseNumber(lonD, sep), parseNumber(lonM, sep), parseNumber(lonS + lonH, sep));
    requireFirstLevel(longitude - 100, "longitude");
    s.KeiDeg = longitude;

    form_.setText(Control::EditElv, s.ElvText);
    std::int32_t elevation = 9999;
    if (!s.ElvText.empty()) {
        const std::int64_t rounded = roundHalfEven(parseNumber(s.ElvText, sep));
        if (rounded < INT32_MIN || rounded > INT32_MAX)
            throw EngineError("elevation out of range: " + toUtf8(s.ElvText));
        elevation = static_cast<std::int32_t>(rounded);
    }
    s.Elevation = elevation;

    const bool extension = form_.checked(Box::CHK2);
    if (extension) {
        std::u16string code = intToText(s.Elevation / 100);
        while (code.size() < 2)
            code.insert(code.begin(), u'0');
        if (edition_ == Edition::Nordaq)
            s.ElvCode = code;
        else
            s.ExtCode = u"." + code + s.DatumMark;
    } else if (edition_ == Edition::Velmor) {
        s.ExtCode = s.DatumMark;
    }

    const std::u16string elevationText = s.Elevation >= 8000 ? std::u16string() : intToText(s.Elevation);
    form_.setText(Control::DispIkei1, summaryLine(latD, latM, latS, lonD, lonM, lonS, s.IdoDeg, s.KeiDeg));
    if (form_.checked(Box::CHK1))
        form_.setText(Control::DispIkei1, join({form_.text(Control::DispIkei1), u",", elevationText}));

    // Every product is stored as a double before trunc: the digits of a position on a cell
    // edge depend on exactly these roundings.
    s.IdoDeg = s.IdoDeg * 1.5;
    s.Ido1 = digit(s.IdoDeg);
    s.IdoDeg = frac(s.IdoDeg) * 8;
    s.Ido2 = digit(s.IdoDeg);
    s.IdoDeg = frac(s.IdoDeg) * 10;
    s.Ido3 = digit(s.IdoDeg);
    s.IdoDeg = frac(s.IdoDeg) * 4;
    s.Ido4 = digit(s.IdoDeg);

    s.KeiDeg = s.KeiDeg - 100;
    s.Kei1 = digit(s.KeiDeg);
    s.KeiDeg = frac(s.KeiDeg) * 8;
    s.Kei2 = digit(s.KeiDeg);
    s.KeiDeg = frac(s.KeiDeg) * 10;
    s.Kei3 = digit(s.KeiDeg);
    s.KeiDeg = frac(s.KeiDeg) * 4;
    s.Kei4 = digit(s.KeiDeg);

    s.StdCode.clear();
    for (const std::int32_t part : {s.Ido1, s.Kei1, s.Ido2, s.Kei2, s.Ido3, s.Kei3})
        appendInt(s.StdCode, part);

    DisplayCode();
}

std::u16string MeshEngine::summaryLine(const std::u16string& latD, const std::u16string& latM,
                                       const std::u16string& latS, const std::u16string& lonD,
                                       const std::u16string& lonM, const std::u16string& lonS,
                                       double latitude, double longitude) const
{
    // The separators are commas under every regional setting, also beside decimal commas.
    switch (state_.DispMode) {
    case 1:
        return join({latD, u".", latM, latS, u",", lonD, u".", lonM, lonS});
    case 2:
        return join({latD, u"°", latM, u"'", latS, u"\",", lonD, u"°", lonM, u"'", lonS, u"\""});
    case 3:
        return join({fourDecimals(latitude, decimalSeparator_), u",", fourDecimals(longitude, decimalSeparator_)});
    default:
        return {};
    }
}

void MeshEngine::DisplayCode()
{
    MeshState& s = state_;
    std::u16string extension;
    if (form_.checked(Box::CHK2)) {
        if (edition_ == Edition::Nordaq)
            extension.append(1, u'.').append(s.ElvCode);
        else
            extension = s.ExtCode;
    }

    // One buffer for all six labels: this runs twice per keyboard entry.
    std::u16string label;
    label.reserve(s.StdCode.size() + 8 + extension.size());
    const auto show = [&](Control c, std::u16string_view base, std::initializer_list<std::int32_t> digits,
                          std::u16string_view mark) {
        label.assign(base);
        for (const std::int32_t d : digits)
            appendInt(label, d);
        label.append(mark).append(extension);
        form_.setText(c, label);
    };
    const std::u16string_view second = std::u16string_view(s.StdCode).substr(0, 6);

    show(Control::Label2nd, second, {}, {});
    show(Control::Label5bai, second, {(s.Kei3 / 5 + 1) + (s.Ido3 / 5) * 2}, {});
    // Row and column 0..4 of the 2× cell, not the even third-level digits of its corner.
    show(Control::Label2bai, second, {s.Ido3 / 2, s.Kei3 / 2}, u"5");
    show(Control::LabelStd, s.StdCode, {}, {});

    s.Code12 = (s.Kei4 / 2 + 1) + (s.Ido4 / 2) * 2;
    show(Control::Label12, s.StdCode, {s.Code12}, {});

    switch (s.Code12) {
    case 1: s.Code14 = (s.Kei4 + 1) + s.Ido4 * 2; break;
    case 2: s.Code14 = (s.Kei4 - 1) + s.Ido4 * 2; break;
    case 3: s.Code14 = (s.Kei4 + 1) + (s.Ido4 - 2) * 2; break;
    case 4: s.Code14 = (s.Kei4 - 1) + (s.Ido4 - 2) * 2; break;
    default: break; // only negative quarter indexes get here; the old digit stays
    }
    show(Control::Label14, s.StdCode, {s.Code12, s.Code14}, {});
}

std::u16string MeshEngine::normalizeCoordinate(std::u16string_view typed)
{
    // Trim, then in this order: remove every double quote, full stop and apostrophe, and turn
    // every "ｰ" and "°" into a full stop. Every step touches single characters and the full
    // stops made at the end are never removed, so one pass gives the same text; the only full
    // stops left are those that stand for a degree mark.
    const std::u16string trimmed = trim(typed);
    std::u16string t;
    t.reserve(trimmed.size());
    for (const char16_t c : trimmed) {
        if (c == u'"' || c == u'.' || c == u'\'')
            continue;
        t.push_back(c == u'\uFF70' || c == u'\u00B0' ? u'.' : c);
    }
    return t;
}

void MeshEngine::BtnKeyInClick()
{
    state_.IdoText = normalizeCoordinate(form_.text(Control::EditIdo));
    state_.KeiText = normalizeCoordinate(form_.text(Control::EditKei));
    state_.ElvText = trim(form_.text(Control::EditElv));
    Calculation();
    // Also after a failed calculation, so the labels show the last good position's codes.
    DisplayCode();
}

void MeshEngine::RBClick(int mode)
{
    state_.DispMode = mode;
    Calculation();
}

void MeshEngine::BtnClrClick()
{
    for (const Control c : {Control::Edit1, Control::EditIdo, Control::EditKei, Control::EditElv, Control::DispIkei1,
                            Control::Label2nd, Control::Label5bai, Control::Label2bai, Control::LabelStd,
                            Control::Label12, Control::Label14})
        form_.setText(c, u"");
}

} // namespace mesh
