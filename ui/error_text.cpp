// The error box's text rule and the message of an error in flight.
#include "ui/error_text.h"

#include "core/text.h"

namespace mesh::ui {

std::u16string errorBoxText(std::u16string_view message)
{
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}

std::u16string errorMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return fromUtf8(e.what());
    } catch (...) {
        return std::u16string(kUnknownError);
    }
}

} // namespace mesh::ui
