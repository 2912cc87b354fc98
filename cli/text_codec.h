// The encodings spreadsheets save comma-separated text in: UTF-8 (with or without a byte order
// mark) and Shift_JIS as Windows writes it (CP932). Inside, everything is UTF-8.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mesh::cli {

enum class Encoding { Utf8, Cp932 };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// "utf-8", "utf8"; "cp932", "shift_jis", "sjis", "ms932", "windows-31j" (any case).
std::optional<Encoding> encodingNamed(std::string_view name);

// The encoding an output is written in: a byte order mark goes only with UTF-8.
struct OutputEncoding {
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    bool operator==(const OutputEncoding&) const = default;
};

// "utf-8-bom", "utf8-bom", and every name encodingNamed takes (without a byte order mark).
std::optional<OutputEncoding> outputEncodingNamed(std::string_view name);

// The length of the UTF-8 character at s[i]: 0 when the bytes there are none (a stray
// continuation byte, an overlong form, a surrogate), npos when s ends inside it.
std::size_t utf8CharacterLength(std::string_view s, std::size_t i);

// Whether the bytes are UTF-8; a sequence cut off by the end of the sample counts as valid.
bool looksLikeUtf8(std::string_view sample);

// How many bytes from the start of an input its encoding is told from: the same for a file and
// a pipe, however the reads cut them.
inline constexpr std::size_t kEncodingLookAhead = std::size_t{1} << 20;

// Whether the first bytes of an input (head, all of it when eof) settle its encoding: a byte order
// mark, kEncodingLookAhead bytes, the end, or a byte that no UTF-8 holds decide it earlier. `valid`
// is how far head is known to be UTF-8; the check goes on from there, so that many small reads
// cost no more than one large one.
bool encodingDecided(std::string_view head, bool eof, std::size_t& valid);

// Turns a stream of bytes in one encoding into UTF-8, block by block. A character split between
// two blocks is completed with the next one. Bytes that are no character become U+FFFD.
class Decoder {
public:
    virtual ~Decoder() = default;
    // Appends the UTF-8 of `in` to out; `last` says that no block follows.
    virtual void decode(std::string_view in, bool last, std::string& out) = 0;
    static std::unique_ptr<Decoder> make(Encoding encoding);
};

// The first character of a UTF-8 text that an encoding cannot write: where it is, and its value,
// or none for bytes that are no UTF-8.
struct Unwritable {
    std::size_t at = 0;
    std::optional<char32_t> character;
};

// Turns UTF-8 text made of whole characters into one encoding. A character the encoding lacks,
// and a byte that is no UTF-8, become "?".
class Encoder {
public:
    virtual ~Encoder() = default;
    virtual void encode(std::string_view in, std::string& out) = 0;
    // What encode would turn into "?" first; none when it writes the text as it is (UTF-8 keeps
    // even bytes that are no UTF-8).
    virtual std::optional<Unwritable> firstUnwritable(std::string_view in) { (void)in; return std::nullopt; }
    static std::unique_ptr<Encoder> make(Encoding encoding);
};

} // namespace mesh::cli
