// One batch of convert's records: its records in, their output text and messages out. Workers
// each convert batches of their own; nothing here is shared between threads.
#pragma once

#include "cli/diagnostics.h"
#include "cli/options.h"
#include "cli/record_reader.h"

#include "cli/csv.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

// The fields of a record that hold the position, 0-based; kNoColumn for none.
struct Columns {
    std::size_t latitude = 0;
    std::size_t longitude = 1;
    std::size_t elevation = kNoColumn;
};

struct BatchRecord {
    std::size_t offset = 0; // in Batch::text
    std::size_t length = 0; // without the line end
    std::uint64_t line = 0; // where it begins, from 1
    LineEnd end = LineEnd::Lf;
    bool openQuote = false; // the input ended inside quotes: the output closes them
    bool header = false; // the header line that gets the added column names
};

struct Batch {
    std::size_t file = 0; // which input, by its place among the names
    Columns columns;
    Encoding textEncoding = Encoding::Utf8; // of text: the input's own, or UTF-8 decoded from it
    Encoding inputEncoding = Encoding::Utf8; // the input's own
    std::string text;
    std::vector<BatchRecord> records;
    ByteBuffer utf8; // the records out: in the output encoding, or in UTF-8 before `encoded`
    std::string encoded; // the same in the output encoding, when the whole batch is encoded
    bool isEncoded = false;
    // --format=geojson: each good record's properties and point, to be written when the whole
    // input is known (see FeatureRecords).
    std::string features;
    std::uint64_t featureCount = 0;
    std::vector<std::string> header; // the names of the columns, from a header record in the batch
    std::vector<bool> textColumns;  // the columns holding a value that is no number
    PendingMessages messages; // the batch's bad records, written after its output
    std::vector<std::size_t> bad; // the bad records, by their place in records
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
        bad.clear();
        features.clear();
        featureCount = 0;
        header.clear();
        textColumns.clear();
        rows = consumed = 0;
        fileSize.reset();
    }
    std::string_view output() const { return isEncoded ? std::string_view(encoded) : utf8.view(); }
};

// The records of --format=geojson in Batch::features: for each, its fields as JSON string
// contents separated by kFieldEnd, then kPointStart, the longitude, latitude and codes separated
// the same way, and kRecordEnd. JSON escapes every control character, so these bytes are free.
inline constexpr char kFieldEnd = '\x1f';
inline constexpr char kPointStart = '\x1d';
inline constexpr char kRecordEnd = '\x1e';

// Converts the records of batches into output text in one encoding; one per worker thread.
class BatchConverter {
public:
    // names: the inputs, as Batch::file counts them ("-" for standard input).
    BatchConverter(const ConvertOptions& options, const Diagnostics& diagnostics, const std::vector<std::string>& names,
                   Encoding output);
    ~BatchConverter();
    BatchConverter(const BatchConverter&) = delete;
    BatchConverter& operator=(const BatchConverter&) = delete;

    // Fills the batch's output, rows and messages from its records.
    void process(Batch& batch);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace mesh::cli
