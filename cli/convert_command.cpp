// `meshcode convert`: a reader splits the input into batches of records, workers convert each
// batch on their own window engine, and a writer puts the batches out in their order. A fixed
// number of batches is in flight, so memory stays flat however long the input is.
#include "convert_command.h"

#include "csv.h"
#include "diagnostics.h"
#include "geometry_output.h"
#include "io.h"
#include "message_text.h"
#include "output_guard.h"
#include "row_converter.h"
#include "row_messages.h"
#include "text.h"
#include "text_codec.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace mesh::cli {

const std::array<std::string_view, 10> kAddedColumns = {
    "北緯", "東経", "標高", "座標", "第2次地域区画", "5倍地域メッシュ", "2倍地域メッシュ", "基準地域メッシュ",
    "1/2地域メッシュ", "1/4地域メッシュ",
};

namespace {

constexpr std::size_t kBlockSize = 1 << 20;       // bytes read at a time
constexpr std::size_t kBatchRecords = 4096;       // records handed to a worker at a time
constexpr std::size_t kBatchBytes = 1 << 20;      // or this much record text
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

enum class LineEnd : std::uint8_t { Lf, CrLf, Cr };

std::string_view lineEndText(LineEnd e) { return e == LineEnd::CrLf ? "\r\n" : e == LineEnd::Cr ? "\r" : "\n"; }

// A CP932 delimiter below 0x40 is never the second byte of a character, so records of such
// text are split and copied as bytes; any other would be looked for inside characters.
bool splitsAsBytes(Encoding e, char delimiter) { return e == Encoding::Utf8 || static_cast<unsigned char>(delimiter) < 0x40; }

bool allAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

struct Columns {
    std::size_t latitude = 0; // 0-based; kNoColumn for none
    std::size_t longitude = 1;
    std::size_t elevation = kNoColumn;
};

struct Record {
    std::size_t offset = 0;
    std::size_t length = 0; // without the line end
    std::uint64_t line = 0; // where it begins, from 1
    LineEnd end = LineEnd::Lf;
    bool openQuote = false; // the input ended inside quotes: the output closes them
    bool header = false;    // the header line that gets the added column names
};

struct Batch {
    std::uint64_t seq = 0;
    std::size_t file = 0;
    Columns columns;
    Encoding textEncoding = Encoding::Utf8; // of text: the input's own, or UTF-8 decoded from it
    std::string text;
    std::vector<Record> records;
    ByteBuffer utf8;      // the records out: in the output encoding, or in UTF-8 before `encoded`
    std::string encoded;  // the same in the output encoding, when the whole batch is encoded
    bool isEncoded = false;
    PendingMessages messages;
    std::uint64_t rows = 0;
    std::uint64_t consumed = 0; // input bytes of the file read when the batch was closed
    std::optional<std::uint64_t> fileSize;

    void clear()
    {
        text.clear();
        records.clear();
        utf8.clear();
        encoded.clear();
        isEncoded = false;
        messages.clear();
        rows = consumed = 0;
        fileSize.reset();
    }
    std::string_view output() const { return isEncoded ? std::string_view(encoded) : utf8.view(); }
};

// Converts the records of batches into output text; one per worker thread.
class BatchWorker {
public:
    BatchWorker(const ConvertOptions& options, const Diagnostics& diagnostics, const std::vector<std::string>& names,
                Encoding output)
        : options_(options), lang_(diagnostics.language()), diagnostics_(diagnostics), names_(names), converter_(options.settings, options.levels), output_(output),
          encoder_(output == Encoding::Utf8 ? nullptr : Encoder::make(output))
    {
    }

