// The parts of a streaming run on their own: the record reader's numbering and encodings across
// reads, the ordered pipeline's order when workers finish out of turn, the output writer after a
// failed write, and the diagnostics sink's exit status.
#include "cli/diagnostics.h"
#include "cli/io.h"
#include "tests/cli/memory_io.h"
#include "cli/ordered_pipeline.h"
#include "cli/output_writer.h"
#include "cli/record_reader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace mesh::cli::test {
namespace {

// Gives its text `chunk` bytes a read, so that every record is cut somewhere.
class ChunkSource final : public ByteSource {
public:
    ChunkSource(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) { }
    std::size_t read(char* buf, std::size_t n) override
    {
        const std::size_t k = std::min({n, chunk_, text_.size() - at_});
        std::copy_n(text_.data() + at_, k, buf);
        at_ += k;
        return k;
    }

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

class StringSink final : public ByteSink {
public:
    std::string text;
    std::string committed;
    bool failing = false;
    void write(std::string_view data) override
    {
        if (failing)
            throw IoError("cannot write out.csv: No space left on device");
        text.append(data);
    }
    void commit() override { committed = text; }
};

struct Collected {
    std::string text;
    std::uint64_t line;
    LineEnd end;
    bool openQuote;
    bool operator==(const Collected&) const = default;
};

class Collector final : public RecordConsumer {
public:
    bool asTheyCame = true;
    std::optional<Encoding> encoding;
    bool bom = false;
    std::vector<Collected> records;
    bool start(Encoding input, bool byteOrderMark, std::optional<std::uint64_t>) override
    {
        encoding = input;
        bom = byteOrderMark;
        return asTheyCame;
    }
    bool record(const InputRecord& r) override
    {
        records.push_back({std::string(r.text), r.line, r.end, r.openQuote});
        return true;
    }
};

TEST(RecordReader, NumbersRecordsByTheirFirstLineHoweverTheReadsCutThem)
{
    // Line ends inside quotes count as lines; a last record without a line end gets the line end
    // of the one before it, and a carriage return at the very end is a line end of its own.
    const std::string input = "a,b\r\n\"x\ny\r\nz\",1\r\nc\rd\n\"open\n";
    const std::vector<Collected> want = {
        {"a,b", 1, LineEnd::CrLf, false}, {"\"x\ny\r\nz\",1", 2, LineEnd::CrLf, false}, {"c", 5, LineEnd::Cr, false},
        {"d", 6, LineEnd::Lf, false},     {"\"open\n", 7, LineEnd::Lf, true},
    };
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, input.size()}) {
        SCOPED_TRACE(chunk);
        ChunkSource source(input, chunk);
        StringSink err;
        Diagnostics diagnostics(err, Language::English);
        Collector c;
        EXPECT_EQ(readRecords(source, "f.csv", {}, c, diagnostics), ReadEnd::Complete);
        EXPECT_EQ(c.records, want);
        EXPECT_EQ(err.text, "");
    }
    {
        ChunkSource source("a\rb\r", 1);
        StringSink err;
        Diagnostics diagnostics(err, Language::English);
        Collector c;
        readRecords(source, "f.csv", {}, c, diagnostics);
        const std::vector<Collected> cr = {{"a", 1, LineEnd::Cr, false}, {"b", 2, LineEnd::Cr, false}};
        EXPECT_EQ(c.records, cr);
    }
}

