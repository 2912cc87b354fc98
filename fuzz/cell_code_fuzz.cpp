// Fuzzes the reading of a mesh code: any text is read without a crash, its fault is told in a
// message that stays on one line, and a code that is read is written back as the same digits.
// The first byte picks the 2× form and whether the windows' extension may follow.
#include "core/fault.h"
#include "core/mesh_levels.h"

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
    return 0;
}
