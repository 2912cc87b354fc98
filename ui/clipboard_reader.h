// How an import reads the clipboard: a callable that returns its Unicode text (empty when it
// holds none) or throws the error that the error box shows.
#pragma once

#include <functional>
#include <string>

namespace mesh {

using ClipboardReader = std::function<std::u16string()>;

} // namespace mesh