TEST(RecordReader, EncodingByteOrderMarkAndFaults)
{
    struct Case {
        const char* name;
        std::string input;
        ReadSettings settings;
        bool asTheyCame;
        ReadEnd end;
        Encoding encoding;
        std::vector<std::string> texts;
        std::string err;
    };
    ReadSettings cp932;
    cp932.encoding = Encoding::Cp932;
    ReadSettings limit;
    limit.maxRecord = 8;
    const Case cases[] = {
        {"byte order mark is no part of the first record",
         "\xEF\xBB\xBFx,y\n",
         {},
         true,
         ReadEnd::Complete,
         Encoding::Utf8,
         {"x,y"},
         ""},
        {"Shift_JIS told from its bytes and decoded",
         "\x88\xDC\x93\x78\n",
         {},
         false,
         ReadEnd::Complete,
         Encoding::Cp932,
         {"緯度"},
         ""},
        {"named encoding kept as it came",
         "\x88\xDC\n",
         cp932,
         true,
         ReadEnd::Complete,
         Encoding::Cp932,
         {"\x88\xDC"},
         ""},
        {"UTF-16 refused",
         "\xFF\xFE"
         "a\0\n\0",
         {},
         true,
         ReadEnd::Failed,
         Encoding::Utf8,
         {},
         "meshcode: f.csv: UTF-16 cannot be read; save the file as UTF-8 or Shift_JIS CSV\n"},
        {"too long a record, numbered",
         "1,2\n\"3\n4567890123",
         limit,
         true,
         ReadEnd::TooLong,
         Encoding::Utf8,
         {"1,2"},
         "meshcode: f.csv:2: a record longer than 8 bytes (is there no line end?); --max-record raises the "
         "limit\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkSource source(c.input, 3);
        StringSink err;
        Diagnostics diagnostics(err, Language::English);
        Collector collector;
        collector.asTheyCame = c.asTheyCame;
        EXPECT_EQ(readRecords(source, "f.csv", c.settings, collector, diagnostics), c.end);
        std::vector<std::string> texts;
        for (const Collected& r : collector.records)
            texts.push_back(r.text);
        EXPECT_EQ(texts, c.texts);
        if (c.end != ReadEnd::Failed) {
            EXPECT_EQ(collector.encoding, c.encoding);
        }
        EXPECT_EQ(err.text, c.err);
        EXPECT_EQ(diagnostics.exitStatus(), c.err.empty() ? 0 : 2);
    }
}

// A fault that count had when it read records on its own: a file that ends in a lone carriage
// return (as old Mac files do) kept it in its last field.
TEST(RecordReader, CountReadsALastCarriageReturnAsALineEnd)
{
    MemoryIo io;
    io.files["mac.csv"] = "lat,lon\r35.1,xx\r";
    EXPECT_EQ(io.run({"count", "--level=3", "--decimal", "-H", "--lat=lat", "--lon=lon", "mac.csv"}), 1);
    EXPECT_EQ(withoutSummary(io.err), "meshcode: mac.csv:2: 不正データです (longitude: the position \"xx\" cannot be read at 'x' "
                      "(character 1))\n");
    io.files["header.csv"] = "lat,lon\r";
    EXPECT_EQ(io.run({"count", "--level=3", "--decimal", "-H", "--lat=lat", "--lon=lon", "header.csv"}), 0);
    EXPECT_EQ(io.out, "code,count\r"); // the input's line end, which was read as one
    EXPECT_EQ(io.err, "");
}

struct Job {
    int id = -1;
    bool processed = false;
    void clear() { *this = {}; }
};

TEST(OrderedPipeline, WritesInOrderWhenALaterJobFinishesFirst)
{
    // Job 0 is held by its worker until job 1 has been processed by the other: the writer must
    // still write 0 first.
    std::mutex m;
    std::condition_variable cv;
    bool oneDone = false;
    std::vector<int> written;
    {
        OrderedPipeline<Job> pipeline(
            2,
            [&]() -> OrderedPipeline<Job>::Process {
                return [&](Job& job) {
                    std::unique_lock lock(m);
                    if (job.id == 0)
                        cv.wait(lock, [&] { return oneDone; });
                    if (job.id == 1) {
                        oneDone = true;
                        cv.notify_all();
                    }
                    job.processed = true;
                };
            },
            [&](Job& job) {
                EXPECT_TRUE(job.processed);
                written.push_back(job.id);
            });
        // More jobs than slots, so slots are reused.
        for (int i = 0; i < 20; ++i) {
            Job& job = pipeline.acquire();
            EXPECT_EQ(job.id, -1); // cleared
            job.id = i;
            pipeline.submit(job);
        }
        pipeline.finish();
    }
    std::vector<int> want(20);
    for (int i = 0; i < 20; ++i)
        want[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(written, want);
}

TEST(OutputWriter, AfterAFailedWriteNothingMoreAndNoCommit)
{
    auto owned = std::make_unique<StringSink>();
    StringSink& out = *owned;
    StringSink err;
    Diagnostics diagnostics(err, Language::English);
    OutputWriter writer(std::move(owned), diagnostics, false);
    PendingMessages first;
    first.badRecord("in.csv", 1, 100, "latitude cannot be read: \"x\"");
    writer.write("a\n", first, 1, 2, 10);
    out.failing = true;
    PendingMessages second;
    second.badRecord("in.csv", 2, 100, "latitude cannot be read: \"y\"");
    writer.write("b\n", second, 1, 4, 10);
    EXPECT_TRUE(writer.broken());
    out.failing = false;
    writer.write("c\n", {}, 1, 6, 10);
    writer.finish();
    EXPECT_EQ(out.text, "a\n");
    EXPECT_EQ(out.committed, "");
    EXPECT_EQ(err.text,
              "meshcode: in.csv:1: 不正データです (latitude cannot be read: \"x\")\n"
              "meshcode: cannot write out.csv: No space left on device\n");
    EXPECT_EQ(diagnostics.exitStatus(), 2);
}

TEST(Diagnostics, ExitStatusIsTheWorstReportedAndALostMessageIsFatal)
{
    StringSink err;
    Diagnostics d(err, Language::English);
    EXPECT_EQ(d.exitStatus(), 0);
    d.warning("w");
    EXPECT_EQ(d.exitStatus(), 0);
    d.progress("5 rows");
    d.problem("53a9", "'a' is not a digit (character 3)");
    EXPECT_EQ(d.exitStatus(), 1);
    EXPECT_FALSE(d.fatalReported());
    d.fatal("f.csv", "no such column in the header: x");
    d.problem("12", "2 digits");
    d.problem("", "the code is empty"); // an empty code is still named
    EXPECT_EQ(d.exitStatus(), 2);
    EXPECT_EQ(err.text,
              "meshcode: w\n\rmeshcode: 5 rows\r\x1b[Kmeshcode: 53a9: 'a' is not a digit (character 3)\n"
              "meshcode: f.csv: no such column in the header: x\nmeshcode: 12: 2 digits\n"
                        "meshcode: the code is empty\n");

    StringSink gone;
    gone.failing = true;
    Diagnostics lost(gone, Language::English);
    lost.problem("53a9", "'a' is not a digit");
    EXPECT_EQ(lost.exitStatus(), 2);
    EXPECT_FALSE(lost.fatalReported());
}

} // namespace
} // namespace mesh::cli::test

