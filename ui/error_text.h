// What the error box says for an error that leaves a handler, the same in every window front end.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace mesh::ui {

// The message of an error that is no std::exception.
inline constexpr std::u16string_view kUnknownError = u"不明なエラーです";

// The box's text for an error message: the message with "." appended when its last UTF-16
// unit is above U+002E ("." itself, "-" and ")" get nothing; "ん", "/" and letters get one).
// An empty message stays empty.
std::u16string errorBoxText(std::u16string_view message);

// The message of the error in flight: a std::exception's what() read as UTF-8, or kUnknownError.
std::u16string errorMessage(const std::exception_ptr& error);

} // namespace mesh::ui
