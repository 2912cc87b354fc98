// `meshcode count`: reads records as convert does, one thread, and keeps one entry per cell.
#include "cli/count_command.h"

#include "cli/csv.h"
#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/io.h"
#include "core/fault.h"
#include "cli/output_guard.h"
#include "cli/record_reader.h"
#include "cli/row_converter.h"
#include "cli/row_messages.h"
#include "core/text.h"
#include "cli/text_codec.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace mesh::cli {

namespace {

constexpr std::size_t kBlockSize = 1 << 20; // bytes of output written at a time
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

void appendJsonString(std::string& out, std::string_view s)
{
    out += '"';
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// A value of a sum column: in a machine integer, mantissa × 10^-places, when its text is plain
// and short (as nearly every value of a table is); otherwise the exact decimal.
struct Value {
    std::int64_t mantissa = 0;
    std::int64_t places = 0;
    std::optional<exact::Decimal> exact;

    std::int64_t placesNeeded() const { return exact ? exact->places() : places; }
};

std::optional<Value> readValue(std::string_view s)
{
    // Optional sign, at most 18 digits with an optional point: no overflow, no exponent.
    Value v;
    std::size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            if (++digits > 18)
                break; // the general reader takes it
            v.mantissa = v.mantissa * 10 + (s[i] - '0');
            v.places += point ? 1 : 0;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i == s.size() && digits > 0 && digits <= 18) {
        v.mantissa = negative ? -v.mantissa : v.mantissa;
        return v;
    }
    const auto d = exact::readDecimal(s);
    if (!d)
        return std::nullopt;
    Value big;
    big.exact = *d;
    return big;
}

// An exact sum in units of 10^-places of its column: in a machine integer while it fits.
class Total {
public:
    // Adds the value (whose places do not exceed `places`).
    void add(const Value& v, std::int64_t places)
    {
        if (!big_ && !v.exact) {
            std::int64_t term = v.mantissa;
            if (scale(term, places - v.places) && sum(small_, term))
                return;
        }
        toBig();
        *big_ += v.exact ? v.exact->scaled(places) : exact::Int(v.mantissa) * exact::Int::powerOfTen(places - v.places);
    }
    // Multiplies by 10^n: the column took more decimals.
    void rescale(std::int64_t n)
    {
        if (!big_ && scale(small_, n))
            return;
        toBig();
        *big_ = *big_ * exact::Int::powerOfTen(n);
    }
    exact::Int value() const { return big_ ? *big_ : exact::Int(small_); }

private:
    static bool scale(std::int64_t& v, std::int64_t n)
    {
        for (; n > 0; --n) {
            if (v > INT64_MAX / 10 || v < INT64_MIN / 10)
                return false;
            v *= 10;
        }
        return true;
    }
    static bool sum(std::int64_t& a, std::int64_t b)
    {
        if ((b > 0 && a > INT64_MAX - b) || (b < 0 && a < INT64_MIN - b))
            return false;
        a += b;
        return true;
    }
    void toBig()
    {
        if (!big_)
            big_ = std::make_unique<exact::Int>(small_);
    }

    std::int64_t small_ = 0;
    std::unique_ptr<exact::Int> big_; // the value, once it has left the machine integer
};

// The exact sums of one column: whole numbers in units of 10^-places, where places grows to the
// most decimals seen so far.
struct SumColumn {
    std::string title;
    std::int64_t places = 0;
};

class CountRun final : public RecordConsumer {
public:
    CountRun(const CountOptions& options, Diagnostics& diagnostics, Io& io)
        : o_(options), in_(options.input), lang_(diagnostics.language()), diagnostics_(diagnostics), io_(io)
    {
        for (std::size_t k = 0; k < o_.sums.size(); ++k) {
            const Column& c = o_.sums[k];
            sums_.push_back({c.name.empty() ? "sum" + numberText(c.number) : c.name, 0});
        }
    }

