// Runs vintrel-extract's modes on streams and files; main() only parses and calls run().
#pragma once

#include "base/result.h"
#include "cliarguments.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitPassFailed = 1;
inline constexpr int kExitUsage = 2;  // also unreadable or unwritable files, invalid text

// The lines of a text whose lines end in LF or CR LF; the line break at the very end does not
// start another line, and every other line counts, empty ones included.
std::vector<std::string> splitTextLines(std::string_view text);

// A field-list file as -f reads it: UTF-8, one entry a line. Fails with the reason in words
// that name the file ("cannot read the field list F: …", "… is not valid UTF-8 (byte N)",
// "… holds no entries").
Result<std::vector<std::string>> readFieldListFile(const std::string& path);

class CliRunner {
public:
    CliRunner(std::istream& in, std::ostream& out, std::ostream& err);
    int run(const CliArguments& arguments);

private:
    struct Input {
        std::string name;  // as shown in messages
        std::string text;
    };

    int runExtract(const CliArguments& arguments);
    int runTable(const CliArguments& arguments);
    int runMatch(const CliArguments& arguments);
    int runSuggest(const CliArguments& arguments);

    bool readInput(const std::string& path, Input& input);
    bool readStandardInput(std::string& text);
    bool checkUtf8(std::string_view text, const std::string& what);
    bool writeOutput(std::string_view text);
    int finish(int status);
    void fail(const std::string& message);

    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace vintrel
