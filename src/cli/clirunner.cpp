/*
 * Carries out each parsed mode on the three streams given to CliRunner and on files. run
 * dispatches by mode. Each runner reads its text from a file or standard input, checks that it is
 * UTF-8, and turns line breaks into CR LF unless --raw is given. It then calls the engine and
 * writes the results to the output stream or appends them to OUT, with status lines going to the
 * error stream. finish flushes the output and turns any failed write to it into the usage status.
 */
#include "clirunner.h"

#include "codepage/fileencoding.h"
#include "codepage/linebreaks.h"
#include "codepage/utf8.h"
#include "engine/fieldsuggestion.h"
#include "engine/recordpass.h"
#include "engine/recordtable.h"
#include "engine/wildcard.h"
#include "fileio.h"
#include "vintrelversion.h"

#include <istream>
#include <ostream>

namespace vintrel {

namespace {

// The name used in messages for input taken from standard input.
constexpr std::string_view kStandardInputName = "<stdin>";
// The value separator shared by record format and the table drawing.
constexpr std::string_view kRecordSeparator = ",";

}  // namespace

// Only LF ends a line, and a CR is dropped only when it comes just before that LF. For example,
// "a\r\nb\n\nc" gives "a", "b", "" and "c"; "a\n" gives only "a"; "x\r" without a following LF
// keeps its CR; an empty text gives no lines.
std::vector<std::string> splitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // next is computed before end is trimmed, so the CR and LF that were dropped are still
        // skipped.
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        else if (end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

Result<std::vector<std::string>> readFieldListFile(const std::string& path)
{
    const Result<std::string> text = readWholeFile(path);
    if (!text)
        return Failure{"cannot read the field list " + path + ": " + text.error()};
    if (const std::size_t bad = findInvalidUtf8(*text); bad != std::string_view::npos)
        return Failure{"the field list " + path + " is not valid UTF-8 (byte " + std::to_string(bad + 1) + ")"};
    std::vector<std::string> entries = splitTextLines(*text);
    // Only an empty file yields no entries. A file holding just "\n" gives one empty entry, which
    // is accepted.
    if (entries.empty())
        return Failure{"the field list " + path + " holds no entries"};
    return entries;
}

CliRunner::CliRunner(std::istream& in, std::ostream& out, std::ostream& err) : m_in(in), m_out(out), m_err(err) {}

int CliRunner::run(const CliArguments& arguments)
{
    switch (arguments.mode) {
    case CliArguments::Mode::Help:
        m_out << cliUsage();
        return finish(kExitOk);
    case CliArguments::Mode::Version:
        m_out << "vintrel-extract " << kVersion << '\n';
        return finish(kExitOk);
    case CliArguments::Mode::Extract:
        return runExtract(arguments);
    case CliArguments::Mode::Table:
        return runTable(arguments);
    case CliArguments::Mode::Match:
        return runMatch(arguments);
    case CliArguments::Mode::Suggest:
        return runSuggest(arguments);
    }
    // This is reached only if the mode holds a value outside the enumeration.
    return kExitUsage;
}

void CliRunner::fail(const std::string& message) { m_err << "vintrel-extract: " << message << '\n'; }

bool CliRunner::readStandardInput(std::string& text)
{
    text.clear();
    // Reads in 64 KiB chunks. The last, short chunk makes read fail, but the gcount check still
    // appends its bytes, and the loop stops only when a read returns nothing.
    char buffer[1 << 16];
    while (m_in.read(buffer, sizeof buffer) || m_in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(m_in.gcount()));
    // End of input also sets failbit, so only badbit counts as a read error.
    if (m_in.bad()) {
        fail("cannot read standard input");
        return false;
    }
    return true;
}

bool CliRunner::checkUtf8(std::string_view text, const std::string& what)
{
    const std::size_t bad = findInvalidUtf8(text);
    if (bad == std::string_view::npos)
        return true;
    fail(what + " is not valid UTF-8 (byte " + std::to_string(bad + 1) + ")");
    return false;
}

bool CliRunner::readInput(const std::string& path, Input& input)
{
    if (path == "-") {
        input.name = kStandardInputName;
        if (!readStandardInput(input.text))
            return false;
    } else {
        input.name = path;
        Result<std::string> contents = readWholeFile(path);
        if (!contents) {
            fail("cannot read " + path + ": " + contents.error());
            return false;
        }
        input.text = std::move(contents).value();
    }
    // The message names the input as given, or the standard-input name for "-".
    return checkUtf8(input.text, input.name);
}

bool CliRunner::writeOutput(std::string_view text)
{
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(m_out);
}

// Stream errors are sticky, so a write that failed anywhere earlier shows up here. Such a failure
// turns any status into kExitUsage, matching the usage text's "cannot be written". Help, Version
// and every runner that writes end through this.
int CliRunner::finish(int status)
{
    m_out.flush();
    if (!m_out) {
        fail("cannot write to standard output");
        return kExitUsage;
    }
    return status;
}

int CliRunner::runExtract(const CliArguments& arguments)
{
    // A bad field list stops the run before any input is read.
    const Result<std::vector<std::string>> read = readFieldListFile(arguments.fieldsPath);
    if (!read) {
        fail(read.error());
        return kExitUsage;
    }
    const std::vector<std::string>& entries = *read;

    // Every input is read and checked before the first extraction, so that an unreadable one
    // stops the run before anything is written.
    const std::vector<std::string> paths = arguments.inputs.empty() ? std::vector<std::string>{"-"} : arguments.inputs;
    std::vector<Input> inputs(paths.size());
    bool allRead = true;
    // The read comes first in the expression, so every input is read and each unreadable one is
    // reported, even after an earlier failure.
    for (std::size_t i = 0; i < paths.size(); ++i)
        allRead = readInput(paths[i], inputs[i]) && allRead;
    if (!allRead)
        return kExitUsage;

    const RecordFormat format = arguments.article ? RecordFormat::Article : RecordFormat::Record;
    int status = kExitOk;
    bool toldKeptEncoding = false;
    for (Input& input : inputs) {
        // With --raw the text is moved out instead of copied. Either way, input.text is then
        // emptied so that only one copy of each large text is held at a time.
        const std::string text = arguments.raw ? std::move(input.text) : normalizeLineBreaks(input.text);
        input.text = std::string();
        const Result<ExtractedRecords> result = ExtractRecords(text, entries, format);
        if (!result) {
            // An extraction that fails with an empty reason is still given a visible reason.
            m_err << input.name << ": extraction failed: "
                  << (result.error().empty() ? std::string("no result") : result.error()) << '\n';
            status = kExitPassFailed;
            continue;
        }
        std::string output;
        if (arguments.table)
            output = FormatRecordTable(result->text, kRecordSeparator);
        // FormatRecordTable hands back its input unchanged when it cannot make a table, and this
        // falls back to the plain result with CR LF. A drawn table carries its own final CR LF.
        if (!arguments.table || output == result->text)  // no table could be made: the plain result
            output = result->text + "\r\n";

        // On standard output, the status line comes before the result. A failed write stops the
        // whole run, because the remaining results could not be written either.
        if (!arguments.outputPath) {
            m_err << input.name << ": " << result->statusMessage << '\n';
            if (!writeOutput(output))
                return finish(kExitUsage);
            continue;
        }
        // A result that OUT's encoding cannot hold fails its own pass only: the other inputs'
        // results still reach OUT.
        const Result<FileEncoding, EncodedAppendFailure> appended =
            appendInFileEncoding(*arguments.outputPath, output, arguments.encoding);
        // Only GB18030 can refuse a character: the input is valid UTF-8.
        if (!appended && appended.error().textNotEncodable) {
            m_err << input.name << ": the result cannot be written in GB18030: " << appended.error().reason << '\n';
            status = kExitPassFailed;
            continue;
        }
        // This status line is written after the append attempt, so it also appears before the
        // message about an append that failed for a file reason.
        m_err << input.name << ": " << result->statusMessage << '\n';
        if (!appended) {
            fail("cannot append to " + *arguments.outputPath + ": " + appended.error().reason);
            return kExitUsage;
        }
        // OUT may keep an encoding other than the one asked for. This is said only once per run,
        // however many inputs are appended.
        if (*appended != arguments.encoding && !toldKeptEncoding) {
            m_err << *arguments.outputPath << ": the file is " << fileEncodingTitle(*appended) << " already; appended in "
                  << fileEncodingTitle(*appended) << ", not " << fileEncodingTitle(arguments.encoding)
                  << " (a file keeps one encoding)\n";
            toldKeptEncoding = true;
        }
    }
    return finish(status);
}

int CliRunner::runTable(const CliArguments& arguments)
{
    std::string text;
    if (!readStandardInput(text) || !checkUtf8(text, std::string(kStandardInputName)))
        return kExitUsage;
    // The table is always drawn from the possibly normalized text. The write result is not checked
    // here because finish reports a failed write.
    if (!arguments.raw)
        text = normalizeLineBreaks(text);
    writeOutput(FormatRecordTable(text, kRecordSeparator));
    return finish(kExitOk);
}

int CliRunner::runMatch(const CliArguments& arguments)
{
    // The pattern is checked before standard input is read, so a bad pattern fails without
    // consuming the input.
    if (!checkUtf8(arguments.pattern, "the pattern"))
        return kExitUsage;
    const Result<WildcardPattern> pattern = WildcardPattern::parse(arguments.pattern);
    if (!pattern) {
        fail(pattern.error());
        return kExitUsage;
    }
    std::string text;
    if (!readStandardInput(text) || !checkUtf8(text, std::string(kStandardInputName)))
        return kExitUsage;
    std::string output;
    // Addresses are split on LF with a CR before it dropped, so CR LF input is matched and printed
    // without the CR, each followed by LF alone.
    for (const std::string& address : splitTextLines(text)) {
        if (pattern->matches(address)) {
            output += address;
            output += '\n';
        }
    }
    writeOutput(output);
    return finish(kExitOk);
}

int CliRunner::runSuggest(const CliArguments& arguments)
{
    Input input;
    if (!readInput(arguments.inputs.empty() ? std::string("-") : arguments.inputs.front(), input))
        return kExitUsage;
    const std::string text = arguments.raw ? std::move(input.text) : normalizeLineBreaks(input.text);
    const std::vector<FieldSuggestion> suggestions =
        suggestFieldLists(text, arguments.candidates == 0 ? 1 : arguments.candidates);
    if (suggestions.empty()) {
        m_err << input.name << ": 本页没有重复出现的字段，无法推荐字段列表\n";
        return finish(kExitPassFailed);
    }

    std::string output;
    const auto appendEntries = [&](const FieldSuggestion& s) {
        for (const std::string& entry : s.entries)
            output.append(entry).append("\n");
    };
    // Without --candidates, only the entries are printed, so the output can be used directly as a
    // -f file. With --candidates, each list becomes a block headed by a comment line and ended by
    // an empty line.
    if (arguments.candidates == 0) {
        appendEntries(suggestions.front());
    } else {
        for (std::size_t k = 0; k < suggestions.size(); ++k) {
            const FieldSuggestion& s = suggestions[k];
            output += "# 候选" + std::to_string(k + 1) + "：记录" + std::to_string(s.records) + "条，每条" +
                      std::to_string(s.valuesPerRecord) + "个值，空值" + std::to_string(s.emptyValues) + "个\n";
            appendEntries(s);
            output += "\n";
        }
    }
    const FieldSuggestion& best = suggestions.front();
    // The status line describes only the first list, which is the one printed without
    // --candidates. It goes out before the output is written.
    m_err << input.name << ": 推荐的字段列表可获取记录" << best.records << "条，空值" << best.emptyValues << "个\n";
    writeOutput(output);
    return finish(kExitOk);
}

}  // namespace vintrel
