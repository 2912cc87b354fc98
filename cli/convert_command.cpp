// `meshcode convert`: the reader splits each input into batches of records, workers convert
// each batch, and the writer puts the batches out in their order. A fixed number of batches is
// in flight, so memory stays flat however long the input is.
#include "cli/convert_command.h"

#include "cli/convert_batch.h"
#include "cli/csv.h"
#include "cli/diagnostics.h"
#include "cli/io.h"
#include "cli/ordered_pipeline.h"
#include "cli/output_guard.h"
#include "cli/output_writer.h"
#include "cli/record_reader.h"
#include "cli/text_codec.h"

#include <memory>
#include <optional>
#include <vector>

namespace mesh::cli {

namespace {

constexpr std::size_t kBatchRecords = 4096; // records handed to a worker at a time
constexpr std::size_t kBatchBytes = 1 << 20; // or this much record text

// A CP932 delimiter below 0x40 is never the second byte of a character, so records of such
// text are split and copied as bytes; any other would be looked for inside characters.
bool splitsAsBytes(Encoding e, char delimiter)
{
    return e == Encoding::Utf8 || static_cast<unsigned char>(delimiter) < 0x40;
}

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
        if (const auto input = inputWrittenOver(io_, names_, o_.output)) {
            diagnostics_.fatal(
                std::string(tr(lang_, "入力と同じファイルには書けません: ", "cannot write over an input: ")) +
                diagnostics_.inputName(*input));
            return;
        }
        writer_ = OutputWriter::open(io_, o_.output, diagnostics_, o_.progress.value_or(io_.standardErrorIsTerminal()));
        if (!writer_)
            return;
        const ReadSettings settings{o_.delimiter, o_.inputEncoding, o_.maxRecord};
        for (file_ = 0; file_ < names_.size() && !writer_->broken(); ++file_) {
            if (!startFile())
                continue;
            const ReadEnd end = readInput(io_, names_[file_], settings, *this, diagnostics_);
            submit();
            if (end == ReadEnd::TooLong)
                break; // input without line ends: the rest would be no better
        }
        if (pipeline_)
            pipeline_->finish();
        writer_->finish();
    }

    // RecordConsumer: the output encoding comes with the first input that can be read, its own
    // unless chosen.
    bool start(Encoding input, bool bom, std::optional<std::uint64_t> size) override
    {
        size_ = size;
        if (!pipeline_)
            startOutput(input, bom);
        // The records as they came when the output keeps their encoding; else in UTF-8.
        const bool asTheyCame = input == output_ && splitsAsBytes(input, o_.delimiter);
        textEncoding_ = asTheyCame ? input : Encoding::Utf8;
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
            batch_->fileSize = size_;
        }
        batch_->records.push_back({batch_->text.size(), r.text.size(), r.line, r.end, r.openQuote, header});
        batch_->text.append(r.text);
        if (batch_->records.size() >= kBatchRecords || batch_->text.size() >= kBatchBytes)
            submit();
        return true;
    }

    void pause() override { submit(); }

    bool stopped() const override { return writer_->broken(); }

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
            [this](Batch& b) { writer_->write(b.output(), b.messages, b.rows, b.consumed, b.fileSize); });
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
        Columns c;
        const auto resolve = [&](const Column& col, std::size_t& out) {
            if (!col.given()) {
                out = kNoColumn;
                return true;
            }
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
            beforeFault();
            diagnostics_.fatal(diagnostics_.inputName(names_[file_]),
                               std::string(tr(lang_, "見出しにない列です: ", "no such column in the header: ")) +
                                   col.name);
            return false;
        };
        if (!resolve(o_.latitude, c.latitude) || !resolve(o_.longitude, c.longitude) ||
            !resolve(o_.elevation, c.elevation))
            return std::nullopt;
        return c;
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