namespace mesh::cli::test {
namespace {

// A fault of an input comes after the messages of the records before it, with workers as with
// none: before, the reader wrote it at once while earlier batches were still being converted.
TEST(ConvertMessages, AFaultOfAnInputFollowsTheRecordsBeforeIt)
{
    // Many good records, so that the batches before the fault are still being converted when the
    // reader meets it; the bad ones at the end of a.csv and the start of d.csv, each of its own
    // kind and few enough to be shown.
    std::string a;
    for (int i = 0; i < 19990; ++i)
        a += "37°12'25.52\",139°25'51.02\"\n";
    for (int i = 0; i < 10; ++i)
        a += "x,139\n";
    const std::string d = "37°12'25,y\n" + a.substr(0, a.find("x,139"));
    for (const char* threads : {"--threads=1", "--threads=3"}) {
        SCOPED_TRACE(threads);
        MemoryIo io;
        io.files["a.csv"] = a;
        io.files["c.csv"] = "\xFF\xFE"
                            "a\0";
        io.files["d.csv"] = d;
        EXPECT_EQ(io.run({"convert", "--window-texts", threads, "a.csv", "missing.csv", "d.csv", "c.csv"}), 2);
        const std::string open = "meshcode: cannot open missing.csv: No such file or directory\n";
        const std::string utf16 = "meshcode: c.csv: UTF-16 cannot be read; save the file as UTF-8 or Shift_JIS CSV\n";
        const std::size_t at = io.err.find(open);
        ASSERT_NE(at, std::string::npos);
        const std::string last = "meshcode: a.csv:20000: 不正データです (latitude cannot be read: \"x\")\n";
        EXPECT_EQ(io.err.find(last) + last.size(), at);
        EXPECT_NE(io.err.find("d.csv:1:"), std::string::npos);
        EXPECT_GT(io.err.find("d.csv:1:"), at);
        EXPECT_TRUE(withoutSummary(io.err).ends_with(utf16)) << io.err;
    }
}

} // namespace
} // namespace mesh::cli::test
