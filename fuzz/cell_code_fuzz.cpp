// Fuzzes the reading of a mesh code for `meshcode cell`: any text is read without a crash, its
// fault is told in a message that stays on one line, and a code that is read names a cell whose
// centre has that very code again. The first byte picks the 2x form.
#include "cell_command.h"
#include "jis_mesh.h"
#include "message_text.h"
#include "options.h"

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

std::size_t indexOf(jis::Level level)
{
    switch (level) {
    case jis::Level::First:
    case jis::Level::Second: return 0;
    case jis::Level::Fivefold: return 1;
    case jis::Level::Twofold: return 2;
    case jis::Level::Standard: return 3;
    case jis::Level::Half: return 4;
    case jis::Level::Quarter: return 5;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const jis::TwofoldForm form = data[0] & 1 ? jis::TwofoldForm::EvenDigits : jis::TwofoldForm::RowColumn;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const jis::CodeCell c = jis::readCode(text, form);

    if (c.fault != jis::CodeFault::None) {
        check(c.faultAt <= text.size());
        for (const cli::Language lang : {cli::Language::English, cli::Language::Japanese}) {
            const std::string message = cli::describeFault(c, text, lang) + cli::quotedInput(text);
            for (std::size_t i = 0; i < message.size(); ++i) {
                const auto ch = static_cast<unsigned char>(message[i]);
                check(ch >= 0x20 && ch != 0x7F);
                check(!(ch == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0));
            }
        }
        return 0;
    }

    // The centre of the cell, cut to whole hundredths of a second toward the south-west: inside
    // the cell, away from every edge.
    const std::int64_t rows = jis::levelRows(c.level);
    const std::int64_t columns = jis::levelColumns(c.level);
    const std::int64_t latitude =
        (jis::latitudeMas(c.southWest.row) + jis::latitudeMas(c.southWest.row + rows)) / 2 / 10;
    const std::int64_t longitude =
        (jis::longitudeMas(c.southWest.column) + jis::longitudeMas(c.southWest.column + columns)) / 2 / 10;
    const jis::QuarterCell centre = jis::cellOfHundredths(latitude, longitude);
    check(jis::inArea(centre));
    const auto codes = jis::codesOf(centre, form);
    const std::string& code = codes[indexOf(c.level)];
    if (c.level == jis::Level::First)
        check(code.substr(0, 4) == c.digits);
    else
        check(code == c.digits);
    check(text.starts_with(c.digits));
    return 0;
}