    void process(Batch& b)
    {
        ByteBuffer& out = b.utf8;
        out.clear();
        const char delim = options_.delimiter;
        // The records as they came, when they are in the output's encoding: then only the added
        // columns are encoded, one record at a time. Otherwise all of it is UTF-8 until the end.
        const bool wholeBatch = b.textEncoding != output_;
        ByteBuffer& added = wholeBatch || output_ == Encoding::Utf8 ? out : added_;
        for (const Record& r : b.records) {
            const std::string_view record = std::string_view(b.text).substr(r.offset, r.length);
            out.append(record);
            if (r.openQuote)
                out.append("\"");
            added_.clear();
            if (r.header) {
                for (std::size_t i = 0; i < (chosenLevels() ? 4 : kAddedColumns.size()); ++i) {
                    added.append(std::string_view(&delim, 1));
                    std::string field;
                    appendField(field, kAddedColumns[i], delim);
                    added.append(field);
                }
                if (chosenLevels())
                    appendLevelTitles(added);
            } else {
                ++b.rows;
                convertRecord(record, r, b);
                for (std::size_t i = 0; i < (chosenLevels() ? 4 : row_.size()); ++i) {
                    added.append(std::string_view(&delim, 1));
                    appendField(added, row_[i], delim);
                }
                if (chosenLevels())
                    for (const std::u16string& code : converter_.levelCodes()) {
                        added.append(std::string_view(&delim, 1));
                        appendField(added, code, delim);
                    }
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
            out.append(lineEndText(r.end));
        }
        if (wholeBatch && encoder_) {
            encoder_->encode(out.view(), b.encoded);
            b.isEncoded = true;
        }
    }

private:
    // --levels: the four position columns, then the codes of the chosen levels.
    bool chosenLevels() const { return !options_.levels.empty(); }
    void appendLevelTitles(ByteBuffer& out) const
    {
        for (const grid::Level level : options_.levels) {
            std::string field(1, options_.delimiter);
            appendField(field, levelTitle(level), options_.delimiter);
            out.append(field);
        }
    }

    bool convertRecord(std::string_view record, const Record& r, Batch& b)
    {
        const Columns& c = b.columns;
        if (r.openQuote) {
            failRow(row_);
            report(b, r, tr(lang_, "引用符が閉じていません (ファイルの終わり)", "unterminated quote at the end of the input"));
            return false;
        }
        const std::size_t wanted[3] = {c.latitude, c.longitude, c.elevation};
        bool found[3] = {false, false, c.elevation == kNoColumn};
        std::size_t last = std::max(c.latitude, c.longitude);
        if (c.elevation != kNoColumn)
            last = std::max(last, c.elevation);

        FieldReader reader(record, options_.delimiter);
        std::string_view field;
        for (std::size_t index = 0; index <= last && reader.next(field, scratch_); ++index) {
            for (int k = 0; k < 3; ++k) {
                if (wanted[k] == index) {
                    if (b.textEncoding == Encoding::Cp932 && !allAscii(field)) {
                        if (!fieldDecoder_)
                            fieldDecoder_ = Decoder::make(Encoding::Cp932);
                        utf8_.clear();
                        fieldDecoder_->decode(field, true, utf8_);
                        decodeUtf8(utf8_, fields_[k]);
                    } else {
                        decodeUtf8(field, fields_[k]);
                    }
                    found[k] = true;
                }
            }
        }
        if (c.elevation == kNoColumn)
            fields_[2].clear();
        for (int k = 0; k < 3; ++k) {
            if (!found[k]) {
                failRow(row_);
                report(b, r,
                       std::string(tr(lang_, "列がありません: ", "no such column: ")) + numberText(wanted[k] + 1));
                return false;
            }
        }

        const RowFault fault = converter_.convert(fields_[0], fields_[1], fields_[2], row_);
        if (fault == RowFault::None)
            return true;
        report(b, r, rowFaultText(fault, toUtf8(fields_[0]), toUtf8(fields_[1]), toUtf8(fields_[2]), lang_));
        return false;
    }

    void report(Batch& b, const Record& r, std::string_view what)
    {
        b.messages.badRecord(diagnostics_.inputName(names_[b.file]), r.line, what);
    }

    const ConvertOptions& options_;
    Language lang_;
    const Diagnostics& diagnostics_;
    const std::vector<std::string>& names_;
    RowConverter converter_;
    Encoding output_;
    std::unique_ptr<Encoder> encoder_;
    std::unique_ptr<Decoder> fieldDecoder_; // CP932 fields that are read
    ByteBuffer added_;                      // one record's added columns, in UTF-8
    std::string encodedAdded_;
    std::string utf8_;
    std::string scratch_;
    std::u16string fields_[3];
    RowView row_;
};

// Puts finished batches out, in order, with their messages and the progress line.
class Writer {
public:
    Writer(ByteSink& out, Diagnostics& diagnostics, bool progress)
        : out_(out), diagnostics_(diagnostics), progress_(progress), start_(Clock::now()), lastShown_(start_)
    {
    }

