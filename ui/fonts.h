// The font faces the windows ask for, and the installed faces that stand in for them.
#pragma once

#include <QFont>
#include <QString>

namespace mesh::ui {

inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");   // proportional Japanese gothic
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");       // fixed-pitch Japanese gothic
inline const QString kArial = QStringLiteral("Arial");
inline const QString kArialUnicode = QStringLiteral("Arial Unicode MS");

// Registers metric-compatible stand-ins (IPA P Gothic, IPA Gothic, Liberation Sans, then
// Noto Sans CJK JP) for the faces above, so that Japanese text never renders as empty boxes
// where the faces themselves are missing. Call once after the application object exists.
void registerFontSubstitutes();

// A font of the given face whose character height is px pixels (96 dpi layout).
QFont designFont(const QString& face, int px, bool bold = false);

} // namespace mesh::ui
