// Conversions between the window presenter's UTF-16 text and QString; both hold the same code
// units.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace mesh::ui {

inline QString toQString(std::u16string_view t)
{
    return QStringView(t.data(), static_cast<qsizetype>(t.size())).toString();
}

inline std::u16string toU16(const QString& t)
{
    return t.toStdU16String();
}

} // namespace mesh::ui
