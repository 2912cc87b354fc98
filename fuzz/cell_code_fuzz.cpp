// Fuzzes the reading of a mesh code: any text is read without a crash, its fault is told in a
// message that stays on one line, and a code that is read is written back as the same digits.
// A text of digits alone reads as its number does (cellOfCodeNumber), and the corner and centre
// texts of a cell read back through the coordinate reader as exactly its bounds.
// The first byte picks the 2× form and whether the windows' extension may follow.
#include "core/cell_texts.h"
#include "core/fault.h"
#include "core/mesh_levels.h"
#include "core/position_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace mesh;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const grid::CodeForm form{data[0] & 1 ? grid::TwofoldForm::EvenDigits : grid::TwofoldForm::RowColumn,
                              (data[0] & 2) != 0};
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const grid::CodeResult r = grid::readCode(text, form);

    // Up to 19 digits, the first not 0: a number of 64 bits with the same digits.
    if (!text.empty() && text.size() <= 19 && text[0] != '0' &&
        text.find_first_not_of("0123456789") == std::string_view::npos) {
        std::uint64_t number = 0;
        for (const char c : text)
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
        const grid::CodeResult n = grid::cellOfCodeNumber(number, form.twofold);
        check(n.fault == r.fault && n.faultAt == r.faultAt && n.cell == r.cell);
    }

    if (r.fault != grid::Fault::None) {
        check(r.faultAt <= text.size());
        for (const Language lang : {Language::English, Language::Japanese}) {
            const std::string message = describeFault(r.where(), text, lang) + quotedInput(text);
            check(!message.empty());
            for (std::size_t i = 0; i < message.size(); ++i) {
                const auto ch = static_cast<unsigned char>(message[i]);
                check(ch >= 0x20 && ch != 0x7F);
                check(!(ch == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0));
            }
        }
        return 0;
    }

    check(grid::inArea(r.cell));
    const std::string code = grid::codeOf(r.cell, form.twofold);
    check(text.starts_with(code));
    check(code.size() == text.size() || form.extension);
    // The centre of the cell lies in it.
    const grid::Bounds b = grid::boundsOf(r.cell);
    check(b.south < b.north && b.west < b.east);
    // Doubled milliseconds of arc, in the order of the texts; twice / 2 ms = twice × 5 × 10^-4 s.
    const std::int64_t twice[6] = {2 * b.south, 2 * b.west, 2 * b.north, 2 * b.east, b.south + b.north, b.west + b.east};
    const grid::CellTexts t = grid::cellTexts(r.cell);
    for (std::size_t k = 0; k < 6; ++k) {
        const position::AngleRead a = position::readAngle(t.dms[k]);
        check(a.fault.fault == Fault::None && compare(a.angle.seconds, exact::Decimal{twice[k] * 5, -4}) == 0);
    }
    return 0;
}