    void write(Batch& b)
    {
        rows_ += b.rows;
        if (ioError_)
            return;
        try {
            out_.write(b.output());
        } catch (const IoError& e) {
            ioError_ = e.what();
            broken_ = true;
            return;
        }
        diagnostics_.write(b.messages);
        showProgress(b);
    }
    void writeDirect(std::string_view bytes)
    {
        if (ioError_)
            return;
        try {
            out_.write(bytes);
        } catch (const IoError& e) {
            ioError_ = e.what();
            broken_ = true;
        }
    }
    void finish() { diagnostics_.endProgress(); }
    // Read only after the writing thread has ended.
    const std::optional<std::string>& ioError() const { return ioError_; }
    // Whether writing failed; the reader stops early then.
    bool broken() const { return broken_; }

private:
    using Clock = std::chrono::steady_clock;

    void showProgress(const Batch& b)
    {
        if (!progress_)
            return;
        const auto now = Clock::now();
        // Only runs that last: nothing in the first second, then four times a second.
        if (now - start_ < std::chrono::seconds(1) || now - lastShown_ < std::chrono::milliseconds(250))
            return;
        lastShown_ = now;
        std::string line = numberText(rows_) + std::string(tr(diagnostics_.language(), " 行", " rows"));
        if (b.fileSize && *b.fileSize > 0)
            line += " (" + numberText(b.consumed * 100 / *b.fileSize) + "%)";
        diagnostics_.progress(line);
    }

    ByteSink& out_;
    Diagnostics& diagnostics_;
    bool progress_;
    Clock::time_point start_;
    Clock::time_point lastShown_;
    std::uint64_t rows_ = 0;
    std::optional<std::string> ioError_;
    std::atomic<bool> broken_{false};
};

// Batches in flight between the reader, the workers and the writer. With no worker threads
// everything happens in the caller's thread as each batch is submitted.
class Pipeline {
public:
    Pipeline(unsigned threads, const std::function<std::unique_ptr<BatchWorker>()>& makeWorker, Writer& writer)
        : writer_(writer), slots_(threads == 0 ? 1 : 2 * threads + 2), states_(slots_.size(), State::Free)
    {
        if (threads == 0) {
            inline_ = makeWorker();
            return;
        }
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this, w = makeWorker()] { work(*w); });
        writerThread_ = std::thread([this] { writeInOrder(); });
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;
    ~Pipeline() { finish(); }

    Batch& acquire()
    {
        std::unique_lock lock(mutex_);
        const std::size_t i = acquired_ % slots_.size();
        changed_.wait(lock, [&] { return states_[i] == State::Free; });
        states_[i] = State::Filling;
        Batch& b = slots_[i];
        b.clear();
        b.seq = acquired_++;
        return b;
    }

    void submit(Batch& b)
    {
        if (inline_) {
            inline_->process(b);
            writer_.write(b);
            std::lock_guard lock(mutex_);
            states_[index(b)] = State::Free;
            ++submitted_;
            return;
        }
        std::lock_guard lock(mutex_);
        states_[index(b)] = State::Ready;
        ++submitted_;
        changed_.notify_all();
    }

    void finish()
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            stopping_ = true;
            changed_.notify_all();
        }
        for (std::thread& t : workers_)
            t.join();
        if (writerThread_.joinable())
            writerThread_.join();
    }

private:
    enum class State { Free, Filling, Ready, Working, Done };

    std::size_t index(const Batch& b) const { return static_cast<std::size_t>(b.seq % slots_.size()); }

    void work(BatchWorker& worker)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return worked_ < submitted_ || stopping_; });
            if (worked_ == submitted_)
                return; // stopping, and nothing left
            Batch& b = slots_[worked_++ % slots_.size()];
            states_[index(b)] = State::Working;
            lock.unlock();
            worker.process(b);
            lock.lock();
            states_[index(b)] = State::Done;
            changed_.notify_all();
        }
    }

    void writeInOrder()
    {
        std::unique_lock lock(mutex_);
        for (std::uint64_t seq = 0;; ++seq) {
            const std::size_t i = seq % slots_.size();
            changed_.wait(lock, [&] {
                return (seq < submitted_ && states_[i] == State::Done) || (stopping_ && seq == submitted_);
            });
            if (seq == submitted_)
                return;
            lock.unlock();
            writer_.write(slots_[i]);
            lock.lock();
            states_[i] = State::Free;
            changed_.notify_all();
        }
    }

    Writer& writer_;
    std::vector<Batch> slots_;
    std::vector<State> states_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t acquired_ = 0;
    std::uint64_t submitted_ = 0;
    std::uint64_t worked_ = 0;
    bool stopping_ = false;
    std::unique_ptr<BatchWorker> inline_;
    std::vector<std::thread> workers_;
    std::thread writerThread_;
};