    void run()
    {
        names_ = in_.files.empty() ? std::vector<std::string>{"-"} : in_.files;
        if (const auto input = inputWrittenOver(io_, names_, in_.output)) {
            const auto it = std::find(names_.begin(), names_.end(), *input);
            diagnostics_.fatal(std::string(tr(lang_, "入力と同じファイルには書けません: ", "cannot write over an input: ")) +
                               displayName(static_cast<std::size_t>(it - names_.begin())));
            return;
        }
        const ReadSettings settings{in_.delimiter, in_.inputEncoding, in_.maxRecord};
        for (file_ = 0; file_ < names_.size(); ++file_) {
            headerPending_ = in_.header;
            // Without a header the columns are numbers, and known now.
            if (!in_.header)
                columnsOf({}, file_);
            readInput(io_, names_[file_], settings, *this, diagnostics_);
        }
        merge();
        if (diagnostics_.fatalReported())
            return;
        try {
            write();
        } catch (const IoError& e) {
            diagnostics_.fatal(e.what());
        }
    }

private:
    // A cell of the result: its code as a number (code order) and its count; its sums are at
    // the same index in totals_.
    struct Row {
        std::uint64_t code;
        std::uint64_t count;
    };
    // A counted record waiting in the chunk: its cell's code and its place in chunkValues_.
    struct Pending {
        std::uint64_t code;
        std::size_t record;
    };

    std::string displayName(std::size_t f) const { return diagnostics_.inputName(names_[f]); }

    void report(std::size_t f, std::uint64_t line, std::string_view what)
    {
        diagnostics_.badRecord(displayName(f), line, what);
    }

