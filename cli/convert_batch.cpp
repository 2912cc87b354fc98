// One batch of convert's records: their fields cut, each row's texts asked of the model, and
// written as CSV or as GeoJSON records.
#include "cli/convert_batch.h"

#include "cli/geometry_output.h"
#include "cli/level_names.h"
#include "core/geojson_areas.h"
#include "core/fault.h"
#include "core/position_row.h"
#include "cli/row_messages.h"
#include "core/text.h"
#include "cli/text_codec.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace mesh::cli {

namespace {

// The window's boxes and line, as the header names them; the titles of the codes follow them.
constexpr std::array<std::string_view, 4> kAddedColumns = {"北緯", "東経", "標高", "座標"};

bool allAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

class BatchConverter::Impl {
public:
    Impl(const ConvertOptions& options, const Diagnostics& diagnostics, const std::vector<std::string>& names,
         Encoding output)
        : options_(options), lang_(diagnostics.language()), diagnostics_(diagnostics), names_(names),
          row_(options.settings, options.levels, {options.delimiter, quotedCharacters(options.delimiter), '"'}),
          // GeoJSON's points carry the strict codes alone, of the chosen levels or the window's six.
          points_({false, true, LineFormat::Marked, false, false, false, false}, options.levels), output_(output),
          encoder_(output == Encoding::Utf8 ? nullptr : Encoder::make(output))
    {
    }

    void process(Batch& b)
    {
        if (options_.format == ConvertOutput::Geojson)
            return features(b);
        ByteBuffer& out = b.utf8;
        out.clear();
        const char delim = options_.delimiter;
        // The records as they came, when they are in the output's encoding: then only the added
        // columns are encoded, one record at a time. Otherwise all of it is UTF-8 until the end.
        const bool wholeBatch = b.textEncoding != output_;
        ByteBuffer& added = wholeBatch || output_ == Encoding::Utf8 ? out : added_;
        const Wanted wanted(b.columns);
        for (const BatchRecord& r : b.records) {
            const std::string_view record = std::string_view(b.text).substr(r.offset, r.length);
            if (b.textEncoding == Encoding::Cp932 && output_ == Encoding::Utf8) {
                // Kept as they came for the rejects file; the output has them in UTF-8.
                if (!recordDecoder_)
                    recordDecoder_ = Decoder::make(Encoding::Cp932);
                decodedRecord_.clear();
                recordDecoder_->decode(record, true, decodedRecord_);
                out.append(decodedRecord_);
            } else {
                out.append(record);
            }
            if (r.openQuote)
                out.append("\"");
            added_.clear();
            if (r.header) {
                // The header is no record to go past: what it cannot keep is said (status 1).
                if (const auto u = unwritable(record, b))
                    b.messages.problem(diagnostics_.inputName(names_[b.file]) + ":" + numberText(r.line),
                                       unwritableText(*u, output_, lang_));
                for (std::size_t i = firstColumn(); i < kAddedColumns.size(); ++i) {
                    added.append(std::string_view(&delim, 1));
                    std::string field;
                    appendField(field, kAddedColumns[i], delim);
                    added.append(field);
                }
                appendLevelTitles(added);
            } else {
                ++b.rows;
                if (!writable(record, r, b) || !convertRecord(record, r, b, wanted, added))
                    row_.writeFault();
                appendTexts(added);
            }
            if (&added != &out) {
                if (allAscii(added_.view())) {
                    out.append(added_.view());
                } else {
                    encodedAdded_.clear();
                    encoder_->encode(added_.view(), encodedAdded_);
                    out.append(encodedAdded_);
                }
            }
            if (r.end == LineEnd::Lf) { // most records: one byte stored at once
                char* const p = out.room(1);
                *p = '\n';
                out.commit(p + 1);
            } else {
                out.append(lineEndText(r.end));
            }
        }
        if (wholeBatch && encoder_) {
            encoder_->encode(out.view(), b.encoded);
            b.isEncoded = true;
        }
    }

private:
    // The row's texts, each after the delimiter and quoted where they hold what calls for quotes,
    // as the model wrote them: most rows straight into the output.
    void appendTexts(ByteBuffer& out)
    {
        const std::string_view joined = row_.joined();
        if (joined.data() == out.room(0))
            out.commit(joined.data() + joined.size());
        else
            out.append(joined);
    }

