/*
 * Turns the program's argument list into a CliArguments value and holds the text that --help
 * prints. parseCliArguments runs getopt_long over a writable copy of the arguments and records
 * each option, refusing repeats and bad values as they are met. --help or --version ends parsing
 * as soon as it is read. Otherwise the mode is chosen after all options are read: --suggest is
 * tried first, then --match, then -f, then --table, and each refuses the options it cannot take.
 * No I/O happens here: every problem comes back as a Failure whose message is in the user's words.
 */
#include "cliarguments.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <getopt.h>

namespace vintrel {

// Returned as written, ending with a line break, so the caller can print it unchanged.
std::string cliUsage()
{
    return R"(Usage:
  vintrel-extract -f FIELDS [-a] [--raw] [--table] [-o OUT [--encoding NAME]] [INPUT ...]
  vintrel-extract --table [--raw]
  vintrel-extract --match PATTERN
  vintrel-extract --suggest [--candidates N] [--raw] [INPUT]
  vintrel-extract --help | --version

Cuts texts into records by a field list, as the Capture command of Vintrel does.

  -f FIELDS      the field list: a UTF-8 text file, one entry per line. Lines end in LF or
                 CR LF; every line is an entry exactly as written, empty lines included; the
                 line break at the very end does not start another entry.
  INPUT          UTF-8 text files, each extracted on its own as one capture. None, or "-",
                 means standard input.
  --raw          pass the text to the extraction unchanged. By default every LF that does not
                 follow a CR (and every U+2029) first becomes CR LF, the engine's line break.
  -a             article format: one value per line, later lines indented by four spaces.
                 The default is record format: one record per line, values separated by ",".
  --table        show the result as a table drawn with box-drawing characters (record format
                 only).
  -o OUT         append each result to OUT in GB18030 instead of writing it to standard
                 output (one open-append-close per result; a failed append leaves OUT as it
                 was).
  --encoding NAME
                 with -o: gb18030 (the default) or utf-8, which begins a new or empty OUT
                 with a byte-order mark. An OUT that has content keeps its own encoding (a
                 UTF-8 byte-order mark at its start means UTF-8, anything else GB18030); when
                 that is not the one asked for, standard error says so once.

  For each input whose extraction succeeds, its result followed by CR LF goes to standard
  output (UTF-8) or to OUT; the table ends with its own CR LF. The status message of each
  extraction ("已对信息进行处理，共获取记录N条", or why it failed) goes to standard error as one
  line, after the input's name.

  --table [--raw]    read record lines (values separated by ",") from standard input and print
                     them as a table. Text from which no table can be made is printed unchanged.
  --match PATTERN    read addresses from standard input, one per line (LF or CR LF), and print
                     those that PATTERN matches as a whole, each followed by LF, in input order.
                     In PATTERN, * is any run of characters (also none), ? one character, # one
                     digit, [list] one character of the list, [!list] one not in it; a-z in a
                     list is a range. Case matters.
  --suggest [INPUT]  suggest a field list for the text of INPUT (a UTF-8 file; none, or "-",
                     means standard input; its LF become CR LF unless --raw): the labels that
                     repeat in it, in the order most records show, each list checked by
                     cutting the text with it. The best list goes to standard output, one entry
                     per line (UTF-8, LF), ready for -f; standard error tells its records and
                     empty values as one line after the input's name.
  --candidates N     with --suggest: up to N lists (at most 5), best first, each as a block: a
                     line "# 候选K：记录R条，每条V个值，空值E个" (K counting from 1, R records, V
                     values a record, E empty values in all), its entries one per line, and an
                     empty line. Entries are never empty, so only the empty line ends a block.

Exit status:
  0  every extraction produced a result; with --suggest, a list was found
  1  an extraction failed, or with -o its result cannot be written in OUT's encoding (the
     other inputs are still processed); with --suggest, no label repeats in the text (one
     line on standard error says so)
  2  usage error, a file that cannot be read or written, text that is not valid UTF-8, or an
     invalid pattern; nothing is extracted and nothing is written to OUT when an input cannot
     be read
)";
}

