// The clipboard as the handlers see it: one Unicode text in, one out, and a failure to open it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mesh::ui {

// The clipboard could not be opened. The message (UTF-8) is "クリップボード %s を開けません" with
// the system's text for the failure in place of %s; it reaches the user through the error box.
class ClipboardError : public std::runtime_error {
public:
    explicit ClipboardError(std::u16string_view systemText);
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's Unicode text; empty when it holds none. Throws ClipboardError.
    virtual std::u16string text() = 0;
    // Replaces everything the clipboard holds by one Unicode text item. Throws ClipboardError,
    // and then the clipboard keeps what it held.
    virtual void setText(std::u16string_view t) = 0;
};

// The system clipboard through QClipboard. Qt reports no failure to open the clipboard (it
// retries and logs internally), so this one never throws.
class SystemClipboard final : public Clipboard {
public:
    std::u16string text() override;
    void setText(std::u16string_view t) override;
};

// A clipboard in memory for tests and the scenario replay. While another program "holds" it,
// every read and write fails with ClipboardError and the content stays as it was.
class MemoryClipboard final : public Clipboard {
public:
    // The system text of a clipboard that another program holds open.
    static constexpr std::u16string_view kAccessDenied = u"アクセスが拒否されました。";

    std::u16string text() override;
    void setText(std::u16string_view t) override;

    // Makes every following read and write fail with this system text, until release().
    void hold(std::u16string_view systemText = kAccessDenied) { heldWith_ = std::u16string(systemText); }
    void release() { heldWith_.reset(); }
    bool held() const { return heldWith_.has_value(); }
    // The content, whether or not the clipboard can be opened.
    const std::u16string& content() const { return content_; }
    // How many texts were written successfully: tells an empty copy from no copy.
    int writes() const { return writes_; }

private:
    void throwIfHeld() const;
    std::u16string content_;
    std::optional<std::u16string> heldWith_;
    int writes_ = 0;
};

} // namespace mesh::ui
