// Font requests by face and pixel height, and the stand-ins for faces Debian does not ship.
#include "ui/fonts.h"

#include <QStringList>

namespace mesh::ui {

void registerFontSubstitutes()
{
    const QString notoCjk = QStringLiteral("Noto Sans CJK JP");
    QFont::insertSubstitutions(kPGothic, {QStringLiteral("IPAPGothic"), notoCjk});
    QFont::insertSubstitutions(kGothic, {QStringLiteral("IPAGothic"), notoCjk});
    QFont::insertSubstitutions(kArial, {QStringLiteral("Liberation Sans")});
    // The radio captions and the summary line are Latin with "°"; Japanese pasted into the
    // summary line still needs a face that has it.
    QFont::insertSubstitutions(kArialUnicode,
                               {QStringLiteral("Liberation Sans"), QStringLiteral("IPAPGothic"), notoCjk});
}

QFont designFont(const QString& face, int px, bool bold)
{
    QFont font(face);
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

} // namespace mesh::ui