class ConvertRun {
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
            diagnostics_.fatal(std::string(tr(lang_, "入力と同じファイルには書けません: ", "cannot write over an input: ")) +
                               diagnostics_.inputName(*input));
            return;
        }
        try {
            sink_ = io_.openOutput(o_.output);
        } catch (const IoError& e) {
            diagnostics_.fatal(e.what());
            return;
        }
        writer_.emplace(*sink_, diagnostics_, o_.progress.value_or(io_.standardErrorIsTerminal()));

        for (std::size_t f = 0; f < names_.size() && !writer_->broken() && !aborted_; ++f)
            readFile(f);
        if (pipeline_)
            pipeline_->finish();
        writer_->finish();
        if (const auto& e = writer_->ioError())
            diagnostics_.fatal(*e);
        // A run that failed leaves an output file as it was.
        if (!diagnostics_.fatalReported()) {
            try {
                sink_->commit();
            } catch (const IoError& e) {
                diagnostics_.fatal(e.what());
            }
        }
    }

private:
    void error(std::string_view message) { diagnostics_.fatal(message); }

    // The output encoding comes with the first input that can be read: its own, unless chosen.
    void startOutput(Encoding input, bool bom)
    {
        if (pipeline_)
            return;
        const Encoding output = o_.outputEncoding.value_or(input);
        output_ = output;
        const bool outputBom = output == Encoding::Utf8 && o_.outputBom.value_or(bom && input == Encoding::Utf8);
        if (outputBom)
            writer_->writeDirect(kUtf8Bom);
        const unsigned threads = o_.threads == 0 ? io_.processors() : o_.threads;
        pipeline_.emplace(threads <= 1 ? 0 : threads,
                          [this, output] { return std::make_unique<BatchWorker>(o_, diagnostics_, names_, output); },
                          *writer_);
    }

    std::optional<Columns> columnsOf(const std::vector<std::string>& header, std::size_t f)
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
            error(diagnostics_.inputName(names_[f]) + ": " +
                  std::string(tr(lang_, "見出しにない列です: ", "no such column in the header: ")) + col.name);
            return false;
        };
        if (!resolve(o_.latitude, c.latitude) || !resolve(o_.longitude, c.longitude) ||
            !resolve(o_.elevation, c.elevation))
            return std::nullopt;
        return c;
    }

    void readFile(std::size_t f)
    {
        std::unique_ptr<ByteSource> source;
        try {
            source = io_.openInput(names_[f]);
        } catch (const IoError& e) {
            error(e.what());
            return;
        }
        const std::optional<std::uint64_t> size = source->size();
        const auto raw = std::make_unique_for_overwrite<char[]>(kBlockSize);
        std::string buf;  // the records not yet handed on, in textEncoding
        std::string head; // the first bytes, until the encoding is known
        std::size_t headValid = 0;
        std::unique_ptr<Decoder> decoder; // when the records are decoded to UTF-8
        Encoding input = Encoding::Utf8;
        Encoding textEncoding = Encoding::Utf8;
        RecordSplitter splitter(o_.delimiter);
        std::uint64_t line = 1;
        std::uint64_t consumed = 0;
        bool first = true;
        bool headerPending = o_.header;
        LineEnd lastEnd = LineEnd::Lf;
        std::optional<Columns> columns = Columns{};
        if (!o_.header) {
            columns = columnsOf({}, f);
            if (!columns) {
                return;
            }
        }
        Batch* batch = nullptr;

        const auto submit = [&] {
            if (batch) {
                batch->consumed = consumed;
                pipeline_->submit(*batch);
                batch = nullptr;
            }
        };
        // Returns false when the file cannot go on (a header without the named columns).
        const auto addRecord = [&](std::string_view text, std::uint64_t at, LineEnd end, bool openQuote) {
            bool header = false;
            if (headerPending) {
                headerPending = false;
                std::string names;
                if (textEncoding == Encoding::Cp932) {
                    Decoder::make(Encoding::Cp932)->decode(text, true, names);
                } else {
                    names.assign(text);
                }
                columns = columnsOf(splitFields(names, o_.delimiter), f);
                if (!columns)
                    return false;
                if (headerWritten_)
                    return true; // one header for all files
                header = true;
                headerWritten_ = true;
            }
            if (!batch) {
                batch = &pipeline_->acquire();
                batch->file = f;
                batch->columns = *columns;
                batch->textEncoding = textEncoding;
                batch->fileSize = size;
            }
            batch->records.push_back({batch->text.size(), text.size(), at, end, openQuote, header});
            batch->text.append(text);
            if (batch->records.size() >= kBatchRecords || batch->text.size() >= kBatchBytes)
                submit();
            return true;
        };
        const auto lineEndOf = [](std::string_view& text) {
            if (text.ends_with("\r\n")) {
                text.remove_suffix(2);
                return LineEnd::CrLf;
            }
            const LineEnd e = text.back() == '\r' ? LineEnd::Cr : LineEnd::Lf;
            text.remove_suffix(1);
            return e;
        };

        for (;;) {
            std::size_t n = 0;
            try {
                n = source->read(raw.get(), kBlockSize);
            } catch (const IoError& e) {
                error(e.what());
                break;
            }
            const bool eof = n == 0;
            const std::string_view block(raw.get(), n);
            consumed += n;
            if (first) {
                head.append(block);
                // A byte order mark is looked for also when the encoding is named.
                if (!eof && head.size() < 4)
                    continue;
                if (!o_.inputEncoding && !encodingDecided(head, eof, headValid))
                    continue;
                first = false;
                const std::string_view h(head);
                if (!o_.inputEncoding && (h.substr(0, 2) == "\xFF\xFE" || h.substr(0, 2) == "\xFE\xFF")) {
                    error(diagnostics_.inputName(names_[f]) + ": " +
                          std::string(tr(lang_, "UTF-16 は読めません。UTF-8 か Shift_JIS の CSV で保存してください",
                                         "UTF-16 cannot be read; save the file as UTF-8 or Shift_JIS CSV")));
                    return;
                }
                const bool bom = h.substr(0, 3) == kUtf8Bom;
                input = o_.inputEncoding.value_or(bom || looksLikeUtf8(h.substr(0, kEncodingLookAhead)) ? Encoding::Utf8
                                                                                                : Encoding::Cp932);
                startOutput(input, bom);
                // The records as they came when the output keeps their encoding; else in UTF-8.
                if (input == output_ && splitsAsBytes(input, o_.delimiter)) {
                    textEncoding = input;
                } else {
                    textEncoding = Encoding::Utf8;
                    decoder = Decoder::make(input);
                }
                const std::string_view body = input == Encoding::Utf8 && bom ? h.substr(3) : h;
                if (decoder)
                    decoder->decode(body, eof, buf);
                else
                    buf.append(body);
                head = std::string();
            } else if (decoder) {
                decoder->decode(block, eof, buf);
            } else {
                buf.append(block);
            }

            std::size_t start = 0;
            bool stop = false;
            for (std::size_t len; (len = splitter.next(std::string_view(buf).substr(start), eof)) != 0;) {
                std::string_view text(buf.data() + start, len);
                const LineEnd end = lineEndOf(text);
                lastEnd = end;
                if (!addRecord(text, line, end, false)) {
                    stop = true;
                    break;
                }
                line += 1 + splitter.innerLineFeeds();
                start += len;
            }
            if (stop) {
                break;
            }
            if (buf.size() - start > o_.maxRecord) {
                error(diagnostics_.inputName(names_[f]) + ":" + numberText(line) + ": " +
                      std::string(tr(lang_, "レコードが長すぎます (", "a record longer than ")) +
                      numberText(o_.maxRecord) +
                      std::string(tr(lang_, " バイト超、改行がないのでは)。上限は --max-record で上げられます",
                                     " bytes (is there no line end?); --max-record raises the limit")));
                aborted_ = true;
                break;
            }
            if (eof) {
                // A last record without a line end gets the line end of the one before it.
                if (start < buf.size())
                    addRecord(std::string_view(buf).substr(start), line, lastEnd,
                              splitter.endsInQuotes(std::string_view(buf).substr(start)));
                break;
            }
            buf.erase(0, start);
            // A short read means a pipe or a terminal that has no more for now: pass on what there is.
            if (n < kBlockSize)
                submit();
            if (writer_->broken())
                break;
        }
        submit();
    }

    const ConvertOptions& o_;
    Language lang_;
    Diagnostics& diagnostics_;
    Io& io_;
    std::vector<std::string> names_;
    // Declared before the writer and the pipeline, so that it outlives their threads.
    std::unique_ptr<ByteSink> sink_;
    std::optional<Writer> writer_;
    std::optional<Pipeline> pipeline_;
    Encoding output_ = Encoding::Utf8;
    bool headerWritten_ = false;
    bool aborted_ = false; // a fault that ends the whole run
};

} // namespace

void runConvert(const ConvertOptions& options, Diagnostics& diagnostics, Io& io)
{
    ConvertRun(options, diagnostics, io).run();
}

} // namespace mesh::cli
