// Scenario replay on Windows: the same JSON lines in and out as the Qt replay (see replay.cpp),
// driving the native main window: typed texts go into the real edit boxes, clicks are BM_CLICK
// messages to the real buttons, check boxes and radio buttons, and the clipboard is the real
// Windows clipboard (CF_UNICODETEXT). A scenario's "clip": null has another thread hold the
// clipboard open until a later text, as another program would. Errors that leave a handler are
// recorded instead of shown (tests/win32 shows the real box).
#include "apps/nordaq/win32_tool.h"
#include "apps/velmor/win32_tool.h"
#include "core/text.h"
#include "tests/replay/json_lines.h"
#include "ui/win32/clipboard.h"
#include "ui/win32/help_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/win32_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

namespace {

using namespace mesh;
using namespace mesh::ui;
using mesh::replay::Json;

// Thrown for input that breaks the scenario format. main() catches it, answers that line with
// {"invalid": message} and goes on to the next line.
struct Invalid : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Drops the caption and keeps the texts in the order they came, so replayScenario() can tell from
// the size before and after a click whether that click failed.
class RecordingReporter final : public win32::ErrorReporter {
public:
    std::vector<std::u16string> texts;
    void showError(std::u16string_view, std::u16string_view text) override { texts.emplace_back(text); }
};

// Another thread that holds the clipboard open, as another program does, until released.
class ClipboardHolder {
public:
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    ~ClipboardHolder() { release(); }
    bool held() const { return thread_.joinable(); }
    void hold()
    {
        if (held())
            return;
        // release_ is still signalled from the previous release(). Without the reset, the new
        // thread would pass its wait at once and give the clipboard back.
        ResetEvent(release_);
        thread_ = std::thread([this] {
            const BOOL opened = OpenClipboard(nullptr);
            // Set whether or not the open succeeded, so that hold() cannot wait forever.
            SetEvent(opened_);
            WaitForSingleObject(release_, INFINITE);
            // Windows wants the clipboard closed by the thread that opened it, so release() only
            // signals and leaves the closing to this thread.
            if (opened)
                CloseClipboard();
        });
        WaitForSingleObject(opened_, INFINITE);
    }
    void release()
    {
        if (!held())
            return;
        SetEvent(release_);
        // Once the join returns, the clipboard has been closed and held() is false, so the caller
        // may open it straight away.
        thread_.join();
    }

private:
    // Auto-reset: the one wait in hold() consumes the signal, which leaves the event ready for the
    // next hold.
    HANDLE opened_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread thread_;
};

const std::pair<std::u16string_view, Control> kShownTexts[] = {
    {u"Edit1", Control::Edit1},         {u"EditIdo", Control::EditIdo},     {u"EditKei", Control::EditKei},
    {u"EditElv", Control::EditElv},     {u"DispIkei1", Control::DispIkei1}, {u"LabelZahyo", Control::LabelZahyo},
    {u"Label2nd", Control::Label2nd},   {u"Label5bai", Control::Label5bai}, {u"Label2bai", Control::Label2bai},
    {u"LabelStd", Control::LabelStd},   {u"Label12", Control::Label12},     {u"Label14", Control::Label14},
};

std::string utf8(std::u16string_view t)
{
    return toUtf8(t);
}

// What the window showed after a step, with the keys in the Qt replay's order (sorted).
std::string shown(win32::MainWindow& form, const std::u16string& clipboard, const std::optional<std::u16string>& error)
{
    // Each value is stored as finished JSON (a quoted string, a number, true, false or null), so
    // the loop at the end escapes only the keys and appends the values unchanged.
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& [key, control] : kShownTexts) {
        std::string value;
        replay::appendJsonString(value, form.text(control));
        members.emplace_back(utf8(key), value);
    }
    members.emplace_back("CHK1", form.checked(Box::CHK1) ? "true" : "false");
    members.emplace_back("CHK2", form.checked(Box::CHK2) ? "true" : "false");
    members.emplace_back("RB", std::to_string(form.selectedFormat()));
    std::string errorValue = "null";
    if (error) {
        errorValue.clear();
        replay::appendJsonString(errorValue, *error);
    }
    members.emplace_back("error", errorValue);
    std::string clip;
    replay::appendJsonString(clip, clipboard);
    members.emplace_back("clipboard", clip);
    // Sorts by the bytes of the key, so capitals come before small letters: "RB" stands before
    // "clipboard", and "Edit1" before "EditElv".
    std::sort(members.begin(), members.end());
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i)
            out += ',';
        replay::appendJsonString(out, fromUtf8(members[i].first));
        out += ':';
        out += members[i].second;
    }
    out += '}';
    return out;
}