    // --format=geojson: the good records' fields and points into b.features.
    void features(Batch& b)
    {
        const std::size_t latitude = b.columns.latitude;
        const std::size_t longitude = b.columns.longitude;
        for (const BatchRecord& r : b.records) {
            const std::string_view record = std::string_view(b.text).substr(r.offset, r.length);
            allFields(record, b.textEncoding);
            if (r.header) {
                b.header = fieldTexts_;
                continue;
            }
            ++b.rows;
            if (r.openQuote) {
                report(b, r, kOpenQuote,
                       tr(lang_, "引用符が閉じていません (ファイルの終わり)", "unterminated quote at the end of the input"));
                continue;
            }
            if (!geojsonWritable(record, r, b))
                continue;
            const std::size_t last = std::max(latitude, longitude);
            if (last >= fieldTexts_.size()) {
                report(b, r, kMissingField,
                       std::string(tr(lang_, "列がありません: ", "no such column: ")) + numberText(last + 1));
                continue;
            }
            const std::string& latText = fieldTexts_[latitude];
            const std::string& lonText = fieldTexts_[longitude];
            if (const RowAnswer answer = points_.write(latText, lonText, {}); !answer) {
                report(b, r, badKind(answer), rowFaultText(answer, latText, lonText, {}, lang_));
                continue;
            }
            if (b.textColumns.size() < fieldTexts_.size())
                b.textColumns.resize(fieldTexts_.size(), false);
            std::string& f = b.features;
            for (std::size_t i = 0; i < fieldTexts_.size(); ++i) {
                const std::string& v = fieldTexts_[i];
                if (!v.empty() && !grid::keepsJsonNumber(v))
                    b.textColumns[i] = true;
                appendJsonContent(f, v);
                f += kFieldEnd;
            }
            f += kPointStart;
            const grid::Point point = points_.degrees();
            appendShortest(f, point.longitude);
            f += kFieldEnd;
            appendShortest(f, point.latitude);
            for (std::size_t i = 0; i < points_.size(); ++i) {
                f += kFieldEnd;
                f += points_.text(i);
            }
            f += kRecordEnd;
            ++b.featureCount;
        }
    }

    // Every field of a record, unquoted, in UTF-8, into fieldTexts_.
    void allFields(std::string_view record, Encoding encoding)
    {
        FieldReader reader(record, options_.delimiter);
        std::string_view field;
        std::size_t n = 0;
        while (reader.next(field, scratch_[3])) {
            if (fieldTexts_.size() <= n)
                fieldTexts_.emplace_back();
            std::string& text = fieldTexts_[n++];
            text.clear();
            if (encoding == Encoding::Cp932 && !allAscii(field)) {
                if (!fieldDecoder_)
                    fieldDecoder_ = Decoder::make(Encoding::Cp932);
                fieldDecoder_->decode(field, true, text);
            } else {
                text.assign(field);
            }
        }
        fieldTexts_.resize(n);
    }

    // --levels: the four position columns (when wanted), then the codes of the chosen levels.
    bool chosenLevels() const { return !options_.levels.empty(); }
    // The first added column written: the codes alone leave out the boxes and the line.
    std::size_t firstColumn() const { return options_.settings.positionTexts ? 0 : 4; }
    std::span<const grid::Level> shownLevels() const
    {
        return chosenLevels() ? std::span<const grid::Level>(options_.levels) : kWindowLevels;
    }
    void appendLevelTitles(ByteBuffer& out) const
    {
        for (const grid::Level level : shownLevels()) {
            std::string field(1, options_.delimiter);
            appendField(field, levelColumnTitle(level), options_.delimiter);
            out.append(field);
        }
    }

    // The fields that hold the position, the same for every record of a batch: latitude,
    // longitude and elevation, and the last of them.
    struct Wanted {
        explicit Wanted(const Columns& c)
            : index{c.latitude, c.longitude, c.elevation}, last(std::max(c.latitude, c.longitude))
        {
            if (c.elevation != kNoColumn)
                last = std::max(last, c.elevation);
        }
        std::size_t index[3];
        std::size_t last;
    };

