// `meshcode convert`: the reader splits each input into batches of records, workers convert
// each batch, and the writer puts the batches out in their order. A fixed number of batches is
// in flight, so memory stays flat however long the input is.
#include "cli/convert_command.h"

#include "cli/convert_batch.h"
#include "cli/csv.h"
#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/io.h"
#include "cli/level_names.h"
#include "cli/ordered_pipeline.h"
#include "cli/output_guard.h"
#include "cli/output_writer.h"
#include "cli/record_reader.h"
#include "cli/rejects_file.h"
#include "cli/row_messages.h"
#include "cli/text_codec.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace mesh::cli {

namespace {

constexpr std::size_t kBatchRecords = 4096; // records handed to a worker at a time
constexpr std::size_t kBatchBytes = 1 << 20; // or this much record text
constexpr std::size_t kFeatureBlock = 8 << 20; // GeoJSON features kept in memory before the spool takes them


class ConvertRun final : public RecordConsumer {
public:
    ConvertRun(const ConvertOptions& options, Diagnostics& diagnostics, Io& io)
        : o_(options), lang_(diagnostics.language()), diagnostics_(diagnostics), io_(io)
    {
    }

    void run()
    {
        names_ = o_.files.empty() ? std::vector<std::string>{"-"} : o_.files;
        // Writing over an input would empty it before it is read, or read back what the run
        // wrote: refused before anything is written, under whatever name the file is given.
        for (const std::string* output : {&o_.output, &o_.rejects}) {
            if (output->empty())
                continue;
            if (const auto input = inputWrittenOver(io_, names_, *output)) {
                diagnostics_.fatal(
                    std::string(tr(lang_, "入力と同じファイルには書けません: ", "cannot write over an input: ")) +
                    diagnostics_.inputName(*input));
                return;
            }
        }
        if (rejectsAreOutput(io_, o_.output, o_.rejects))
            return diagnostics_.fatal(
                std::string(tr(lang_, "--rejects と --output は別のファイルです: ", "--rejects and --output are one file: ")) +
                o_.rejects);
        diagnostics_.setQuiet(o_.quiet);
        writer_ = OutputWriter::open(io_, o_.output, diagnostics_, o_.progress.value_or(io_.standardErrorIsTerminal()));
        if (!writer_)
            return;
        rejects_.emplace(io_, o_.rejects, diagnostics_);
        if (diagnostics_.fatalReported())
            return;
        const ReadSettings settings{o_.delimiter, o_.inputEncoding, o_.maxRecord};
        for (file_ = 0; file_ < names_.size() && !stopped(); ++file_) {
            if (!startFile())
                continue;
            const ReadEnd end = readInput(io_, names_[file_], settings, *this, diagnostics_);
            submit();
            if (end == ReadEnd::TooLong)
                break; // input without line ends: the rest would be no better
        }
        if (pipeline_)
            pipeline_->finish();
        // After a failure to write, rows_ counts what could not be written: no closing line
        // then, as in count, and the failure is the last word.
        if (stopped_)
            diagnostics_.fatal(stoppedText(rows_, *stopped_, o_.windowTexts, lang_));
        else if (!writer_->broken() && !rejects_->broken())
            diagnostics_.summary(o_.format == ConvertOutput::Geojson ? featureCount_ : rows_, badKindText);
        if (o_.format == ConvertOutput::Geojson && !diagnostics_.fatalReported())
            writeFeatures();
        rejects_->finish();
        writer_->finish();
    }

    // RecordConsumer: the output encoding comes with the first input that can be read, its own
    // unless chosen.
    bool start(Encoding input, bool bom, std::optional<std::uint64_t> size) override
    {
        size_ = size;
        if (!pipeline_)
            startOutput(input, bom);
        // The records as they came when the output keeps their encoding, or when the bad ones are
        // to be written as they came; else in UTF-8.
        const bool asTheyCame = (input == output_ || rejects_->wanted()) && splitsAsBytes(input, o_.delimiter);
        textEncoding_ = asTheyCame ? input : Encoding::Utf8;
        inputEncoding_ = input;
        rejects_->start(input, bom);
        return asTheyCame;
    }

    void bytesRead(std::uint64_t total) override { consumed_ = total; }

    bool record(const InputRecord& r) override
    {
        bool header = false;
        if (headerPending_) {
            headerPending_ = false;
            std::string names;
            if (textEncoding_ == Encoding::Cp932)
                Decoder::make(Encoding::Cp932)->decode(r.text, true, names);
            else
                names.assign(r.text);
            columns_ = columnsOf(splitFields(names, o_.delimiter));
            if (!columns_)
                return false;
            if (headerWritten_)
                return true; // one header for all files
            header = true;
            headerWritten_ = true;
        }
        if (!batch_) {
            batch_ = &pipeline_->acquire();
            batch_->file = file_;
            batch_->columns = *columns_;
            batch_->textEncoding = textEncoding_;
            batch_->inputEncoding = inputEncoding_;
            batch_->fileSize = size_;
        }
        batch_->records.push_back({batch_->text.size(), r.text.size(), r.line, r.end, r.openQuote, header});
        batch_->text.append(r.text);
        if (batch_->records.size() >= kBatchRecords || batch_->text.size() >= kBatchBytes)
            submit();
        return true;
    }

