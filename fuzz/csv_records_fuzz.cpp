// Fuzzes meshcode's record reader and writer through whole conversions: every record that comes
// in comes out once, its columns byte for byte with the added ones after them, and what the
// writer quotes reads back as what it wrote. The first byte picks the delimiter, the encoding
// and the number format; the rest is the input.
#include "cli/convert_command.h"
#include "cli/csv.h"
#include "cli/diagnostics.h"
#include "cli/io.h"
#include "cli/options.h"
#include "cli/text_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace mesh::cli;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Records as a plain reading of the rule: outside quotes a line feed, a carriage return or the
// two together end a record; a quote at the start of a field opens quoting, where a doubled quote
// is text and a single one closes it. Each record with its line end; whether the last is open.
struct Split {
    std::vector<std::string> records;
    bool lastOpen = false;
};

Split modelRecords(std::string_view in, char delimiter)
{
    Split out;
    std::string record;
    bool quoted = false;
    bool fieldStart = true;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        record += c;
        if (quoted) {
            if (c == '"') {
                if (i + 1 < in.size() && in[i + 1] == '"')
                    record += in[++i];
                else
                    quoted = false;
            }
            continue;
        }
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                record += in[++i];
            out.records.push_back(record);
            record.clear();
            fieldStart = true;
            continue;
        }
        if (c == '"' && fieldStart)
            quoted = true;
        fieldStart = c == delimiter;
    }
    if (!record.empty()) {
        out.records.push_back(record);
        out.lastOpen = quoted;
    }
    return out;
}

std::string_view withoutLineEnd(std::string_view r)
{
    if (r.ends_with("\r\n"))
        r.remove_suffix(2);
    else if (r.ends_with('\n') || r.ends_with('\r'))
        r.remove_suffix(1);
    return r;
}

std::string_view lineEnd(std::string_view r) { return r.substr(withoutLineEnd(r).size()); }

class FuzzIo final : public Io {
public:
    std::string input;
    std::string out;
    std::string err;
    std::size_t chunk = 7;

    std::unique_ptr<ByteSource> openInput(const std::string&) override { return std::make_unique<Source>(input, chunk); }
    std::unique_ptr<ByteSink> openOutput(const std::string&) override { return std::make_unique<Sink>(out); }
    std::optional<FileIdentity> identify(const std::string&, bool) const override { return std::nullopt; }
    ByteSink& standardOutput() override { return outSink_; }
    ByteSink& standardError() override { return errSink_; }
    bool standardErrorIsTerminal() const override { return false; }
    unsigned processors() const override { return 1; }
    std::string environment(const char*) const override { return {}; }

private:
    class Source final : public ByteSource {
    public:
        Source(std::string_view data, std::size_t chunk) : data_(data), chunk_(chunk) {}
        std::size_t read(char* buf, std::size_t n) override
        {
            const std::size_t k = std::min({n, chunk_, data_.size()});
            data_.copy(buf, k);
            data_.remove_prefix(k);
            return k;
        }

    private:
        std::string_view data_;
        std::size_t chunk_;
    };
    class Sink final : public ByteSink {
    public:
        explicit Sink(std::string& to) : to_(to) {}
        void write(std::string_view data) override { to_.append(data); }

    private:
        std::string& to_;
    };
    Sink outSink_{out};
    Sink errSink_{err};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    ConvertOptions o;
    o.delimiter = mode & 1 ? '\t' : ',';
    o.inputEncoding = mode & 2 ? Encoding::Cp932 : Encoding::Utf8;
    o.settings.decimal = (mode & 4) != 0;
    o.settings.jis = (mode & 8) != 0;
    o.threads = 1;
    o.progress = false;
    FuzzIo io;
    io.input = input;
    io.chunk = 1 + (mode >> 4);
    Diagnostics diagnostics(io.standardError(), mesh::Language::English);
    runConvert(o, diagnostics, io);
    const int status = diagnostics.exitStatus();
    // An input whose every record, a thousand or more, is bad in one way stops with a hint.
    if (status == 2 && io.err.find("stopped: the first ") != std::string::npos && diagnostics.badRecords() >= 1000)
        return 0;
    check(status == 0 || status == 1);

    // A byte order mark leaves with the input's and is no part of the first record.
    std::string_view in = input;
    std::string_view out = io.out;
    if (o.inputEncoding == Encoding::Utf8 && in.starts_with(kUtf8Bom)) {
        check(out.starts_with(kUtf8Bom));
        in.remove_prefix(kUtf8Bom.size());
        out.remove_prefix(kUtf8Bom.size());
    }

    const Split ins = modelRecords(in, o.delimiter);
    // The splitter finds the records of the model.
    {
        RecordSplitter splitter(o.delimiter);
        std::size_t at = 0;
        std::size_t k = 0;
        for (std::size_t len; (len = splitter.next(in.substr(at), true)) != 0; at += len, ++k) {
            check(k < ins.records.size());
            check(in.substr(at, len) == ins.records[k]);
        }
        if (at < in.size()) {
            check(k + 1 == ins.records.size() && in.substr(at) == ins.records[k]);
            check(splitter.endsInQuotes(in.substr(at)) == ins.lastOpen);
        } else {
            check(k == ins.records.size());
        }
    }

    const Split outs = modelRecords(out, o.delimiter);
    check(!outs.lastOpen);
    check(outs.records.size() == ins.records.size());
    std::string_view previousEnd = "\n";
    for (std::size_t k = 0; k < ins.records.size(); ++k) {
        const std::string_view r = ins.records[k];
        const std::string_view w = outs.records[k];
        // The columns that came in, byte for byte; an open quote closed (the line ends inside
        // it are text).
        const bool open = k + 1 == ins.records.size() && ins.lastOpen;
        std::string columns(open ? r : withoutLineEnd(r));
        if (open)
            columns += '"';
        check(w.starts_with(columns));
        // Each line end as it came; a last record without one takes the one before it.
        const std::string_view end = open || lineEnd(r).empty() ? previousEnd : lineEnd(r);
        check(lineEnd(w) == end);
        previousEnd = end;
        // Ten added fields after a delimiter, each reading back as what writing it gives.
        std::string_view added = withoutLineEnd(w).substr(columns.size());
        check(!added.empty() && added[0] == o.delimiter);
        added.remove_prefix(1);
        const std::vector<std::string> fields = splitFields(added, o.delimiter);
        check(fields.size() == 10);
        std::string rewritten;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i != 0)
                rewritten += o.delimiter;
            appendField(rewritten, fields[i], o.delimiter);
        }
        check(rewritten == added);
    }

    // Any field written and read again is the same field.
    const std::vector<std::string> fields = splitFields(in, o.delimiter);
    std::string written;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0)
            written += o.delimiter;
        appendField(written, fields[i], o.delimiter);
    }
    check(splitFields(written, o.delimiter) == fields);
    return 0;
}
