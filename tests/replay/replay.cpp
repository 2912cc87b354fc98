// Scenario replay: drives the real main window offscreen with an in-memory clipboard, one
// scenario per JSON line on standard input, and writes what the window showed after each step.
//
// Input line:  {"edition": "nordaq"|"velmor", "decsep": "."|",", "steps": [step, ...]}
//   step:      {"type": {"EditIdo": "37°12'25.52", ...},   edit-box texts, set without an event
//               "clip": "text" | null,                     clipboard before the click; null: held
//                                                          by another program until a later text
//               "click": "BtnKeyIn"}                       any button, check box or radio button
//   applied in that order; unknown keys are ignored; "decsep" defaults to ".".
// Output line: {"steps": [{"Edit1": ..., "EditIdo": ..., "EditKei": ..., "EditElv": ...,
//               "DispIkei1": ..., "LabelZahyo": ..., "Label2nd" ... "Label14": ...,
//               "CHK1": bool, "CHK2": bool, "RB": 1|2|3,
//               "error": the error box's text shown during the step, or null,
//               "clipboard": the clipboard's text after the step (kept while it is held)}, ...]}
// A scenario that cannot be run gives {"invalid": reason} instead, and the exit status 1.
#include "ui/clipboard.h"
#include "ui/edition_texts.h"
#include "ui/error_box.h"
#include "apps/nordaq/nordaq_edition.h"
#include "ui/qt_text.h"
#include "ui/tool_start.h"
#include "apps/velmor/velmor_edition.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

using namespace mesh;
using namespace mesh::ui;

// A scenario the replay cannot run; the reason goes to the output line.
struct Invalid : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const std::pair<const char*, Control> kShownTexts[] = {
    {"Edit1", Control::Edit1},         {"EditIdo", Control::EditIdo},     {"EditKei", Control::EditKei},
    {"EditElv", Control::EditElv},     {"DispIkei1", Control::DispIkei1}, {"LabelZahyo", Control::LabelZahyo},
    {"Label2nd", Control::Label2nd},   {"Label5bai", Control::Label5bai}, {"Label2bai", Control::Label2bai},
    {"LabelStd", Control::LabelStd},   {"Label12", Control::Label12},     {"Label14", Control::Label14},
};

const EditionTexts& editionNamed(const QJsonValue& name)
{
    if (name == QLatin1String("nordaq"))
        return nordaq::kEdition;
    if (name == QLatin1String("velmor"))
        return velmor::kEdition;
    throw Invalid("\"edition\" must be \"nordaq\" or \"velmor\"");
}

char16_t separatorNamed(const QJsonValue& value)
{
    if (value.isUndefined() || value == QLatin1String("."))
        return u'.';
    if (value == QLatin1String(","))
        return u',';
    throw Invalid("\"decsep\" must be \".\" or \",\"");
}

template <class W>
W* child(MainWindow& form, const QString& name)
{
    W* w = form.findChild<W*>(name);
    if (!w)
        throw Invalid(("no such control: " + name).toStdString());
    return w;
}

QJsonObject shown(MainWindow& form, const MemoryClipboard& clipboard, std::optional<QString> error)
{
    QJsonObject out;
    for (const auto& [key, control] : kShownTexts)
        out.insert(QLatin1String(key), toQString(form.text(control)));
    out.insert(QLatin1String("CHK1"), form.checked(Box::CHK1));
    out.insert(QLatin1String("CHK2"), form.checked(Box::CHK2));
    int format = 0;
    for (int i = 1; i <= 3; ++i)
        if (child<QRadioButton>(form, QStringLiteral("RB%1").arg(i))->isChecked())
            format = i;
    out.insert(QLatin1String("RB"), format);
    out.insert(QLatin1String("error"), error ? QJsonValue(*error) : QJsonValue(QJsonValue::Null));
    out.insert(QLatin1String("clipboard"), toQString(clipboard.content()));
    return out;
}

QJsonObject replay(const QJsonObject& scenario)
{
    const EditionTexts& edition = editionNamed(scenario.value(QLatin1String("edition")));
    const char16_t separator = separatorNamed(scenario.value(QLatin1String("decsep")));
    const QJsonValue steps = scenario.value(QLatin1String("steps"));
    if (!steps.isArray())
        throw Invalid("\"steps\" must be an array");

    MemoryClipboard clipboard;
    RecordingReporter errors;
    ToolWindows windows(edition, clipboard, errors, separator);
    MainWindow& form = windows.form1();

    QJsonArray results;
    for (const QJsonValue& stepValue : steps.toArray()) {
        if (!stepValue.isObject())
            throw Invalid("every step must be an object");
        const QJsonObject step = stepValue.toObject();

        const QJsonValue typed = step.value(QLatin1String("type"));
        if (!typed.isUndefined()) {
            if (!typed.isObject())
                throw Invalid("\"type\" must map edit boxes to texts");
            const QJsonObject boxes = typed.toObject();
            for (auto it = boxes.begin(); it != boxes.end(); ++it) {
                if (!it.value().isString())
                    throw Invalid("typed texts must be strings");
                child<QLineEdit>(form, it.key())->setText(it.value().toString());
            }
        }

        const QJsonValue clip = step.value(QLatin1String("clip"));
        if (clip.isNull()) {
            clipboard.hold();
        } else if (clip.isString()) {
            clipboard.release();
            clipboard.setText(toU16(clip.toString()));
        } else if (!clip.isUndefined()) {
            throw Invalid("\"clip\" must be a text or null");
        }

        const std::size_t boxesBefore = errors.boxes.size();
        const QJsonValue click = step.value(QLatin1String("click"));
        if (click.isString())
            child<QAbstractButton>(form, click.toString())->click();
        else if (!click.isUndefined())
            throw Invalid("\"click\" must name a control");

        std::optional<QString> error;
        if (errors.boxes.size() > boxesBefore)
            error = errors.boxes[boxesBefore].text;
        results.append(shown(form, clipboard, error));
    }
    return QJsonObject{{QLatin1String("steps"), results}};
}

void writeLine(const QJsonObject& object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("replay: cannot read standard input\n", stderr);
        return 2;
    }
    int status = 0;
    while (!input.atEnd()) {
        const QByteArray line = input.readLine().trimmed();
        if (line.isEmpty())
            continue;
        try {
            QJsonParseError parseError{};
            const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
            if (parseError.error != QJsonParseError::NoError)
                throw Invalid(parseError.errorString().toStdString());
            if (!document.isObject())
                throw Invalid("a scenario must be an object");
            writeLine(replay(document.object()));
        } catch (const Invalid& e) {
            writeLine(QJsonObject{{QLatin1String("invalid"), QString::fromUtf8(e.what())}});
            status = 1;
        }
    }
    return status;
}