    bool resolve(const Column& col, const std::vector<std::string>& header, std::size_t f, std::size_t& out)
    {
        if (col.number != 0) {
            out = col.number - 1;
            return true;
        }
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == col.name) {
                out = i;
                return true;
            }
        }
        diagnostics_.fatal(displayName(f) + ": " + std::string(tr(lang_, "見出しにない列です: ", "no such column in the header: ")) +
                col.name);
        return false;
    }

    bool columnsOf(const std::vector<std::string>& header, std::size_t f)
    {
        columns_.assign(2 + o_.sums.size(), kNoColumn);
        if (!resolve(in_.latitude, header, f, columns_[0]) || !resolve(in_.longitude, header, f, columns_[1]))
            return false;
        for (std::size_t k = 0; k < o_.sums.size(); ++k)
            if (!resolve(o_.sums[k], header, f, columns_[2 + k]))
                return false;
        return true;
    }

    // RecordConsumer: the records decoded to UTF-8.
    bool start(Encoding, bool, std::optional<std::uint64_t>) override { return false; }

    bool record(const InputRecord& r) override { return record(file_, r.text, r.line, r.openQuote, headerPending_); }

    // Returns false when the file cannot go on (a header without a named column).
    bool record(std::size_t f, std::string_view text, std::uint64_t line, bool openQuote, bool& headerPending)
    {
        if (headerPending) {
            headerPending = false;
            return columnsOf(splitFields(text, in_.delimiter), f);
        }
        if (openQuote) {
            report(f, line, tr(lang_, "引用符が閉じないまま入力が終わりました", "the input ends inside quotes"));
            return true;
        }
        const std::size_t last = *std::max_element(columns_.begin(), columns_.end());
        fields_.resize(columns_.size());
        found_.assign(columns_.size(), 0);
        FieldReader reader(text, in_.delimiter);
        std::string_view field;
        std::size_t index = 0;
        for (; index <= last && reader.next(field, scratch_); ++index)
            for (std::size_t k = 0; k < columns_.size(); ++k)
                if (columns_[k] == index) {
                    fields_[k].assign(field);
                    found_[k] = 1;
                }
        for (std::size_t k = 0; k < columns_.size(); ++k)
            if (!found_[k]) {
                report(f, line, std::string(tr(lang_, "列がありません: ", "no such column: ")) + numberText(columns_[k] + 1));
                return true;
            }

        const std::optional<grid::Cell> cell = position(f, line);
        if (!cell)
            return true;
        // Every sum of the record is read before any is added, so a bad one leaves the cell as it was.
        values_.clear();
        for (std::size_t k = 0; k < sums_.size(); ++k) {
            auto v = readValue(trimmed(fields_[2 + k]));
            if (!v) {
                report(f, line, std::string(tr(lang_, "数ではありません: ", "not a number: ")) + quotedInput(fields_[2 + k]));
                return true;
            }
            values_.push_back(std::move(*v));
        }
        add(*cell);
        return true;
    }

    // The cell of the record's position, read by the model's coordinate reader as convert
    // --jis reads it; a position that is none is reported in convert's words.
    std::optional<grid::Cell> position(std::size_t f, std::uint64_t line)
    {
        const position::AngleRead lat = position::readAngle(fields_[0]);
        const position::AngleRead lon = position::readAngle(fields_[1]);
        const auto bad = [&](RowFault fault, const FaultAt& why) {
            report(f, line, rowFaultText(fault, why, fields_[0], fields_[1], {}, lang_));
            return std::nullopt;
        };
        if (lat.fault.fault != Fault::None)
            return bad(RowFault::Latitude, lat.fault);
        if (lon.fault.fault != Fault::None)
            return bad(RowFault::Longitude, lon.fault);
        const grid::CellResult r = grid::cellOfAngles(lat.angle, lon.angle, o_.level);
        if (r.fault != Fault::None)
            return bad(RowFault::Area, {});
        return r.cell;
    }

    // Records gather in a chunk of fixed size; a full chunk is sorted by code and merged into the
    // sorted result. The memory is the chunk plus one row a cell, and every pass over it runs
    // from start to end (a table looked up at random would wait on memory at each record).
    void add(const grid::Cell& cell)
    {
        chunk_.push_back({grid::codeNumber(cell), chunk_.size()});
        for (Value& v : values_)
            chunkValues_.push_back(std::move(v));
        if (chunk_.size() == kChunk)
            merge();
    }

    // Least significant digit first, 11 bits at a time: codes have at most 11 decimal digits
    // (below 2^37), so four stable passes order them.
    void sortByCode()
    {
        constexpr int kBits = 11;
        constexpr std::size_t kBuckets = std::size_t{1} << kBits;
        sortBuffer_.resize(chunk_.size());
        std::vector<std::size_t> counts(kBuckets);
        for (int shift = 0; shift < 44; shift += kBits) {
            std::fill(counts.begin(), counts.end(), 0);
            for (const Pending& p : chunk_)
                ++counts[(p.code >> shift) & (kBuckets - 1)];
            std::size_t sum = 0;
            for (std::size_t& c : counts)
                sum += std::exchange(c, sum);
            for (const Pending& p : chunk_)
                sortBuffer_[counts[(p.code >> shift) & (kBuckets - 1)]++] = p;
            chunk_.swap(sortBuffer_);
        }
    }

    void merge()
    {
        const std::size_t n = sums_.size();
        // One scale per column for the result and the chunk: the most decimals seen.
        for (std::size_t k = 0; k < n; ++k) {
            std::int64_t places = sums_[k].places;
            for (std::size_t r = 0; r < chunk_.size(); ++r)
                places = std::max(places, chunkValues_[r * n + k].placesNeeded());
            if (places > sums_[k].places) {
                for (std::size_t e = 0; e < rows_.size(); ++e)
                    totals_[e * n + k].rescale(places - sums_[k].places);
                sums_[k].places = places;
            }
        }
        sortByCode();

        std::vector<Row> rows;
        std::vector<Total> totals;
        rows.reserve(rows_.size() + chunk_.size());
        std::size_t i = 0; // in rows_
        std::size_t j = 0; // in chunk_
        if (n == 0) {
            // Counts alone: the same merge without the sums.
            while (i < rows_.size() || j < chunk_.size()) {
                if (j == chunk_.size() || (i < rows_.size() && rows_[i].code < chunk_[j].code)) {
                    rows.push_back(rows_[i++]);
                    continue;
                }
                Row row{chunk_[j].code, 0};
                if (i < rows_.size() && rows_[i].code == row.code)
                    row.count = rows_[i++].count;
                for (; j < chunk_.size() && chunk_[j].code == row.code; ++j)
                    ++row.count;
                rows.push_back(row);
            }
        }
        while (i < rows_.size() || j < chunk_.size()) {
            if (j == chunk_.size() || (i < rows_.size() && rows_[i].code < chunk_[j].code)) {
                rows.push_back(rows_[i]);
                for (std::size_t k = 0; k < n; ++k)
                    totals.push_back(std::move(totals_[i * n + k]));
                ++i;
                continue;
            }
            const std::uint64_t code = chunk_[j].code;
            Row row{code, 0};
            const std::size_t at = totals.size();
            if (i < rows_.size() && rows_[i].code == code) {
                row.count = rows_[i].count;
                for (std::size_t k = 0; k < n; ++k)
                    totals.push_back(std::move(totals_[i * n + k]));
                ++i;
            } else {
                totals.resize(at + n);
            }
            for (; j < chunk_.size() && chunk_[j].code == code; ++j) {
                ++row.count;
                for (std::size_t k = 0; k < n; ++k)
                    totals[at + k].add(chunkValues_[chunk_[j].record * n + k], sums_[k].places);
            }
            rows.push_back(row);
        }
        rows_ = std::move(rows);
        totals_ = std::move(totals);
        chunk_.clear();
        chunkValues_.clear();
    }

    std::string sumText(std::size_t entry, std::size_t k) const
    {
        return exact::Decimal{totals_[entry * sums_.size() + k].value(), -sums_[k].places}.text();
    }

    grid::Cell cellOf(std::uint64_t code) const
    {
        std::string text;
        appendNumber(text, code);
        return grid::readCode(text).cell;
    }

    static void appendNumber(std::string& out, std::uint64_t v)
    {
        char buf[20];
        int n = 0;
        do {
            buf[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (n > 0)
            out += buf[--n];
    }

    void write()
    {
        const std::vector<Row>& rows = rows_;
        const std::unique_ptr<ByteSink> sink = io_.openOutput(in_.output);
        if (o_.format == CountOutput::Geojson) {
            CellWriter writer(*sink, GeometryFormat::Geojson, {o_.crs, {}});
            std::string properties;
            for (std::size_t e = 0; e < rows.size(); ++e) {
                const Row& r = rows[e];
                properties = "\"count\":";
                appendNumber(properties, r.count);
                for (std::size_t k = 0; k < sums_.size(); ++k) {
                    properties += ',';
                    // A sum must not take the name of a member every feature has.
                    const std::string& t = sums_[k].title;
                    appendJsonString(properties, t == "code" || t == "level" || t == "count" ? "sum_" + t : t);
                    properties += ':';
                    properties += sumText(e, k);
                }
                writer.cell(cellOf(r.code), properties);
            }
            writer.finish();
            sink->commit();
            return;
        }
        const char d = in_.delimiter;
        std::string out = "code";
        out += d;
        out += "count";
        for (const SumColumn& s : sums_) {
            out += d;
            appendField(out, s.title, d);
        }
        if (o_.format == CountOutput::Wkt) {
            out += d;
            out += "wkt";
        }
        out += '\n';
        std::string wkt;
        for (std::size_t e = 0; e < rows.size(); ++e) {
            const Row& r = rows[e];
            appendNumber(out, r.code); // a code begins with a digit 1 to 9: its number has all its digits
            out += d;
            appendNumber(out, r.count);
            for (std::size_t k = 0; k < sums_.size(); ++k) {
                out += d;
                out += sumText(e, k);
            }
            if (o_.format == CountOutput::Wkt) {
                wkt.clear();
                appendWktPolygon(wkt, cellOf(r.code));
                out += d;
                appendField(out, wkt, d);
            }
            out += '\n';
            if (out.size() >= kBlockSize) {
                sink->write(out);
                out.clear();
            }
        }
        sink->write(out);
        sink->commit();
    }

    const CountOptions& o_;
    const ConvertOptions& in_;
    Language lang_;
    Diagnostics& diagnostics_;
    Io& io_;
    std::vector<std::string> names_;
    std::size_t file_ = 0; // the file being read
    bool headerPending_ = false;
    std::vector<std::size_t> columns_; // latitude, longitude, then the sums
    std::vector<std::string> fields_;
    std::vector<char> found_;
    std::string scratch_;
    std::vector<Value> values_;
    std::vector<SumColumn> sums_;
    static constexpr std::size_t kChunk = 1 << 20;
    std::vector<Pending> chunk_;
    std::vector<Pending> sortBuffer_; // the other buffer of the sort
    std::vector<Value> chunkValues_;          // chunk record × sum column
    std::vector<Row> rows_;                   // the result so far, in code order
    std::vector<Total> totals_;               // result row × sum column
};

} // namespace

void runCount(const CountOptions& options, Diagnostics& diagnostics, Io& io)
{
    CountRun(options, diagnostics, io).run();
}

} // namespace mesh::cli