    // Whether the record's own columns can be written in the output encoding as they are: a
    // character Shift_JIS lacks would become "?", so the record is a bad one instead (it stays in
    // the output with empty codes, as every bad record does, and goes to --rejects as it came).
    bool writable(std::string_view record, const BatchRecord& r, Batch& b)
    {
        if (output_ == Encoding::Utf8 && b.inputEncoding == Encoding::Cp932) {
            const std::string_view utf8 = b.textEncoding == Encoding::Cp932 ? std::string_view(decodedRecord_) : record;
            if (const std::size_t c = lostCharacter(utf8)) {
                report(b, r, kUnwritable, lostBytesText(c, Encoding::Cp932, lang_));
                return false;
            }
        }
        const std::optional<Unwritable> u = unwritable(record, b);
        if (!u)
            return true;
        report(b, r, kUnwritable, unwritableText(*u, output_, lang_));
        return false;
    }

    // Where a record read from Shift_JIS holds bytes that are no character of it, once in UTF-8:
    // U+FFFD, which Shift_JIS itself lacks. From 1, in characters; 0 for none.
    static std::size_t lostCharacter(std::string_view utf8)
    {
        const std::size_t at = utf8.find("\xEF\xBF\xBD");
        if (at == std::string_view::npos)
            return 0;
        return 1 + static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(at),
                                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    // GeoJSON is UTF-8: a record with bytes that are no character of its input's encoding is a
    // bad one, not a feature with U+FFFD in it.
    bool geojsonWritable(std::string_view record, const BatchRecord& r, Batch& b)
    {
        if (b.inputEncoding == Encoding::Cp932) {
            std::string_view utf8 = record;
            if (b.textEncoding == Encoding::Cp932 && !allAscii(record)) {
                if (!fieldDecoder_)
                    fieldDecoder_ = Decoder::make(Encoding::Cp932);
                decodedRecord_.clear();
                fieldDecoder_->decode(record, true, decodedRecord_);
                utf8 = decodedRecord_;
            }
            if (const std::size_t c = lostCharacter(utf8)) {
                report(b, r, kUnwritable, lostBytesText(c, Encoding::Cp932, lang_));
                return false;
            }
            return true;
        }
        for (std::size_t i = 0; i < record.size();) {
            if (static_cast<unsigned char>(record[i]) < 0x80) {
                ++i;
                continue;
            }
            const Utf8Character c = readUtf8(record, i);
            if (c.length == 0 || c.length == std::string_view::npos) {
                report(b, r, kUnwritable, lostBytesText(i + 1, Encoding::Utf8, lang_));
                return false;
            }
            i += c.length;
        }
        return true;
    }

    // The first character of a record that the output encoding lacks.
    std::optional<Unwritable> unwritable(std::string_view record, const Batch& b)
    {
        if (!encoder_ || b.textEncoding == output_ || allAscii(record))
            return std::nullopt;
        return encoder_->firstUnwritable(record);
    }

    // Asks the model for the record's row and says why it has none; false when the record has no
    // position to ask about.
    bool convertRecord(std::string_view record, const BatchRecord& r, Batch& b, const Wanted& wanted,
                       ByteBuffer& added)
    {
        if (r.openQuote) {
            report(
                b, r, kOpenQuote,
                tr(lang_, "引用符が閉じていません (ファイルの終わり)", "unterminated quote at the end of the input"));
            return false;
        }
        std::string_view text[3];
        bool found[3] = {false, false, wanted.index[2] == kNoColumn};
        fieldsOf(record, wanted, b.textEncoding, text, found);
        for (int k = 0; k < 3; ++k) {
            if (!found[k]) {
                report(b, r, kMissingField,
                       std::string(tr(lang_, "列がありません: ", "no such column: ")) +
                           numberText(wanted.index[k] + 1));
                return false;
            }
        }
        if (const RowAnswer answer = row_.write(text[0], text[1], text[2], added.room(row_.room())); !answer) {
            // The message quotes the texts as they were read: bytes that are no UTF-8 as U+FFFD.
            const auto asRead = [](std::string_view t) { return toUtf8(fromUtf8(t)); };
            report(b, r, badKind(answer),
                   rowFaultText(answer, asRead(text[0]), asRead(text[1]), asRead(text[2]), lang_));
        }
        return true;
    }

    // The wanted fields of a record in UTF-8. Most records quote none of the fields up to the
    // last wanted one, and those are cut at the delimiters; otherwise FieldReader unquotes every
    // field, each wanted one into its own scratch.
    void fieldsOf(std::string_view record, const Wanted& wanted, Encoding encoding, std::string_view (&text)[3],
                  bool (&found)[3])
    {
        const char delimiter = options_.delimiter;
        const char* p = record.data();
        const char* const end = p + record.size();
        // Each field up to the last wanted one: where it begins and its length.
        constexpr std::size_t kFew = 8;
        const char* begins[kFew];
        std::size_t lengths[kFew];
        std::size_t count = 0; // fields cut
        bool quoted = wanted.last >= kFew; // more fields than kept here: FieldReader takes them
        while (!quoted && count <= wanted.last) {
            if (p != end && *p == '"') {
                quoted = true;
                break;
            }
            const void* d = p == end ? nullptr : std::memchr(p, delimiter, static_cast<std::size_t>(end - p));
            const char* const fieldEnd = d ? static_cast<const char*>(d) : end;
            begins[count] = p;
            lengths[count++] = static_cast<std::size_t>(fieldEnd - p);
            if (!d)
                break; // the last field
            p = fieldEnd + 1;
        }
        if (!quoted) {
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = wanted.index[k];
                if (i < count) {
                    text[k] = {begins[i], lengths[i]};
                    found[k] = true;
                }
            }
        } else {
            FieldReader reader(record, delimiter);
            std::string_view field;
            for (std::size_t index = 0; index <= wanted.last; ++index) {
                int k = 0;
                while (k < 3 && wanted.index[k] != index)
                    ++k;
                if (!reader.next(field, scratch_[k]))
                    break;
                for (int j = k; j < 3; ++j) {
                    if (wanted.index[j] == index) {
                        text[j] = field;
                        found[j] = true;
                    }
                }
            }
        }
        if (encoding != Encoding::Cp932)
            return;
        for (int k = 0; k < 3; ++k) {
            if (found[k] && !allAscii(text[k])) {
                if (!fieldDecoder_)
                    fieldDecoder_ = Decoder::make(Encoding::Cp932);
                utf8_[k].clear();
                fieldDecoder_->decode(text[k], true, utf8_[k]);
                text[k] = utf8_[k];
            }
        }
    }

