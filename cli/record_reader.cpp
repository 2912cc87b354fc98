// The records of one input, read block by block.
#include "cli/record_reader.h"

#include "cli/csv.h"
#include "cli/diagnostics.h"
#include "cli/io.h"
#include "core/fault.h"

#include <memory>

namespace mesh::cli {

namespace {

constexpr std::size_t kBlockSize = 1 << 20; // bytes read at a time

// Cuts the line end off a record that the splitter found whole.
LineEnd cutLineEnd(std::string_view& text)
{
    if (text.ends_with("\r\n")) {
        text.remove_suffix(2);
        return LineEnd::CrLf;
    }
    const LineEnd e = text.back() == '\r' ? LineEnd::Cr : LineEnd::Lf;
    text.remove_suffix(1);
    return e;
}

} // namespace

ReadEnd readRecords(ByteSource& source, const std::string& name, const ReadSettings& settings, RecordConsumer& consumer,
                    Diagnostics& diagnostics)
{
    const Language lang = diagnostics.language();
    const auto raw = std::make_unique_for_overwrite<char[]>(kBlockSize);
    std::string buf; // the records not yet handed on
    std::string head; // the first bytes, until the encoding is known
    std::size_t headValid = 0;
    std::unique_ptr<Decoder> decoder; // when the records are decoded to UTF-8
    RecordSplitter splitter(settings.delimiter);
    std::uint64_t line = 1;
    bool first = true;
    LineEnd lastEnd = LineEnd::Lf;
    std::uint64_t consumed = 0;

    for (;;) {
        std::size_t n = 0;
        try {
            n = source.read(raw.get(), kBlockSize);
        } catch (const IoError& e) {
            consumer.beforeFault();
            diagnostics.fatal(e.what());
            return ReadEnd::Failed;
        }
        const bool eof = n == 0;
        const std::string_view block(raw.get(), n);
        consumed += n;
        consumer.bytesRead(consumed);
        if (first) {
            head.append(block);
            // A byte order mark is looked for also when the encoding is named.
            if (!eof && head.size() < 4)
                continue;
            if (!settings.encoding && !encodingDecided(head, eof, headValid))
                continue;
            first = false;
            const std::string_view h(head);
            if (!settings.encoding && (h.substr(0, 2) == "\xFF\xFE" || h.substr(0, 2) == "\xFE\xFF")) {
                consumer.beforeFault();
                diagnostics.fatal(diagnostics.inputName(name),
                                  tr(lang, "UTF-16 は読めません。UTF-8 か Shift_JIS の CSV で保存してください",
                                     "UTF-16 cannot be read; save the file as UTF-8 or Shift_JIS CSV"));
                return ReadEnd::Failed;
            }
            const bool bom = h.substr(0, 3) == kUtf8Bom;
            const Encoding input = settings.encoding.value_or(
                bom || looksLikeUtf8(h.substr(0, kEncodingLookAhead)) ? Encoding::Utf8 : Encoding::Cp932);
            if (!consumer.start(input, bom, source.size()))
                decoder = Decoder::make(input);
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

        // The same limit on every record, wherever the reads cut the input: a whole record found
        // in one block, and the start of one that has no end yet.
        const auto tooLong = [&](std::uint64_t at) {
            consumer.beforeFault();
            diagnostics.fatal(
                diagnostics.inputName(name) + ":" + numberText(at),
                std::string(tr(lang, "レコードが長すぎます (", "a record longer than ")) +
                    numberText(settings.maxRecord) +
                    std::string(tr(lang, " バイト超、改行がないのでは)。上限は --max-record で上げられます",
                                   " bytes (is there no line end?); --max-record raises the limit")));
            return ReadEnd::TooLong;
        };
        std::size_t start = 0;
        for (std::size_t len; (len = splitter.next(std::string_view(buf).substr(start), eof)) != 0;) {
            InputRecord r;
            r.text = std::string_view(buf.data() + start, len);
            r.end = lastEnd = cutLineEnd(r.text);
            r.line = line;
            if (r.text.size() > settings.maxRecord)
                return tooLong(line);
            if (!consumer.record(r))
                return ReadEnd::Failed;
            line += 1 + splitter.innerLineFeeds();
            start += len;
        }
        // Unended, the rest may hold a CR whose LF is still to come: one byte more is allowed it.
        if (buf.size() - start > settings.maxRecord + (eof ? 0 : 1))
            return tooLong(line);
        if (eof) {
            if (start == buf.size())
                return ReadEnd::Complete;
            const std::string_view rest = std::string_view(buf).substr(start);
            InputRecord r{rest, line, lastEnd, splitter.endsInQuotes(rest)};
            return consumer.record(r) ? ReadEnd::Complete : ReadEnd::Failed;
        }
        buf.erase(0, start);
        // A short read means a pipe or a terminal that has no more for now: pass on what there is.
        if (n < kBlockSize)
            consumer.pause();
        if (consumer.stopped())
            return ReadEnd::Stopped;
    }
}

ReadEnd readInput(Io& io, const std::string& path, const ReadSettings& settings, RecordConsumer& consumer,
                  Diagnostics& diagnostics)
{
    std::unique_ptr<ByteSource> source;
    try {
        source = io.openInput(path);
    } catch (const IoError& e) {
        consumer.beforeFault();
        diagnostics.fatal(e.what());
        return ReadEnd::Failed;
    }
    return readRecords(*source, path, settings, consumer, diagnostics);
}

} // namespace mesh::cli
