// The output of the commands that have no input to take an encoding from (cell, cover, parent,
// children, neighbours): the UTF-8 they make, written in the encoding chosen for them.
#pragma once

#include "cli/io.h"
#include "cli/text_codec.h"

#include <memory>
#include <string>
#include <string_view>

namespace mesh::cli {

// Writes UTF-8 text to another sink in an output encoding: the byte order mark before the first
// bytes (an output left empty stays empty), and each character encoded whole even when one
// write ends inside it and the next goes on with it.
class EncodingSink final : public ByteSink {
public:
    EncodingSink(ByteSink& target, OutputEncoding encoding);
    EncodingSink(std::unique_ptr<ByteSink> target, OutputEncoding encoding);

    void write(std::string_view data) override;
    // Writes what is held of a character that the text ends inside ("?"), then commits the
    // target.
    void commit() override;
    // The same without committing the target (standard output).
    void flush();

private:
    std::unique_ptr<ByteSink> owned_;
    ByteSink& target_;
    OutputEncoding encoding_;
    std::unique_ptr<Encoder> encoder_; // none for UTF-8
    bool started_ = false;
    std::string held_; // the start of a character cut off by the last write
    std::string out_;
};

// Another Io whose outputs, standard output and named files, are written through an
// EncodingSink; everything else is the other Io's.
class EncodedOutputIo final : public Io {
public:
    EncodedOutputIo(Io& io, OutputEncoding encoding);

    std::unique_ptr<ByteSource> openInput(const std::string& path) override { return io_.openInput(path); }
    std::unique_ptr<ByteSink> openOutput(const std::string& path) override;
    std::optional<FileIdentity> identify(const std::string& path, bool output) const override
    {
        return io_.identify(path, output);
    }
    std::unique_ptr<Spool> spool() override { return io_.spool(); }
    ByteSink& standardOutput() override { return standardOutput_; }
    ByteSink& standardError() override { return io_.standardError(); }
    bool standardErrorIsTerminal() const override { return io_.standardErrorIsTerminal(); }
    unsigned processors() const override { return io_.processors(); }
    std::string environment(const char* name) const override { return io_.environment(name); }

    // After the command: standard output is never committed, so what it holds goes out here.
    void finish() { standardOutput_.flush(); }

private:
    Io& io_;
    OutputEncoding encoding_;
    EncodingSink standardOutput_;
};

} // namespace mesh::cli