    void pause() override { submit(); }

    bool stopped() const override { return writer_->broken() || rejects_->broken() || stopped_; }

    // A fault of an input follows the messages of the batches handed on before it, as when one
    // thread does everything; the batch being filled, with records before the fault, follows it.
    void beforeFault() override
    {
        if (pipeline_)
            pipeline_->drain();
    }

private:
    // Columns are named by the header of each file; without a header they are known now.
    bool startFile()
    {
        headerPending_ = o_.header;
        columns_ = Columns{};
        if (!o_.header)
            columns_ = columnsOf({});
        return columns_.has_value();
    }

    void startOutput(Encoding input, bool bom)
    {
        const Encoding output = o_.outputEncoding.value_or(input);
        output_ = output;
        const bool outputBom = output == Encoding::Utf8 && o_.outputBom.value_or(bom && input == Encoding::Utf8);
        if (outputBom)
            writer_->write(kUtf8Bom);
        const unsigned threads = o_.threads == 0 ? io_.processors() : o_.threads;
        pipeline_.emplace(
            threads <= 1 ? 0 : threads,
            [this, output]() -> OrderedPipeline<Batch>::Process {
                auto converter = std::make_shared<BatchConverter>(o_, diagnostics_, names_, output);
                return [converter](Batch& b) { converter->process(b); };
            },
            [this](Batch& b) { written(b); });
    }

    // A batch converted, in the order of the input.
    void written(Batch& b)
    {
        if (stopped_)
            return;
        writer_->write(b.output(), b.messages, b.rows, b.consumed, b.fileSize);
        diagnostics_.recordsRead(b.rows);
        if (o_.format == ConvertOutput::Geojson)
            keepFeatures(b);
        rows_ += b.rows;
        if (rejects_->wanted())
            rejectBatch(b);
        // Every record so far bad in one way: the options do not fit the input.
        if (const auto kind = diagnostics_.hopeless(); kind && !badKindHint(*kind, o_.windowTexts, lang_).empty())
            stopped_ = kind;
    }

    void keepFeatures(const Batch& b)
    {
        if (!b.header.empty() && header_.empty())
            header_ = b.header;
        if (textColumns_.size() < b.textColumns.size())
            textColumns_.resize(b.textColumns.size(), false);
        for (std::size_t i = 0; i < b.textColumns.size(); ++i)
            textColumns_[i] = textColumns_[i] || b.textColumns[i];
        features_ += b.features;
        featureCount_ += b.featureCount;
        // A column's type is known only at the end: the features wait on disk, not in memory.
        if (features_.size() >= kFeatureBlock) {
            if (!spool_)
                spool_ = io_.spool();
            spool_->write(features_);
            features_.clear();
        }
    }

    // The kept records as one FeatureCollection of points: a column is written as numbers when
    // every value in it is a JSON number (or empty, which is null), as strings otherwise.
    void writeFeatures()
    {
        std::vector<std::string> names;
        std::vector<std::string> taken;
        const auto unique = [&](std::string name) {
            std::string n = name;
            for (int k = 2; std::find(taken.begin(), taken.end(), n) != taken.end(); ++k)
                n = name + "_" + numberText(static_cast<std::uint64_t>(k));
            taken.push_back(n);
            std::string quoted = "\"";
            appendJsonContent(quoted, n);
            quoted += "\":";
            return quoted;
        };
        const std::span<const grid::Level> levels =
            o_.levels.empty() ? std::span<const grid::Level>(kWindowLevels) : std::span<const grid::Level>(o_.levels);
        std::vector<std::string> codeNames;
        for (const grid::Level level : levels)
            codeNames.push_back(unique("code_" + std::string(grid::levelKey(level))));
        const std::size_t columns = std::max(header_.size(), textColumns_.size());
        for (std::size_t i = 0; i < columns; ++i)
            names.push_back(unique(i < header_.size() && !header_[i].empty() ? header_[i]
                                                                              : "field_" + numberText(i + 1)));

        std::string out;
        FeatureCollectionText collection(out, o_.crs);
        // The kept features a block at a time, from the spool when they went there.
        std::string block;
        std::size_t used = 0;
        const auto nextRecord = [&](std::string_view& record) {
            for (;;) {
                const std::size_t end = block.find(kRecordEnd, used);
                if (end != std::string::npos) {
                    record = std::string_view(block).substr(used, end - used);
                    used = end + 1;
                    return true;
                }
                if (!spool_) {
                    if (features_.empty())
                        return false;
                    block = std::move(features_); // every feature, in memory all along
                    features_.clear();
                    used = 0;
                    continue;
                }
                block.erase(0, used);
                used = 0;
                const std::size_t had = block.size();
                block.resize(had + kFeatureBlock);
                const std::size_t got = spool_->read(block.data() + had, kFeatureBlock);
                block.resize(had + got);
                if (got == 0)
                    return false;
            }
        };
        if (spool_ && !features_.empty()) {
            spool_->write(features_);
            features_.clear();
        }
        std::string_view record;
        while (nextRecord(record)) {
            const std::size_t point = record.find(kPointStart);
            std::string_view fields = record.substr(0, point);
            std::string_view place = record.substr(point + 1);
            const auto next = [](std::string_view& s) {
                const std::size_t cut = s.find(kFieldEnd);
                const std::string_view piece = s.substr(0, cut);
                s.remove_prefix(cut == std::string_view::npos ? s.size() : cut + 1);
                return piece;
            };
            const auto coordinates = [&] {
                out += '[';
                out += next(place);
                out += ',';
                out += next(place);
                out += ']';
            };
            const auto properties = [&] {
                bool firstProperty = true;
                for (std::size_t i = 0; !fields.empty(); ++i) {
                    const std::string_view value = next(fields);
                    if (!firstProperty)
                        out += ',';
                    firstProperty = false;
                    out += names[i];
                    if (value.empty()) {
                        out += "null";
                    } else if (textColumns_[i]) {
                        out += '"';
                        out += value;
                        out += '"';
                    } else {
                        out += value;
                    }
                }
                for (const std::string& name : codeNames) {
                    if (!firstProperty)
                        out += ',';
                    firstProperty = false;
                    out += name;
                    out += '"';
                    out += next(place);
                    out += '"';
                }
            };
            collection.feature(FeatureCollectionText::Geometry::Point, properties, coordinates,
                               FeatureCollectionText::Order::GeometryFirst);
            if (out.size() >= (1 << 20)) {
                writer_->write(out);
                out.clear();
            }
        }
        // convert's collection keeps its own line between the brackets even when it is empty.
        if (collection.empty())
            out += '\n';
        collection.finish();
        writer_->write(out);
    }


