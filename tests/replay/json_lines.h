// The scenario replay's JSON in standard C++, for the replay tool that has no Qt: a reader of
// one JSON text into values, and a writer of the flat output objects in the form the Qt replay
// writes (keys in order, compact, "\n", "\"", "\\", "\b", "\f", "\r", "\t" and \u00xx escapes
// for the other control characters, everything else as UTF-8), so that both outputs compare
// byte for byte.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mesh::replay {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string number;  // as written
    std::u16string text; // strings, decoded
    std::vector<Json> items;
    std::vector<std::pair<std::u16string, Json>> members;

    bool isString() const { return kind == Kind::String; }
    // The member of an object with that key; none when absent or not an object.
    const Json* find(std::u16string_view key) const;
};

// One JSON text (UTF-8); throws JsonError.
Json parseJson(std::string_view utf8);

// A JSON string, quoted and escaped as the Qt replay writes it.
void appendJsonString(std::string& out, std::u16string_view text);

} // namespace mesh::replay
