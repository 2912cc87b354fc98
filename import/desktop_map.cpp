// The desktop map program's copied waypoint or position mark into the working state.
#include "desktop_map.h"

#include "comma_text.h"
#include "mesh_engine.h"
#include "text.h"

#include <string>
#include <vector>

namespace mesh {

namespace {

const std::u16string& field(const std::vector<std::u16string>& fields, std::size_t index)
{
    if (index >= fields.size())
        throw ListIndexError(index);
    return fields[index];
}

bool knownDatum(std::u16string_view d)
{
    return d == u"WGS84" || d == u"Tokyo";
}

} // namespace

ListIndexError::ListIndexError(std::size_t index)
    : std::runtime_error("リストのインデックスが範囲を超えています (" +
                         toUtf8(intToText(static_cast<std::int64_t>(index))) + ")")
{
}

void BtnKashmirClick(MeshEngine& engine, const ClipboardReader& readClipboard)
{
    const std::u16string text = readClipboard();
    // Nothing past the datum field of a position mark is ever read.
    constexpr std::size_t kFieldsRead = 6;
    const std::vector<std::u16string> fields = splitCommaText(replaceAll(text, u" ", u""), kFieldsRead);
    MeshForm& form = engine.form();
    MeshState& state = engine.state();

    // The marker word is looked for in the text as read, spaces included.
    const bool positionMark = pos(u"Kashmir", text) > 0;
    const std::u16string& datum = field(fields, positionMark ? 5 : 4);
    if (!knownDatum(datum)) {
        form.setText(Control::Edit1, kBadData);
        return;
    }
    form.setText(Control::LabelZahyo, datum);
    if (positionMark) {
        // Each untick runs its box's handler at once: the previous position is shown again
        // without elevation and extension before the new one is stored.
        form.setChecked(Box::CHK1, false);
        form.setChecked(Box::CHK2, false);
        form.setText(Control::Edit1, u"位置のマーク［" + fields[0] + u"］から計算");
        state.ElvText.clear();
    } else {
        form.setText(Control::Edit1, u"ウェイポイント［" + fields[0] + u"］から計算");
        state.ElvText = fields[3];
    }
    state.IdoText = trim(fields[1]);
    state.KeiText = trim(fields[2]);
    if (form.text(Control::LabelZahyo) == u"Tokyo")
        state.DatumMark = std::u16string(1, u'N');
    else
        state.DatumMark.clear();
    engine.Calculation();
}

} // namespace mesh
