// The font faces the windows ask for, and the installed faces that stand in for them.
#pragma once

#include "ui/qt_text.h"
#include "ui/window_design.h"

#include <QFont>
#include <QString>

#include <thread>

namespace mesh::ui {

inline const QString kPGothic = toQString(kPGothicFace);   // proportional Japanese gothic
inline const QString kGothic = toQString(kGothicFace);     // fixed-pitch Japanese gothic
inline const QString kArial = toQString(kArialFace);
inline const QString kArialUnicode = toQString(kArialUnicodeFace);

// A font of the given design face whose character height is px pixels (96 dpi layout). Debian
// ships none of the design faces, so the font names the installed face that stands in for it:
// IPA P Gothic and IPA Gothic (else Noto Sans CJK JP) for the Japanese gothics, Liberation Sans
// for Arial and Arial Unicode MS. A face the machine lacks entirely is asked for by its design
// name and left to the font matching of the system. Characters the face lacks come from the
// system's fallback faces, looked for only when a text holds one; the summary line's face
// (Arial Unicode MS) falls back to the Japanese gothic first, as Japanese pasted there is common.
// Needs the application object.
QFont designFont(const QString& face, int px, bool bold = false);

// Reads the system's font configuration on a thread of its own, from construction until wait()
// or destruction. Parsing it is the largest single part of the first font load, and it needs
// nothing of Qt, so it can run while the application object starts and connects to the display;
// Qt then finds it read. Without fontconfig it does nothing.
class FontConfigReader {
public:
    FontConfigReader();
    FontConfigReader(const FontConfigReader&) = delete;
    FontConfigReader& operator=(const FontConfigReader&) = delete;
    ~FontConfigReader() { wait(); }
    // Returns when the configuration has been read.
    void wait();

private:
    std::thread thread_;
};

} // namespace mesh::ui
