// The font faces the windows ask for, and the installed faces that stand in for them.
#pragma once

#include "ui/qt_text.h"
#include "ui/window_design.h"

#include <QFont>
#include <QString>

namespace mesh::ui {

inline const QString kPGothic = toQString(kPGothicFace);   // proportional Japanese gothic
inline const QString kGothic = toQString(kGothicFace);     // fixed-pitch Japanese gothic
inline const QString kArial = toQString(kArialFace);
inline const QString kArialUnicode = toQString(kArialUnicodeFace);

// Registers metric-compatible stand-ins (IPA P Gothic, IPA Gothic, Liberation Sans, then
// Noto Sans CJK JP) for the faces above, so that Japanese text never renders as empty boxes
// where the faces themselves are missing. Call once after the application object exists.
void registerFontSubstitutes();

// A font of the given face whose character height is px pixels (96 dpi layout).
QFont designFont(const QString& face, int px, bool bold = false);

} // namespace mesh::ui
