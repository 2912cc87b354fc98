// Font requests by face and pixel height, and the installed faces that stand in for the design's.
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <initializer_list>
#include <system_error>

#ifdef MESH_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace mesh::ui {

namespace {

// The families that draw each design face, best first. A font asks for the installed face by its
// own name, never through a substitution table: a name the font database lacks makes every font
// load ask the system for its whole list of fallback faces, sorted, twice for each script of the
// text; that sorting was a quarter of the windows' start-up.
QStringList standInFamilies(const QString& face)
{
    static const QHash<QString, QStringList> chosen = [] {
        const QStringList installed = QFontDatabase::families();
        const auto first = [&](std::initializer_list<const char*> names) {
            for (const char* name : names) {
                const QString family = QString::fromLatin1(name);
                if (installed.contains(family, Qt::CaseInsensitive))
                    return family;
            }
            return QString();
        };
        const QString pGothic = first({"IPAPGothic", "Noto Sans CJK JP"});
        const QString gothic = first({"IPAGothic", "Noto Sans CJK JP"});
        const QString liberation = first({"Liberation Sans"});
        QHash<QString, QStringList> families;
        const auto add = [&](const QString& designFace, QStringList names) {
            names.removeAll(QString());
            names.removeDuplicates();
            if (!names.isEmpty())
                families.insert(designFace, names);
        };
        add(kPGothic, {pGothic});
        add(kGothic, {gothic});
        add(kArial, {liberation});
        // A named fallback makes the font database sort the system's fallbacks at once, so only
        // the summary line's face, where pasted Japanese is likely, names its own.
        add(kArialUnicode, {liberation, pGothic, first({"Noto Sans CJK JP"})});
        return families;
    }();
    return chosen.value(face, {face});
}

} // namespace

QFont designFont(const QString& face, int px, bool bold)
{
    const QStringList families = standInFamilies(face);
    QFont font(families.first());
    font.setFamilies(families);
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

FontConfigReader::FontConfigReader()
{
#ifdef MESH_HAVE_FONTCONFIG
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration itself, at the first font.
    }
#endif
}

void FontConfigReader::wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace mesh::ui
