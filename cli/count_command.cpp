// `meshcode count`: reads records as convert does, one thread, and keeps one entry per cell.
#include "cli/count_command.h"

#include "core/exact_sum.h"
#include "core/position_pair.h"

#include "cli/csv.h"
#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/io.h"
#include "core/fault.h"
#include "cli/output_guard.h"
#include "cli/record_reader.h"
#include "cli/rejects_file.h"
#include "core/position_row.h"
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


// The title of a sum in the output: a column's name, unless it is one the output gives a column
// or a member of its own (code, count, level, wkt), which a reader could not tell apart.
std::string sumTitle(const std::string& title)
{
    return title == "code" || title == "count" || title == "level" || title == "wkt" ? "sum_" + title : title;
}

// A sum column: its title, and the values it left out.
struct SumColumn {
    std::string title;
    std::uint64_t missing = 0; // values left out, and where the first of them was
    std::size_t firstMissingFile = 0;
    std::uint64_t firstMissingLine = 0;
};

class CountRun final : public RecordConsumer {
public:
    CountRun(const CountOptions& options, Diagnostics& diagnostics, Io& io)
        : o_(options), in_(options.input), lang_(diagnostics.language()), diagnostics_(diagnostics), io_(io)
    {
        for (std::size_t k = 0; k < o_.sums.size(); ++k) {
            const Column& c = o_.sums[k];
            sums_.push_back({c.name.empty() ? "sum" + numberText(c.number) : c.name});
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
        if (const auto input = inputWrittenOver(io_, names_, in_.rejects); input && !in_.rejects.empty()) {
            diagnostics_.fatal(std::string(tr(lang_, "入力と同じファイルには書けません: ", "cannot write over an input: ")) +
                               in_.rejects);
            return;
        }
        if (rejectsAreOutput(io_, in_.output, in_.rejects)) {
            diagnostics_.fatal(std::string(tr(lang_, "--rejects と --output は別のファイルです: ",
                                              "--rejects and --output are one file: ")) +
                               in_.rejects);
            return;
        }
        diagnostics_.setQuiet(in_.quiet);
        // The outputs first: one that cannot be written is told before the counting, not after it.
        try {
            sink_ = io_.openOutput(in_.output);
        } catch (const IoError& e) {
            diagnostics_.fatal(e.what());
            return;
        }
        rejects_.emplace(io_, in_.rejects, diagnostics_);
        if (diagnostics_.fatalReported())
            return;
        const ReadSettings settings{in_.delimiter, in_.inputEncoding, in_.maxRecord};
        for (file_ = 0; file_ < names_.size() && !stopped_; ++file_) {
            headerPending_ = in_.header;
            // Without a header the columns are numbers, and known now.
            if (!in_.header)
                columnsOf({}, file_);
            readInput(io_, names_[file_], settings, *this, diagnostics_);
        }
        merge();
        if (stopped_)
            diagnostics_.fatal(stoppedText(records_, *stopped_, false, lang_));
        if (diagnostics_.fatalReported())
            return;
        try {
            write();
        } catch (const IoError& e) {
            diagnostics_.fatal(e.what());
            return;
        }
        reportMissing();
        diagnostics_.summary(counted_, badKindText, true);
        rejects_->finish();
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

    void report(std::size_t f, std::uint64_t line, BadKind kind, std::string_view what)
    {
        diagnostics_.badRecord(displayName(f), line, kind, what);
        bad_ = true;
    }


    bool columnsOf(const std::vector<std::string>& header, std::size_t f)
    {
        std::vector<Column> chosen{in_.latitude, in_.longitude};
        chosen.insert(chosen.end(), o_.sums.begin(), o_.sums.end());
        ColumnsFound found = findColumns(chosen, header, lang_);
        if (!found.missing.empty()) {
            diagnostics_.fatal(displayName(f) + ": " + found.missing);
            return false;
        }
        columns_ = std::move(found.fields);
        return true;
    }

    // RecordConsumer: the records decoded to UTF-8. The first input that can be read chooses the
    // output's encoding, as in convert.
    bool start(Encoding input, bool byteOrderMark, std::optional<std::uint64_t>) override
    {
        if (!firstInput_) {
            firstInput_ = input;
            firstBom_ = byteOrderMark;
        }
        rejects_->start(input, byteOrderMark);
        input_ = input;
        // The records as they came when the bad ones are to be written aside; they are decoded
        // here then.
        raw_ = rejects_->wanted() && splitsAsBytes(input, in_.delimiter) ? std::optional<Encoding>(input) : std::nullopt;
        if (raw_ == Encoding::Cp932 && !decoder_)
            decoder_ = Decoder::make(Encoding::Cp932);
        return raw_.has_value();
    }

    bool stopped() const override { return stopped_.has_value(); }

    bool record(const InputRecord& r) override
    {
        std::string_view text = r.text;
        if (raw_ == Encoding::Cp932) {
            decoded_.clear();
            decoder_->decode(r.text, true, decoded_);
            text = decoded_;
        }
        // The output's line ends are the first input's, as its encoding is.
        if (!lineEnd_)
            lineEnd_ = r.end;
        const bool header = headerPending_;
        bad_ = false;
        const bool goOn = record(file_, text, r.line, r.openQuote, headerPending_);
        if (header) {
            rejected(r, true);
            return goOn;
        }
        ++records_;
        diagnostics_.recordsRead(1);
        if (bad_) {
            rejected(r, false);
            // Every record so far bad in one way: the options do not fit the input.
            if (records_ == kHopeless && counted_ == 0)
                if (const auto kind = diagnostics_.hopeless(); kind && !badKindHint(*kind, false, lang_).empty()) {
                    stopped_ = kind;
                    return false; // reported at the end of the run
                }
        } else {
            ++counted_;
        }
        return goOn;
    }

    // A header or a bad record, as it came, into the rejects file.
    void rejected(const InputRecord& r, bool header)
    {
        if (!rejects_->wanted())
            return;
        std::string encoded;
        const bool decoded = !raw_ && input_ != Encoding::Utf8;
        if (decoded)
            Encoder::make(input_)->encode(r.text, encoded); // decoded to be split
        const std::string_view bytes = decoded ? std::string_view(encoded) : r.text;
        if (header)
            rejects_->header(bytes, r.end);
        else
            rejects_->record(bytes, r.end);
    }

    // Returns false when the file cannot go on (a header without a named column).
    bool record(std::size_t f, std::string_view text, std::uint64_t line, bool openQuote, bool& headerPending)
    {
        if (headerPending) {
            headerPending = false;
            return columnsOf(splitFields(text, in_.delimiter), f);
        }
        if (openQuote) {
            report(f, line, kOpenQuote, tr(lang_, "引用符が閉じないまま入力が終わりました", "the input ends inside quotes"));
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
                report(f, line, kMissingField, std::string(tr(lang_, "列がありません: ", "no such column: ")) + numberText(columns_[k] + 1));
                return true;
            }

        const std::optional<grid::Cell> cell = position(f, line);
        if (!cell)
            return true;
        // A record with a position is counted whatever its values: one that is blank or no number
        // is missing from its sum alone, and told of once per column at the end.
        values_.clear();
        for (std::size_t k = 0; k < sums_.size(); ++k) {
            exact::SumValue v = exact::readSumValue(fields_[2 + k], sumScratch_);
            if (v.missing) {
                SumColumn& s = sums_[k];
                if (s.missing++ == 0) {
                    s.firstMissingFile = f;
                    s.firstMissingLine = line;
                }
            }
            values_.push_back(std::move(v));
        }
        add(*cell);
        return true;
    }

    // The cell of the record's position, read by the model's coordinate reader as convert
    // --jis reads it; a position that is none is reported in convert's words.
    std::optional<grid::Cell> position(std::size_t f, std::uint64_t line)
    {
        const grid::PairCell r = grid::cellOfTexts(fields_[0], fields_[1], o_.level);
        if (r)
            return r.cell;
        const RowFault fault = r.fault.fault == Fault::LatitudeRange ? RowFault::Area
                               : r.fault.axis == Axis::Latitude      ? RowFault::Latitude
                               : r.fault.axis == Axis::Longitude     ? RowFault::Longitude
                                                                     : RowFault::Area;
        const RowAnswer answer{fault, r.fault};
        report(f, line, badKind(answer), rowFaultText(answer, fields_[0], fields_[1], {}, lang_));
        return std::nullopt;
    }

    // Records gather in a chunk of fixed size; a full chunk is sorted by code and merged into the
    // sorted result. The memory is the chunk plus one row a cell, and every pass over it runs
    // from start to end (a table looked up at random would wait on memory at each record).
    void add(const grid::Cell& cell)
    {
        chunk_.push_back({grid::codeNumber(cell), chunk_.size()});
        for (exact::SumValue& v : values_)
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
        sortByCode();

        std::vector<Row> rows;
        std::vector<exact::Sum> totals;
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
                    totals[at + k].add(chunkValues_[chunk_[j].record * n + k]);
            }
            rows.push_back(row);
        }
        rows_ = std::move(rows);
        totals_ = std::move(totals);
        chunk_.clear();
        chunkValues_.clear();
    }