namespace {

// Codes for the options that have no short letter: starting at 256 keeps them clear of every
// character code that getopt_long returns for a short option.
enum LongOnly { kRaw = 256, kTable, kMatch, kVersion, kEncoding, kSuggest, kCandidates };

// Each missing value named as the user reads it.
std::string missingValue(int option)
{
    // Called only when getopt_long reports a missing value. -f, -o, --encoding, --candidates and
    // --match are the only options that take one, so the default case can only be --match.
    switch (option) {
    case 'f':
        return "-f needs a file name (the field list)";
    case 'o':
        return "-o needs a file name (the output file)";
    case kEncoding:
        return "--encoding needs a name (gb18030 or utf-8)";
    case kCandidates:
        return "--candidates needs a number (how many lists at most)";
    default:
        return "--match needs a pattern";
    }
}

}  // namespace

Result<CliArguments> parseCliArguments(const std::vector<std::string>& args)
{
    // getopt_long works on a C argument vector, which it may reorder: a copy of the arguments.
    std::vector<std::string> copies = args;
    // getopt_long treats argv[0] as the program name and starts scanning at index 1, so a name
    // goes in front.
    copies.insert(copies.begin(), "vintrel-extract");
    // getopt_long may permute the vector so that operands end up after all options, so it needs
    // writable char pointers into the copies. The copies must outlive argv.
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    // getopt_long expects the vector to end with a null pointer, as a C main receives it.
    argv.push_back(nullptr);
    const option longOptions[] = {
        {"help", no_argument, nullptr, 'h'},     {"version", no_argument, nullptr, kVersion},
        {"raw", no_argument, nullptr, kRaw},     {"table", no_argument, nullptr, kTable},
        {"match", required_argument, nullptr, kMatch}, {"encoding", required_argument, nullptr, kEncoding},
        {"suggest", no_argument, nullptr, kSuggest}, {"candidates", required_argument, nullptr, kCandidates},
        {nullptr, 0, nullptr, 0},
    };

    // Options are only recorded during the scan. The flags below note which options were seen, and
    // the combination checks after the loop read them.
    CliArguments a;
    bool haveFields = false;
    bool haveMatch = false;
    bool haveEncoding = false;
    bool suggest = false;
    bool haveCandidates = false;
    // Resetting optind lets this parser run more than once in one process, for example from tests,
    // without state left over from an earlier scan.
    optind = 0;  // glibc: start afresh, as for a new program
    opterr = 0;  // the errors are told below, in this program's words
    const int argc = static_cast<int>(copies.size());
    // The leading ':' in the option string makes a missing value return ':' instead of '?', so it
    // can be told apart from an unknown option. Because opterr is 0, getopt_long prints nothing
    // itself.
    for (int option; (option = getopt_long(argc, argv.data(), ":hf:o:a", longOptions, nullptr)) != -1;) {
        switch (option) {
        // Help wins over everything read after it, but an error already met earlier in the scan
        // has already returned. For example, "-f a -f b -h" fails, while "-h -f a -f b" prints
        // help.
        case 'h': {
            CliArguments help;
            help.mode = CliArguments::Mode::Help;
            return help;
        }
        case kVersion: {
            CliArguments version;
            version.mode = CliArguments::Mode::Version;
            return version;
        }
        case 'f':
            if (haveFields)
                return Failure{"-f is given more than once"};
            a.fieldsPath = optarg;
            haveFields = true;
            break;
        case 'o':
            // The optional itself marks whether -o was seen, so no separate flag is kept.
            if (a.outputPath)
                return Failure{"-o is given more than once"};
            a.outputPath = optarg;
            break;
        case kMatch:
            if (haveMatch)
                return Failure{"--match is given more than once"};
            a.pattern = optarg;
            haveMatch = true;
            break;
        case kEncoding: {
            if (haveEncoding)
                return Failure{"--encoding is given more than once"};
            // The name is checked at once, so an unknown encoding fails even when -o is missing.
            const std::optional<FileEncoding> encoding = fileEncodingNamed(optarg);
            if (!encoding)
                return Failure{"unknown encoding '" + std::string(optarg) + "' for --encoding (gb18030 or utf-8)"};
            a.encoding = *encoding;
            haveEncoding = true;
            break;
        }
        case kSuggest:
            suggest = true;
            break;
        case kCandidates: {
            if (haveCandidates)
                return Failure{"--candidates is given more than once"};
            const std::string_view number = optarg;
            // from_chars refuses leading whitespace, a sign and non-digits. The end check refuses
            // trailing text, as in "3x", and an out-of-range value sets the error. "07" is
            // accepted as 7, and "0" parses but is refused by the zero test, because 0 means "no
            // --candidates".
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), a.candidates);
            if (error != std::errc() || end != number.data() + number.size() || a.candidates == 0)
                return Failure{"--candidates needs a whole number of at least 1, not '" + std::string(number) + "'"};
            haveCandidates = true;
            break;
        }
        case 'a':
            a.article = true;
            break;
        case kRaw:
            a.raw = true;
            break;
        case kTable:
            a.table = true;
            break;
        // optopt holds the option whose value is missing: a letter for -f or -o, or the long
        // option's code from longOptions.
        case ':':
            return Failure{missingValue(optopt)};
        default:
            // A short option is named by its letter; a long one is the argument just read.
            if (optopt != 0)
                return Failure{"unknown option -" + std::string(1, static_cast<char>(optopt))};
            // An unknown long option leaves optopt at 0, and getopt_long has already stepped past
            // it, so the offending text is the argument just before optind.
            return Failure{"unknown option " + std::string(argv[static_cast<std::size_t>(optind - 1)])};
        }
    }
    // Because of the permutation, every operand now sits from optind on, even one that was given
    // between options.
    for (int i = optind; i < argc; ++i)
        a.inputs.emplace_back(argv[static_cast<std::size_t>(i)]);
    // This is checked before the mode is chosen, so it applies to every mode: "--encoding utf-8"
    // without -o fails even together with --suggest.
    if (haveEncoding && !a.outputPath)
        return Failure{"--encoding names the encoding of OUT: it needs -o OUT (standard output is always UTF-8)"};

    if (haveCandidates && !suggest)
        return Failure{"--candidates goes with --suggest"};
    // The modes are tried in a fixed order, and each one rejects the others' options. For example,
    // "--suggest --raw page.txt" gives Suggest with one input, while "--suggest -f F" fails here
    // instead of being treated as an extraction.
    if (suggest) {
        if (haveFields || haveMatch || a.article || a.table || a.outputPath)
            return Failure{"--suggest takes one INPUT and only --raw and --candidates"};
        if (a.inputs.size() > 1)
            return Failure{"--suggest reads one INPUT (or standard input)"};
        a.mode = CliArguments::Mode::Suggest;
        return a;
    }
    // --raw is refused here because the match mode does not use it.
    if (haveMatch) {
        if (haveFields || a.article || a.raw || a.table || a.outputPath || !a.inputs.empty())
            return Failure{"--match takes a pattern and nothing else; the addresses come from standard input"};
        a.mode = CliArguments::Mode::Match;
        return a;
    }
    if (haveFields) {
        if (a.table && a.article)
            return Failure{"--table shows record format; it cannot be used with -a"};
        // Standard input can be read only once, so two "-" operands would leave the second empty.
        // For example, "-f F a.txt - -" fails.
        if (std::count(a.inputs.begin(), a.inputs.end(), "-") > 1)
            return Failure{"standard input (-) can be named only once"};
        a.mode = CliArguments::Mode::Extract;
        return a;
    }
    // Only --raw, which line-break normalization uses, may go with --table in this mode.
    if (a.table) {
        if (a.article || a.outputPath || !a.inputs.empty())
            return Failure{"--table without -f reads record lines from standard input and takes only --raw"};
        a.mode = CliArguments::Mode::Table;
        return a;
    }
    return Failure{"missing -f FIELDS (or --table, --match, --suggest, --help, --version)"};
}

}  // namespace vintrel