void emptyClipboard(HWND owner)
{
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

std::string replayScenario(const Json& scenario, ClipboardHolder& holder)
{
    if (scenario.kind != Json::Kind::Object)
        throw Invalid("a scenario must be an object");
    const Json* editionName = scenario.find(u"edition");
    // Every path that does not set this throws, so it is never null below.
    const win32::ToolData* tool = nullptr;
    if (editionName && editionName->isString() && editionName->text == u"nordaq")
        tool = &nordaq::win32Tool();
    else if (editionName && editionName->isString() && editionName->text == u"velmor")
        tool = &velmor::win32Tool();
    else
        throw Invalid("\"edition\" must be \"nordaq\" or \"velmor\"");
    // "decsep" may be left out, which means "."; any value other than "." or "," is rejected.
    char16_t separator = u'.';
    if (const Json* decsep = scenario.find(u"decsep")) {
        if (decsep->isString() && decsep->text == u",")
            separator = u',';
        else if (!decsep->isString() || decsep->text != u".")
            throw Invalid("\"decsep\" must be \".\" or \",\"");
    }
    const Json* steps = scenario.find(u"steps");
    if (!steps || steps->kind != Json::Kind::Array)
        throw Invalid("\"steps\" must be an array");

    // Each scenario starts from an empty clipboard that nobody holds, and a new pair of windows.
    holder.release();
    // The clipboard and the recorder are declared before the form that is given them, so they are
    // destroyed after it.
    win32::SystemClipboard clipboard;
    RecordingReporter errors;
    win32::MainWindow form(*tool, clipboard, errors, separator);
    win32::HelpWindow help(*tool);
    form.setHelpWindow(help.hwnd());
    // The form is built with the clipboard, so its window can become the owner only now.
    clipboard.setOwner(form.hwnd());
    emptyClipboard(form.hwnd());
    std::u16string heldContent;

    std::string results;
    // Within a step the order is fixed, whatever the order of its keys: type, then clip, then
    // click. A step with all three clicks with the new texts and the new clipboard state in place.
    for (const Json& step : steps->items) {
        if (step.kind != Json::Kind::Object)
            throw Invalid("every step must be an object");
        if (const Json* typed = step.find(u"type")) {
            if (typed->kind != Json::Kind::Object)
                throw Invalid("\"type\" must map edit boxes to texts");
            for (const auto& [name, text] : typed->members) {
                if (!text.isString())
                    throw Invalid("typed texts must be strings");
                HWND box = form.control(name);
                // A longer class name is cut to 15 characters, which still cannot equal "Edit", so
                // labels and buttons are refused here.
                wchar_t className[16] = {};
                if (!box || !GetClassNameW(box, className, 16) || std::wstring_view(className) != L"Edit")
                    throw Invalid("no such control: " + utf8(name));
                SetWindowTextW(box, win32::wide(text.text).c_str());
            }
        }
        if (const Json* clip = step.find(u"clip")) {
            if (clip->kind == Json::Kind::Null) {
                if (!holder.held()) {
                    // Must be read before hold(), since this thread cannot open the clipboard
                    // while the other one has it. A repeated null keeps the text from the first.
                    heldContent = clipboard.text();
                    holder.hold();
                }
            } else if (clip->isString()) {
                holder.release();
                clipboard.setText(clip->text);
            } else {
                throw Invalid("\"clip\" must be a text or null");
            }
        }
        // Counted after typing and clipboard changes, so only errors raised by the click are
        // reported.
        const std::size_t boxesBefore = errors.texts.size();
        if (const Json* click = step.find(u"click")) {
            if (!click->isString())
                throw Invalid("\"click\" must name a control");
            HWND button = form.control(click->text);
            wchar_t className[32] = {};
            GetClassNameW(button, className, 32);
            if (!button || (std::wstring_view(className) != L"Button" &&
                            std::wstring_view(className) != win32::kSpeedButtonClass))
                throw Invalid("no such control: " + utf8(click->text));
            // SendMessageW returns after the click has been handled, so the texts and errors read
            // below are its results.
            SendMessageW(button, BM_CLICK, 0, 0);
        }
        std::optional<std::u16string> error;
        // If one click reports several errors, only the first is shown.
        if (errors.texts.size() > boxesBefore)
            error = errors.texts[boxesBefore];
        if (!results.empty())
            results += ',';
        results += shown(form, holder.held() ? heldContent : clipboard.text(), error);
    }
    // Reached only when every step was valid; an Invalid thrown midway discards the results of the
    // earlier steps.
    return "{\"steps\":[" + results + "]}";
}

// Messages the windows posted to themselves while the scenario ran.
void drainMessages()
{
    MSG msg;
    // PeekMessageW returns at once when the queue is empty, whereas GetMessageW would wait.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int main()
{
    // Bytes in and out as they are: no line-end translation.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Shared by all scenarios: one that ends with the clipboard held leaves it so until the next
    // valid scenario, or the end of the input, releases it.
    ClipboardHolder holder;
    int status = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        // In binary mode the "\r" of a CR LF line end stays in the line, so it is cut here. Lines
        // left empty get no answer.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty())
            continue;
        std::string out;
        try {
            Json scenario;
            try {
                scenario = replay::parseJson(line);
            } catch (const replay::JsonError& e) {
                // Turns a parse error into the same answer as a malformed scenario.
                throw Invalid(e.what());
            }
            out = replayScenario(scenario, holder);
        } catch (const Invalid& e) {
            out = "{\"invalid\":";
            replay::appendJsonString(out, fromUtf8(e.what()));
            out += '}';
            // Stays 1 even if later lines succeed, so the exit code tells whether any line was
            // invalid.
            status = 1;
        }
        drainMessages();
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
        // Flushed per line, so a program driving this one through pipes gets each answer before it
        // sends the next scenario.
        std::fflush(stdout);
    }
    holder.release();
    return status;
}