    // The header, and the bad records as they came.
    void rejectBatch(const Batch& b)
    {
        for (const BatchRecord& r : b.records)
            if (r.header)
                rejectRecord(b, r);
        for (const std::size_t i : b.bad)
            rejectRecord(b, b.records[i]);
    }

    void rejectRecord(const Batch& b, const BatchRecord& r)
    {
        const std::string_view text = std::string_view(b.text).substr(r.offset, r.length);
        std::string encoded;
        if (b.textEncoding != inputEncoding_) {
            // A delimiter that CP932 holds inside characters: the records were decoded to be
            // split, and go back into the input's encoding.
            Encoder::make(inputEncoding_)->encode(text, encoded);
        }
        const std::string_view bytes = b.textEncoding != inputEncoding_ ? std::string_view(encoded) : text;
        if (r.header)
            rejects_->header(bytes, r.end);
        else
            rejects_->record(bytes, r.end);
    }

    void submit()
    {
        if (batch_) {
            batch_->consumed = consumed_;
            pipeline_->submit(*batch_);
            batch_ = nullptr;
        }
    }

    std::optional<Columns> columnsOf(const std::vector<std::string>& header)
    {
        const Column chosen[] = {o_.latitude, o_.longitude, o_.elevation};
        const ColumnsFound found = findColumns(chosen, header, lang_);
        if (!found.missing.empty()) {
            beforeFault();
            diagnostics_.fatal(diagnostics_.inputName(names_[file_]), found.missing);
            return std::nullopt;
        }
        return Columns{found.fields[0], found.fields[1], found.fields[2]};
    }

    const ConvertOptions& o_;
    Language lang_;
    Diagnostics& diagnostics_;
    Io& io_;
    std::vector<std::string> names_;
    // Declared before the pipeline, so that it outlives the pipeline's threads.
    std::unique_ptr<OutputWriter> writer_;
    std::optional<OrderedPipeline<Batch>> pipeline_;
    Encoding output_ = Encoding::Utf8;
    bool headerWritten_ = false;
    // The file being read.
    std::size_t file_ = 0;
    bool headerPending_ = false;
    std::optional<Columns> columns_;
    Encoding textEncoding_ = Encoding::Utf8;
    Encoding inputEncoding_ = Encoding::Utf8;
    std::optional<RejectsFile> rejects_;
    std::uint64_t rows_ = 0;
    std::optional<BadKind> stopped_;
    // --format=geojson: the good records, kept to the end.
    std::vector<std::string> header_;
    std::vector<bool> textColumns_;
    std::string features_;         // the features kept, up to a block before they go to the spool
    std::unique_ptr<Spool> spool_; // the features beyond a block, when there were that many
    std::uint64_t featureCount_ = 0;
    std::optional<std::uint64_t> size_;
    std::uint64_t consumed_ = 0;
    Batch* batch_ = nullptr;
};

} // namespace

void runConvert(const ConvertOptions& options, Diagnostics& diagnostics, Io& io)
{
    ConvertRun(options, diagnostics, io).run();
}

} // namespace mesh::cli
