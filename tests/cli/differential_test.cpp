// The conversion of a row against the window itself: for many random and edge positions, in many
// notations and with every choice of the window's controls, the texts of a row are those that a
// freshly opened window shows after its keyboard button, text for text.
#include "core/position_row.h"

#include "ui/memory_form.h"
#include "ui/window_presenter.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <random>

namespace mesh::cli {
namespace {

constexpr Control kShown[10] = {Control::EditIdo,   Control::EditKei,   Control::EditElv,  Control::DispIkei1,
                                Control::Label2nd,  Control::Label5bai, Control::Label2bai, Control::LabelStd,
                                Control::Label12,   Control::Label14};

// The ten texts of the row's last conversion, in the window's UTF-16.
std::array<std::u16string, 10> texts(const PositionRow& row)
{
    std::array<std::u16string, 10> t;
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = fromUtf8(row.text(i));
    return t;
}

// One row given in the window's UTF-16, as a record's UTF-8 fields.
RowFault convert(PositionRow& row, std::u16string_view lat, std::u16string_view lon, std::u16string_view elv)
{
    return row.write(toUtf8(lat), toUtf8(lon), toUtf8(elv)).fault;
}

// A window just opened with these settings: the ticks and the format as designed before any
// handler is attached, so nothing has been calculated yet. Then the user types and presses the
// keyboard button.
struct Outcome {
    bool failed;
    std::array<std::u16string, 10> shown;
};

Outcome pressKeyboardButton(Edition edition, const ConvertSettings& s, std::u16string_view lat, std::u16string_view lon,
                            std::u16string_view elv)
{
    MemoryForm form;
    form.setChecked(Box::CHK1, s.lineElevation);
    form.setChecked(Box::CHK2, s.extension);
    WindowPresenter engine(edition, form, u'.');
    form.onBoxClick = [&](Box b) { b == Box::CHK1 ? engine.CHK1Click() : engine.CHK2Click(); };
    engine.state().DispMode = static_cast<int>(s.format);
    if (s.tokyo)
        engine.state().DatumMark = u"N";
    form.setText(Control::EditIdo, lat);
    form.setText(Control::EditKei, lon);
    form.setText(Control::EditElv, elv);
    engine.BtnKeyInClick();
    Outcome o;
    o.failed = form.text(Control::EditIdo) == kBadData;
    for (std::size_t i = 0; i < 10; ++i)
        o.shown[i] = form.text(kShown[i]);
    return o;
}

std::u16string digits(std::int64_t v, std::size_t width)
{
    std::u16string t = intToText(v);
    if (t.size() < width)
        t.insert(0, width - t.size(), u'0');
    return t;
}

// Texts a user might type or paste for a position given in hundredths of a second.
class Typist {
public:
    explicit Typist(std::uint64_t seed) : random_(seed) {}

    std::u16string type(std::int64_t h, std::size_t degreeDigits)
    {
        const std::u16string d = digits(h / 360000, degreeDigits);
        const std::u16string m = digits(h % 360000 / 6000, 2);
        const std::u16string s = digits(h % 6000 / 100, 2);
        const std::u16string c = digits(h % 100, 2);
        switch (pick(12)) {
        case 0: return (degreeDigits == 2 ? u" " : u"") + d + u"°" + m + u"'" + s + u"." + c + u"\""; // the box's own
        case 1: return d + u"°" + m + s + c;
        case 2: return d + u"ｰ" + m + s;
        case 3: return d + u" " + m + s + c;
        case 4: return d + u"." + m + s + c;          // the full stop that shifts everything
        case 5: return d + u"°" + m + u"'" + s + u"\"";
        case 6: return d.substr(1) + u"°" + m;        // one digit short
        case 7: return d + u"°" + m + u"'" + s + u"." + c + u"99"; // more than the window reads
        case 8: return u"\t" + d + u"°" + m + u"'" + s + u"\r\n";
        case 9: return garble(d + u"°" + m + u"'" + s + u"." + c);
        case 10: return {};
        default: return d + u"," + m + s + c;         // any mark after the degrees
        }
    }