    // Empty when every value of the cell's sum was missing.
    std::string sumText(std::size_t entry, std::size_t k) const { return totals_[entry * sums_.size() + k].text(); }

    static grid::Cell cellOf(std::uint64_t code) { return grid::cellOfCodeNumber(code).cell; }

    // One line per sum that left values out. The records were counted, so these are no bad
    // records and leave the exit status as it is.
    void reportMissing()
    {
        if (in_.quiet)
            return; // --quiet says nothing of the records, the closing line neither
        for (const SumColumn& s : sums_) {
            if (s.missing == 0)
                continue;
            const std::string n = numberText(s.missing);
            const std::string where = displayName(s.firstMissingFile) + ":" + numberText(s.firstMissingLine);
            diagnostics_.warning(
                escapedInput(s.title) + ": " +
                (lang_ == Language::Japanese ? n + " 個の値が空か数でないため、合計から除きました (最初は " + where + ")"
                 : s.missing == 1 ? "1 value was blank or no number and was left out of the sums (first at " + where + ")"
                                  : n + " values were blank or no number and were left out of the sums (first at " +
                                        where + ")"));
        }
    }

    void write()
    {
        const std::vector<Row>& rows = rows_;
        const std::unique_ptr<ByteSink>& sink = sink_;
        if (o_.format == CountOutput::Geojson) {
            CellWriter writer(*sink, GeometryFormat::Geojson, {o_.crs, {}});
            std::string properties;
            for (std::size_t e = 0; e < rows.size(); ++e) {
                const Row& r = rows[e];
                properties = "\"count\":";
                appendInt(properties, r.count);
                for (std::size_t k = 0; k < sums_.size(); ++k) {
                    properties += ',';
                    appendJsonString(properties, sumTitle(sums_[k].title));
                    properties += ':';
                    const std::string sum = sumText(e, k);
                    properties += sum.empty() ? "null" : sum;
                }
                writer.cell(cellOf(r.code), properties);
            }
            writer.finish();
            sink->commit();
            return;
        }
        // CSV in the first input's encoding unless one is chosen, with a byte order mark when that
        // input had one, as convert chooses. Codes, counts, sums and polygons are ASCII: only the
        // header is encoded.
        const Encoding input = firstInput_.value_or(Encoding::Utf8);
        const Encoding encoding = in_.outputEncoding.value_or(input);
        const bool bom = encoding == Encoding::Utf8 && in_.outputBom.value_or(firstBom_ && input == Encoding::Utf8);
        const char d = in_.delimiter;
        std::string header = "code";
        header += d;
        header += "count";
        const std::unique_ptr<Encoder> encoder = Encoder::make(encoding);
        for (const SumColumn& s : sums_) {
            header += d;
            appendField(header, sumTitle(s.title), d);
            // A column's name that the encoding cannot write is written with "?", and said.
            if (const auto u = encoder->firstUnwritable(s.title))
                diagnostics_.problem(escapedInput(s.title), unwritableText(*u, encoding, lang_));
        }
        if (o_.format == CountOutput::Wkt) {
            header += d;
            header += "wkt";
        }
        const std::string_view end = lineEndText(lineEnd_.value_or(LineEnd::Lf));
        header += end;
        std::string out(bom ? kUtf8Bom : std::string_view());
        encoder->encode(header, out);
        std::string wkt;
        for (std::size_t e = 0; e < rows.size(); ++e) {
            const Row& r = rows[e];
            appendInt(out, r.code); // a code begins with a digit 1 to 9: its number has all its digits
            out += d;
            appendInt(out, r.count);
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
            out += end;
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
    static constexpr std::uint64_t kHopeless = 1000; // records all bad in one way before a run stops
    std::unique_ptr<ByteSink> sink_; // the output, opened before the counting
    std::optional<RejectsFile> rejects_;
    std::optional<LineEnd> lineEnd_;     // that of the first record read
    std::optional<Encoding> raw_;        // the records come as they came, in this encoding
    Encoding input_ = Encoding::Utf8;    // the encoding of the input being read
    std::unique_ptr<Decoder> decoder_;
    std::string decoded_;
    bool bad_ = false;                   // the record being read was reported
    std::uint64_t records_ = 0;          // records read, headers left out
    std::uint64_t counted_ = 0;
    std::optional<BadKind> stopped_;
    std::optional<Encoding> firstInput_; // the encoding of the first input read
    bool firstBom_ = false;              // whether it began with a byte order mark
    std::size_t file_ = 0; // the file being read
    bool headerPending_ = false;
    std::vector<std::size_t> columns_; // latitude, longitude, then the sums
    std::vector<std::string> fields_;
    std::vector<char> found_;
    std::string scratch_;
    exact::SumFieldScratch sumScratch_;
    std::vector<exact::SumValue> values_;
    std::vector<SumColumn> sums_;
    static constexpr std::size_t kChunk = 1 << 20;
    std::vector<Pending> chunk_;
    std::vector<Pending> sortBuffer_; // the other buffer of the sort
    std::vector<exact::SumValue> chunkValues_; // chunk record × sum column
    std::vector<Row> rows_;                    // the result so far, in code order
    std::vector<exact::Sum> totals_;           // result row × sum column
};

} // namespace

void runCount(const CountOptions& options, Diagnostics& diagnostics, Io& io)
{
    CountRun(options, diagnostics, io).run();
}

} // namespace mesh::cli
