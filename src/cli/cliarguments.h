// The command line of vintrel-extract, parsed into plain values (no I/O here).
#pragma once

#include "base/result.h"
#include "codepage/fileencoding.h"

#include <optional>
#include <string>
#include <vector>

namespace vintrel {

struct CliArguments {
    enum class Mode {
        Help,     // --help
        Version,  // --version
        Extract,  // -f FIELDS [-a] [--raw] [--table] [-o OUT [--encoding NAME]] [INPUT ...]
        Table,    // --table [--raw]: record lines on standard input
        Match,    // --match PATTERN: addresses on standard input
        Suggest,  // --suggest [--candidates N] [--raw] [INPUT]
    };
    Mode mode = Mode::Help;
    std::string fieldsPath;
    bool article = false;
    bool raw = false;
    bool table = false;
    std::optional<std::string> outputPath;
    FileEncoding encoding = FileEncoding::Gb18030;  // of OUT when it is new or empty
    std::vector<std::string> inputs;  // "-" stands for standard input; none means standard input
    std::string pattern;
    std::size_t candidates = 0;  // --candidates N; 0: the best list alone, entries only
};

// args: the arguments after the program name. Fails with a usage error.
Result<CliArguments> parseCliArguments(const std::vector<std::string>& args);

// The text that --help prints.
std::string cliUsage();

}  // namespace vintrel