    std::u16string elevation()
    {
        static const char16_t* const kTexts[] = {u"",    u"1137",  u" 1137 ", u"1137.5", u"1136.5", u"-150",
                                                 u"8000", u"50",   u"1e3",    u"1137m",  u"1,137",  u"9999",
                                                 u"-0.5", u"1e30", u"\u30001137", u"+12",   u".5",    u"3776.24"};
        return kTexts[pick(std::size(kTexts))];
    }

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

private:
    // One character replaced, inserted or removed: most texts still read, some fail.
    std::u16string garble(std::u16string t)
    {
        static const char16_t kChars[] = u"0123456789 .-+eE°ｰ'\"x度,";
        const std::size_t at = pick(t.size() + 1);
        const char16_t c = kChars[pick(std::size(kChars) - 1)];
        switch (pick(3)) {
        case 0: t.insert(at, 1, c); break;
        case 1:
            if (at < t.size())
                t[at] = c;
            break;
        default:
            if (at < t.size())
                t.erase(at, 1);
            break;
        }
        return t;
    }

    std::mt19937_64 random_;
};

std::vector<ConvertSettings> everySetting()
{
    std::vector<ConvertSettings> all;
    for (int format = 1; format <= 3; ++format)
        for (const bool line : {true, false})
            for (const bool ext : {true, false})
                for (const bool tokyo : {false, true})
                    all.push_back({false, false, static_cast<LineFormat>(format), line, ext, tokyo});
    return all;
}

void expectSameAsWindow(PositionRow& converter, std::u16string_view lat, std::u16string_view lon,
                        std::u16string_view elv)
{
    const ConvertSettings& s = converter.settings();
    SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(s.format) << " 標高 " << s.lineElevation << " 拡張区画 "
                                    << s.extension << " N " << s.tokyo << " [" << toUtf8(lat) << "] ["
                                    << toUtf8(lon) << "] [" << toUtf8(elv) << "]");
    const RowFault fault = convert(converter, lat, lon, elv);
    // Velmor's boxes are independent, as the options are; Nordaq agrees whenever its unticking of
    // 拡張区画 together with 標高 does not come into play and no datum mark is asked for.
    std::vector<Edition> editions = {Edition::Velmor};
    if ((s.lineElevation || !s.extension) && !s.tokyo)
        editions.push_back(Edition::Nordaq);
    for (const Edition e : editions) {
        const Outcome window = pressKeyboardButton(e, s, lat, lon, elv);
        ASSERT_EQ(fault != RowFault::None, window.failed) << "edition " << int(e);
        if (window.failed) {
            std::array<std::u16string, 10> failedRow{};
            failedRow[0] = kBadData;
            ASSERT_EQ(texts(converter), failedRow);
        } else {
            ASSERT_EQ(texts(converter), window.shown) << "edition " << int(e);
        }
    }
}

TEST(Differential, RandomPositionsInEveryNotationAndSetting)
{
    Typist typist(1);
    std::mt19937_64 random(2);
    std::uniform_int_distribution<std::int64_t> japanLat(20 * 360000, 46 * 360000);
    std::uniform_int_distribution<std::int64_t> japanLon(122 * 360000, 154 * 360000);
    std::uniform_int_distribution<std::int64_t> anyLat(0, 100 * 360000 - 1);
    std::uniform_int_distribution<std::int64_t> anyLon(0, 1000 * 360000 - 1);
    for (const ConvertSettings& s : everySetting()) {
        PositionRow converter(s);
        for (int n = 0; n < 1500; ++n) {
            const bool japan = n % 4 != 0;
            const std::int64_t lat = japan ? japanLat(random) : anyLat(random);
            const std::int64_t lon = japan ? japanLon(random) : anyLon(random);
            expectSameAsWindow(converter, typist.type(lat, 2), typist.type(lon, 3), typist.elevation());
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(Differential, PositionsOnAndBesideCellEdges)
{
    // Every multiple of 7.5″ and 11.25″ is an edge of some level; the windows' doubles put some of
    // them south or west, and the conversion must do exactly the same.
    Typist typist(3);
    std::mt19937_64 random(4);
    std::uniform_int_distribution<std::int64_t> latEdge(20 * 480, 46 * 480);
    std::uniform_int_distribution<std::int64_t> lonEdge(22 * 320, 54 * 320);
    std::uniform_int_distribution<std::int64_t> offset(-1, 1);
    const ConvertSettings settings[] = {{false, false, LineFormat::DecimalDegrees, true, true, false}, {false, false, LineFormat::Packed, false, false, true}};
    for (const ConvertSettings& s : settings) {
        PositionRow converter(s);
        for (int n = 0; n < 20000; ++n) {
            const std::int64_t lat = latEdge(random) * 750 + offset(random);
            const std::int64_t lon = 100 * 360000 + lonEdge(random) * 1125 + offset(random);
            expectSameAsWindow(converter, typist.type(lat, 2), typist.type(lon, 3), u"");
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(Differential, TextsThatAreNoPositions)
{
    const char16_t* const texts[] = {
        u"", u" ", u"不正データです", u"37度12分25秒", u"-37°12'25", u"3a.122552", u"37°12'2x", u"1e2°3e'4e",
        u"99999999999", u"-", u"+.", u"\u3000", u"37°12’25”", u"°°°°°°°°", u"0x25", u"37\n12",
    };
    for (const ConvertSettings& s : everySetting()) {
        PositionRow converter(s);
        for (const char16_t* lat : texts)
            for (const char16_t* lon : texts) {
                expectSameAsWindow(converter, lat, lon, u"");
                if (HasFatalFailure())
                    return;
            }
    }
}

TEST(Differential, NothingCarriesOverFromOneRowToTheNext)
{
    // Each row is compared with its own fresh window while the converter is reused, in an order
    // that puts failures, negative parts and extensions next to each other.
    PositionRow converter({false, false, LineFormat::Marked, true, true, false});
    const char16_t* const rows[][3] = {
        {u"37°12'25.52", u"139°25'51.02", u"1137"},
        {u"bad", u"139°25'51.02", u"1137"},
        {u"-1°00'00.00", u"-99°00'00.00", u"-150"}, // negative quarter indexes: the quarter digit stays
        {u"36°00'00", u"140°00'00", u""},
        {u"36°00'00", u"140°00'00", u"x"},
        {u"-1°00'00.00", u"-99°00'00.00", u""},
        {u"", u"", u""},
    };
    for (const auto& r : rows) {
        expectSameAsWindow(converter, r[0], r[1], r[2]);
        if (HasFatalFailure())
            return;
    }
}

TEST(Differential, DecimalDegreesGiveTheSameRowAsTheSamePositionTyped)
{
    // Positions in whole hundredths of a second that decimals say exactly (multiples of 9
    // hundredths): the decimal text and the window's notation must give the same ten texts, in
    // both conventions, since the boxes then show the value itself and the codes come from the
    // same double (or the same exact value).
    std::mt19937_64 random(5);
    std::uniform_int_distribution<std::int64_t> lat(20 * 40000, 46 * 40000);
    std::uniform_int_distribution<std::int64_t> lon(122 * 40000, 154 * 40000);
    const auto decimal = [](std::int64_t ninths) {
        const std::int64_t micro = ninths * 25; // h / 360000 with h = 9 × ninths, times 10^6
        return intToText(micro / 1000000) + u"." + digits(micro % 1000000, 6);
    };
    const auto typed = [](std::int64_t h, std::size_t w) {
        return digits(h / 360000, w) + u"°" + digits(h % 360000 / 6000, 2) + u"'" + digits(h % 6000 / 100, 2) + u"." +
               digits(h % 100, 2);
    };
    for (const bool jis : {false, true}) {
        for (int format = 1; format <= 3; ++format) {
            PositionRow fromDecimal({true, jis, static_cast<LineFormat>(format), true, true, false});
            PositionRow fromTyped({false, jis, static_cast<LineFormat>(format), true, true, false});
            for (int n = 0; n < 5000; ++n) {
                // Every fourth one on a quarter-cell edge: 9a a multiple of 750 and 9b of 1125.
                std::int64_t a = lat(random);
                std::int64_t b = lon(random);
                if (n % 4 == 0) {
                    a -= a % 250;
                    b -= b % 125;
                }
                const RowFault fx = convert(fromDecimal, decimal(a), decimal(b), u"1137");
                const RowFault fy = convert(fromTyped, typed(9 * a, 2), typed(9 * b, 3), u"1137");
                ASSERT_EQ(fx, RowFault::None);
                ASSERT_EQ(fy, RowFault::None);
                ASSERT_EQ(texts(fromDecimal), texts(fromTyped)) << toUtf8(decimal(a)) << " " << toUtf8(decimal(b)) << " jis " << jis;
            }
        }
    }
}

} // namespace
} // namespace mesh::cli