    void report(Batch& b, const BatchRecord& r, BadKind kind, std::string_view what)
    {
        b.messages.badRecord(diagnostics_.inputName(names_[b.file]), r.line, kind, what);
        b.bad.push_back(static_cast<std::size_t>(&r - b.records.data()));
    }

    const ConvertOptions& options_;
    Language lang_;
    const Diagnostics& diagnostics_;
    const std::vector<std::string>& names_;
    PositionRow row_;    // the CSV columns
    PositionRow points_; // GeoJSON's codes
    Encoding output_;
    std::unique_ptr<Encoder> encoder_;
    std::unique_ptr<Decoder> fieldDecoder_; // CP932 fields that are read
    std::unique_ptr<Decoder> recordDecoder_; // CP932 records written in UTF-8
    std::string decodedRecord_;
    ByteBuffer added_; // one record's added columns, in UTF-8
    std::string encodedAdded_;
    std::string utf8_[3]; // decoded fields: latitude, longitude, elevation
    std::string scratch_[4]; // unquoted fields: the same three, then any other
    std::vector<std::string> fieldTexts_; // every field of a record, for GeoJSON
};

BatchConverter::BatchConverter(const ConvertOptions& options, const Diagnostics& diagnostics,
                               const std::vector<std::string>& names, Encoding output)
    : impl_(std::make_unique<Impl>(options, diagnostics, names, output))
{
}

BatchConverter::~BatchConverter() = default;

void BatchConverter::process(Batch& batch)
{
    impl_->process(batch);
}

} // namespace mesh::cli
