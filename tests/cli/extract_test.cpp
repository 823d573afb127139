// Runs the built vintrel-extract on the fixtures in tests/fixtures/cli and checks its exact
// output bytes, its messages and its exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/resource.h>
#include <string>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// environ is declared here so that posix_spawn can pass this process's environment on to the
// child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The fixture folder and the program path come in as macros from the build. Tests never change a
// fixture in place; they copy one into the test folder when its permissions must change.
const fs::path kFixtures = VINTREL_CLI_FIXTURES;

std::string fixture(const char* name) { return (kFixtures / name).string(); }

// Reads the whole file as bytes. A file that cannot be opened reads as an empty string.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates or truncates the file. Binary mode keeps CR LF and multibyte sequences exactly, byte for
// byte.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// status stays -1 when the spawn itself fails. Otherwise it holds the exit code, or 128 plus the
// signal number for a child ended by a signal, the way a shell reports it.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets its own folder under /tmp, which TearDown removes with everything in it. Output
// files and captured streams of one test are never seen by another.
class ExtractProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the template must be a writable array, not a
        // string literal.
        char dirTemplate[] = "/tmp/vintrel-cli-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        m_dir = dirTemplate;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path path(const char* name) const { return m_dir / name; }

    // Runs the program with the given arguments and standard input, and under the given limit on
    // the size of the files it writes.
    ProgramRun run(const std::vector<std::string>& args, const std::string& input = {},
                   rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        // The child's three standard streams are files in the test folder. Input is written before
        // the spawn, and output and errors are read after the child ends. Because no pipe is used,
        // a large output cannot fill a pipe and block the child.
        const fs::path in = m_dir / "stdin", out = m_dir / "stdout", err = m_dir / "stderr";
        writeBytes(in, input);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // argv points into the strings of args, which outlive the spawn. The casts are there only
        // because posix_spawn takes non-const pointers. The list must end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(VINTREL_EXTRACT_PROGRAM)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ProgramRun r;
        // The child inherits the limit; this process writes nothing while it is lowered.
        rlimit former {};
        // posix_spawn cannot set a resource limit for the child alone. So the limit is lowered in
        // this process just around the spawn, and restored at once whether or not the spawn
        // worked.
        getrlimit(RLIMIT_FSIZE, &former);
        if (fileSizeLimit != RLIM_INFINITY) {
            rlimit lowered = former;
            lowered.rlim_cur = fileSizeLimit;
            if (setrlimit(RLIMIT_FSIZE, &lowered) != 0)
                ADD_FAILURE() << "cannot lower the file size limit";
        }
        // argv[0] is a full path, so posix_spawn runs it without searching PATH.
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        setrlimit(RLIMIT_FSIZE, &former);
        if (spawned == 0) {
            int wstatus = 0;
            waitpid(pid, &wstatus, 0);
            r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        }
        posix_spawn_file_actions_destroy(&actions);
        r.out = readBytes(out);
        r.err = readBytes(err);
        return r;
    }

    fs::path m_dir;
};

// The records the fields fixture cuts from the page fixture, without the final line end, and the
// count line written to standard error for that page.
const std::string kWorkedResult = "张三,男\r\n李四,女";
const std::string kWorkedStatus = "已对信息进行处理，共获取记录2条";

TEST_F(ExtractProgram, CutsTheWorkedExampleIntoRecordLines)
{
    // With no -o, the records go to standard output with CR LF after each. The count line goes to
    // standard error, prefixed with the input's name.
    const ProgramRun r = run({"-f", fixture("fields.txt"), fixture("page.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kWorkedResult + "\r\n");
    EXPECT_EQ(r.err, fixture("page.txt") + ": " + kWorkedStatus + "\n");
}

TEST_F(ExtractProgram, WritesArticleFormatWithMinusA)
{
    const ProgramRun r = run({"-f", fixture("fields.txt"), "-a", fixture("page.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    // In article format each value ends in a blank, each line after the first is indented by four
    // spaces, and the output ends with an indented empty line.
    EXPECT_EQ(r.out, "张三 \r\n    男 \r\n    李四 \r\n    女 \r\n    \r\n");
}

TEST_F(ExtractProgram, ReadsStandardInputWhenNoInputOrDashIsGiven)
{
    const std::string page = readBytes(fixture("page.txt"));
    // No input at all and an explicit "-" both read standard input. Either way the count line
    // names the input <stdin>.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-f", fixture("fields.txt")},
                                                 std::vector<std::string>{"-f", fixture("fields.txt"), "-"}}) {
        const ProgramRun r = run(args, page);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kWorkedResult + "\r\n");
        EXPECT_EQ(r.err, "<stdin>: " + kWorkedStatus + "\n");
    }
}

TEST_F(ExtractProgram, NormalisesLoneLineFeedsUnlessRaw)
{
    // The anchor "1个↙" marks the CR LF after each "简要工作经历：": with the page's LF turned into
    // CR LF there are two records; read raw there is no line break to mark and all is one record.
    const std::vector<std::string> args = {"-f", fixture("fields-anchor-crlf.txt"), fixture("resume-lf.txt")};
    ProgramRun r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "张三,会计\r\n李四,出纳\r\n");

    std::vector<std::string> rawArgs = args;
    // --raw is put before -f, which also shows that option order does not matter.
    rawArgs.insert(rawArgs.begin(), "--raw");
    r = run(rawArgs);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "张三\n李四\n,\r\n");  // a lone LF stays inside a record-format value
    EXPECT_EQ(r.err, fixture("resume-lf.txt") + ": 已对信息进行处理，共获取记录1条\n");
}

TEST_F(ExtractProgram, AppendsGb18030ToTheOutputFile)
{
    // Two runs append to the same file. After run i the file holds the two records i times, and
    // standard output stays empty because the records went to the file.
    const fs::path out = path("新建记录.csv");
    const std::string gbRecords = "\xD5\xC5\xC8\xFD,\xC4\xD0\r\n\xC0\xEE\xCB\xC4,\xC5\xAE\r\n";  // 张三,男 李四,女
    for (int i = 1; i <= 2; ++i) {
        const ProgramRun r = run({"-f", fixture("fields.txt"), "-o", out.string(), fixture("page.txt")});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        std::string expected;
        for (int k = 0; k < i; ++k)
            expected += gbRecords;
        EXPECT_EQ(readBytes(out), expected) << "after run " << i;
    }
}

// --encoding chooses the encoding of a new or empty OUT, which gets the byte-order mark once;
// an OUT with content keeps its own, and standard error says so once a run.
// A file its user may write but not read (mode 0200) is appended to as every file was before
// the encodings could be chosen: in GB18030, whatever the choice, since its first bytes cannot
// be read. Root reads every file, so as root the program runs as the user nobody.
TEST_F(ExtractProgram, AFileThatMayBeWrittenButNotReadIsAppendedToInGb18030)
{
    const fs::path out = path("write-only.csv");
    const std::string gbRecords = "\xD5\xC5\xC8\xFD,\xC4\xD0\r\n\xC0\xEE\xCB\xC4,\xC5\xAE\r\n";  // 张三,男 李四,女
    writeBytes(out, "old\r\n");
    fs::copy_file(fixture("fields.txt"), path("fields.txt"));
    const fs::path in = path("page.txt");
    fs::copy_file(fixture("page.txt"), in);
    const fs::path err = path("stderr");
    const bool root = ::geteuid() == 0;
    // Others may pass through the folder but not list it or create files in it. The field list and
    // page may be read by anyone. The output may only be written: by its owner, or, when running
    // as root, by others, because the child will then no longer be its owner.
    fs::permissions(m_dir, fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(path("fields.txt"), fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(in, fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(out, root ? fs::perms::others_write : fs::perms::owner_write);
    // The build folder may be one that nobody cannot reach (a clone in a private temporary folder).
    const fs::path program = path("vintrel-extract");
    fs::copy_file(VINTREL_EXTRACT_PROGRAM, program);
    fs::permissions(program, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

    // fork and exec are used instead of run() because the child must change its user between the
    // two steps.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The error capture is opened before the user changes, because nobody may not create files
        // in this folder.
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Exit codes 120, 121 and 122 tell which step in the child failed: the redirect, the user
        // change or the exec. Each makes the exit-status check fail, with the error capture shown.
        if (errFd < 0 || ::dup2(errFd, 2) < 0)
            ::_exit(120);
        // Groups are cleared first, then the group is set, then the user. Once the user is no
        // longer root, the process may no longer change its groups.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(121);
        const std::string fields = path("fields.txt").string(), output = out.string(), page = in.string();
        ::execl(program.c_str(), program.c_str(), "-f", fields.c_str(), "-o", output.c_str(), "--encoding",
                "utf-8", page.c_str(), static_cast<char*>(nullptr));
        ::_exit(122);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    // Read permission is given back before the file is read for the comparison.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << readBytes(err);
    // The old content stays, and the records follow it in GB18030 even though utf-8 was asked for.
    EXPECT_EQ(readBytes(out), "old\r\n" + gbRecords);
}

TEST_F(ExtractProgram, EncodingIsChosenForANewFileAndAFileWithContentKeepsItsOwn)
{
    const std::string mark = "\xEF\xBB\xBF";
    const std::string utf8Records = "张三,男\r\n李四,女\r\n";
    const std::string gbRecords = "\xD5\xC5\xC8\xFD,\xC4\xD0\r\n\xC0\xEE\xCB\xC4,\xC5\xAE\r\n";
    // Each extract call names the page twice, so one run appends the records twice. told counts
    // the notes saying the file's own encoding won over the one asked for.
    const auto extract = [&](const fs::path& out, const std::string& encoding) {
        return run({"-f", fixture("fields.txt"), "-o", out.string(), "--encoding", encoding, fixture("page.txt"), fixture("page.txt")});
    };
    const auto told = [](const ProgramRun& r) {
        std::size_t count = 0;
        // Each search restarts one character past the last hit, so every occurrence is counted,
        // not only the first.
        for (std::size_t at = r.err.find("already; appended in"); at != std::string::npos; at = r.err.find("already; appended in", at + 1))
            ++count;
        return count;
    };

    const fs::path utf8Out = path("utf8.csv");
    ProgramRun r = extract(utf8Out, "utf-8");
    EXPECT_EQ(r.status, 0) << r.err;
    // A new file gets the byte-order mark once, at its start, even though two passes append to it.
    EXPECT_EQ(readBytes(utf8Out), mark + utf8Records + utf8Records);
    EXPECT_EQ(told(r), 0u) << r.err;
    // The upper-case name is accepted. Asked for GB18030, a file that begins with the mark still
    // gets UTF-8 from both passes, with no second mark. The note appears once for the run, not
    // once per pass.
    r = extract(utf8Out, "GB18030");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(utf8Out), mark + utf8Records + utf8Records + utf8Records + utf8Records);
    EXPECT_EQ(told(r), 1u) << r.err;
    EXPECT_NE(r.err.find(utf8Out.string() + ": the file is UTF-8 already; appended in UTF-8, not GB18030"), std::string::npos) << r.err;

    const fs::path gbOut = path("gb.csv");
    // GB18030 bytes without a mark keep the file in GB18030 when utf-8 is asked for.
    writeBytes(gbOut, gbRecords);
    r = extract(gbOut, "utf-8");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(gbOut), gbRecords + gbRecords + gbRecords);
    EXPECT_EQ(told(r), 1u) << r.err;

    const fs::path emptyOut = path("empty.csv");
    // An empty file counts as new, so it takes the chosen encoding and the mark. This case also
    // uses the joined spelling --encoding=utf-8.
    writeBytes(emptyOut, "");
    r = run({"-f", fixture("fields.txt"), "-o", emptyOut.string(), "--encoding=utf-8", fixture("page.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(emptyOut), mark + utf8Records);

    const fs::path unknown = path("unknown.csv");
    // An unknown encoding name is a usage error with status 2, and the output file is never
    // created.
    r = extract(unknown, "latin1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown encoding 'latin1'"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(unknown));
}

TEST_F(ExtractProgram, AppendPastTheFileSizeLimitFailsAndLeavesTheFileAsItWas)
{
    // The limit falls inside the result's bytes: the first write goes part way, the next one
    // meets the limit (this test leaves SIGXFSZ at its default action, as a shell does).
    const fs::path out = path("out.csv");
    const std::string before(1000, 'x');  // room below the limit for the messages
    writeBytes(out, before);
    const ProgramRun r = run({"-f", fixture("fields.txt"), "-o", out.string(), fixture("page.txt")}, {},
                             before.size() + 10);
    // The failed append ends the run with status 2, and the message carries the system's error
    // text.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("cannot append to " + out.string() + ": File too large"), std::string::npos) << r.err;
    // The file keeps its old size and bytes, so the part of the records written before the limit
    // does not remain.
    EXPECT_EQ(fs::file_size(out), before.size());
    EXPECT_TRUE(readBytes(out) == before);
}

TEST_F(ExtractProgram, FailedPassGivesStatusOneAndTheOtherInputsStillRun)
{
    // The start entry cuts at "认证证书", which the first page lacks.
    const fs::path good = path("good.txt");
    // This page holds the start entry's text, and the page fixture does not.
    writeBytes(good, "资格 认证证书 姓名：王五 性别：男");
    const ProgramRun r = run({"-f", fixture("fields-start.txt"), fixture("page.txt"), good.string()});
    // A failed pass makes the exit status 1 but does not stop the run: the next input is still
    // read and its record written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "王五\r\n");
    EXPECT_NE(r.err.find(fixture("page.txt") + ": extraction failed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(good.string() + ": 已对信息进行处理"), std::string::npos) << r.err;
}

TEST_F(ExtractProgram, ResultWithoutGb18030BytesFailsItsPassAndTheOthersAreStillAppended)
{
    // U+E78D is a private-use character for which the system's GB18030 has no bytes.
    const fs::path unwritable = path("private-use.txt");
    // The private-use character stands where the first value is read, so the pass's result cannot
    // be encoded for the output file.
    writeBytes(unwritable, "姓名：\uE78D 性别：男 学历：");
    const fs::path out = path("out.csv");
    const ProgramRun r = run({"-f", fixture("fields.txt"), "-o", out.string(), unwritable.string(), fixture("page.txt")});
    EXPECT_EQ(r.status, 1);
    // Only the second input's records reach the file. The failing pass appends nothing, not even
    // the parts of its result that could be encoded.
    EXPECT_EQ(readBytes(out), "\xD5\xC5\xC8\xFD,\xC4\xD0\r\n\xC0\xEE\xCB\xC4,\xC5\xAE\r\n");  // 张三,男 李四,女
    // Standard error starts with the failing input's name. Its one line mentions GB18030, and no
    // count line is written for that input.
    EXPECT_EQ(r.err.rfind(unwritable.string() + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("GB18030"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("已对信息进行处理，共获取记录1条"), std::string::npos) << "a pass reports one line: " << r.err;
    EXPECT_NE(r.err.find(fixture("page.txt") + ": " + kWorkedStatus + "\n"), std::string::npos) << r.err;
}

TEST_F(ExtractProgram, UnreadableOrInvalidInputStopsTheRunBeforeAnythingIsWritten)
{
    const fs::path out = path("out.csv");
    const std::string missing = path("missing.txt").string();
    // Each case gives a missing or non-UTF-8 file, either as an input or as the field list.
    const struct {
        std::vector<std::string> args;
        std::string named;  // what the message must name
    } cases[] = {
        {{"-f", fixture("fields.txt"), "-o", out.string(), fixture("page.txt"), missing}, missing},
        {{"-f", fixture("fields.txt"), "-o", out.string(), fixture("page.txt"), fixture("invalid-utf8.txt")}, "invalid-utf8.txt"},
        {{"-f", fixture("invalid-utf8.txt"), "-o", out.string(), fixture("page.txt")}, "invalid-utf8.txt"},
        {{"-f", missing, "-o", out.string(), fixture("page.txt")}, missing},
    };
    // The run stops with status 2 before any output. So the output file never exists, even when a
    // good page comes before the bad input.
    for (const auto& c : cases) {
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.named;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ExtractProgram, UsageErrorsGiveStatusTwo)
{
    const fs::path empty = path("empty-fields.txt");
    writeBytes(empty, "");
    // Besides option errors, these all give status 2 with a message and no standard output: a
    // field list with no entries, an output that is a folder, an output that refuses writes, and a
    // pattern whose bracket never closes.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus"},
        {"-f", fixture("fields.txt"), "-a", "--table"},
        {"-f", empty.string(), fixture("page.txt")},          // no entries
        {"-f", fixture("fields.txt"), "-o", m_dir.string(), fixture("page.txt")},  // a folder
        {"-f", fixture("fields.txt"), "-o", "/dev/full", fixture("page.txt")},     // a failing write
        {"--match", "*list_[0-9.htm"},
    };
    for (const auto& args : cases) {
        // The same address line goes to standard input for every case, which --match reads.
        const ProgramRun r = run(args, "http://a.cn/\n");
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.out, "");
    }
    // A pattern with an unclosed bracket is refused with the pattern message.
    EXPECT_NE(run({"--match", "[a"}).err.find("链接匹配模式无效"), std::string::npos);
}

TEST_F(ExtractProgram, MatchPrintsTheMatchingAddressesInOrder)
{
    const std::string urls = readBytes(fixture("urls.txt"));
    ProgramRun r = run({"--match", "*list_#.htm"}, urls);
    EXPECT_EQ(r.status, 0) << r.err;
    // list_10.htm is in the input but not the result, so # does not stand for "10" here. The *
    // spans the slash before 新闻, so that address matches.
    EXPECT_EQ(r.out, "http://a.cn/list_1.htm\nhttp://a.cn/list_9.htm\nhttp://a.cn/新闻/list_2.htm\n");

    // With "*", every input line is printed in input order, the empty one included.
    r = run({"--match", "*"}, urls);
    EXPECT_EQ(r.out, "http://a.cn/list_1.htm\nhttp://a.cn/list_10.htm\nhttp://a.cn/show.asp?id=7\n"
                     "http://a.cn/list_9.htm\n\nhttp://a.cn/新闻/list_2.htm\n");

    // An input line that is not UTF-8 stops the run with status 2, and nothing is printed.
    r = run({"--match", "*"}, "a\xFF\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

// Lines end in CR LF, and each cell is padded to its column's width: 25 gets blanks on its left to
// fill the width of 年龄.
const std::string kWorkedTable = "┏━━┯━━┓\r\n┃姓名│年龄┃\r\n┠──┼──┨\r\n┃张三│  25┃\r\n┗━━┷━━┛\r\n";

TEST_F(ExtractProgram, TablePrintsRecordLinesFromStandardInput)
{
    const std::string records = readBytes(fixture("records-lf.txt"));
    // Without --raw, the fixture's LF line ends count as line ends. The table then has a first row
    // set apart by a rule, and one row below it.
    ProgramRun r = run({"--table"}, records);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kWorkedTable);

    // Raw, the LF-only text is one line: a one-row table whose cells hold the LF.
    r = run({"--table", "--raw"}, records);
    EXPECT_EQ(r.status, 0) << r.err;
    // The table starts at the first byte, and there is no rule between rows because there is only
    // one row.
    EXPECT_EQ(r.out.find("┏"), 0u);
    EXPECT_EQ(r.out.find("┠"), std::string::npos);
}

TEST_F(ExtractProgram, TableShowsTheExtractedRecords)
{
    // With -f, --table draws the page's records instead of writing them as lines, with the first
    // record set above a rule.
    const ProgramRun r = run({"-f", fixture("fields.txt"), "--table", fixture("page.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "┏━━┯━┓\r\n┃张三│男┃\r\n┠──┼─┨\r\n┃李四│女┃\r\n┗━━┷━┛\r\n");
}

TEST_F(ExtractProgram, HelpDescribesEveryOption)
{
    const ProgramRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"-f FIELDS", "-a", "--raw", "--table", "-o OUT", "--encoding NAME", "--match PATTERN",
                               "--suggest [INPUT]", "--candidates N", "Exit status"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// The fixture's six products have a name line above each and 库存 in two of them only.
const std::string kListingFields = "2个↙\n品牌：\n颜色：\n价格：\n1个↙\n";
// What -f cuts from the listing with the suggested list. 库存 is not an entry, so where it occurs it
// stays inside the 颜色 value.
const std::string kListingRecords = "华为手机Mate60,华为,黑色库存：有货,5999元\r\n小米手机14,小米,白色,3999元\r\n"
                                    "荣耀平板9,荣耀,灰色,1999元\r\nOPPO耳机,OPPO,白色库存：缺货,499元\r\n"
                                    "vivo手表,vivo,黑色,1299元\r\n联想笔记本,联想,银色,4999元\r\n";

TEST_F(ExtractProgram, SuggestPrintsTheBestListReadyForMinusF)
{
    // The suggested list goes to standard output with one entry per line, ending in LF. The record
    // count and the empty-value count go to standard error.
    ProgramRun r = run({"--suggest", fixture("listing.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kListingFields);
    EXPECT_EQ(r.err, fixture("listing.txt") + ": 推荐的字段列表可获取记录6条，空值0个\n");

    const fs::path fields = path("suggested.txt");
    writeBytes(fields, r.out);
    // The list saved exactly as printed works as a field file on the same page read from standard
    // input.
    r = run({"-f", fields.string()}, readBytes(fixture("listing.txt")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kListingRecords);
}

TEST_F(ExtractProgram, SuggestWithNothingRepeatingTellsSoInOneLine)
{
    // An empty page, prose with one label, and a single label with its value all give status 1.
    // They print nothing and write the same one line to standard error.
    for (const std::string& text : {std::string(), std::string("It was a bright cold day in April. Note: one label.\n"),
                                    std::string("姓名：张三\n")}) {
        const ProgramRun r = run({"--suggest"}, text);
        EXPECT_EQ(r.status, 1) << text;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "<stdin>: 本页没有重复出现的字段，无法推荐字段列表\n");
    }
    // A page that is not UTF-8 gives status 2, not the "nothing repeats" status.
    const ProgramRun r = run({"--suggest", fixture("invalid-utf8.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

// Blocks as a script reads them: a header line, the entries, an empty line.
TEST_F(ExtractProgram, SuggestCandidatesPrintsBlocksAScriptCanRead)
{
    const ProgramRun r = run({"--suggest", "--candidates", "5", fixture("two-lists.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    struct Block {
        std::string header;
        std::string entries;
    };
    std::vector<Block> blocks;
    std::size_t start = 0;
    // A block ends at a blank line. Its header is the first line, and its entries are the lines
    // after it, up to and including the line end before the blank line.
    for (std::size_t end; (end = r.out.find("\n\n", start)) != std::string::npos; start = end + 2) {
        const std::size_t headerEnd = r.out.find('\n', start);
        blocks.push_back({r.out.substr(start, headerEnd - start), r.out.substr(headerEnd + 1, end + 1 - (headerEnd + 1))});
    }
    EXPECT_EQ(start, r.out.size()) << "the output ends with a block's empty line";
    ASSERT_EQ(blocks.size(), 2u) << r.out;
    EXPECT_EQ(blocks[0].header, "# 候选1：记录4条，每条3个值，空值0个");
    EXPECT_EQ(blocks[0].entries, "型号：\n重量：\n产地：\n1个↙\n");
    EXPECT_EQ(blocks[1].header, "# 候选2：记录3条，每条3个值，空值0个");
    EXPECT_EQ(blocks[1].entries, "姓名：\n职务：\n电话：\n1个↙\n");

    const fs::path fields = path("second.txt");
    writeBytes(fields, blocks[1].entries);
    // The second block, saved as it was printed, works as a field list and cuts the second list's
    // records.
    const ProgramRun second = run({"-f", fields.string(), fixture("two-lists.txt")});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "张三,经理,010-1111\r\n李四,会计,010-2222\r\n王五,出纳,010-3333\r\n");

    // With one candidate, only the best block is printed, in the same shape.
    const ProgramRun one = run({"--suggest", "--candidates", "1", fixture("two-lists.txt")});
    EXPECT_EQ(one.out, "# 候选1：记录4条，每条3个值，空值0个\n型号：\n重量：\n产地：\n1个↙\n\n");
}

// The number comes from project() in CMake, through the generated header.
TEST_F(ExtractProgram, VersionIsTheProjectVersion)
{
    // --version wins even over an -f naming a missing file, so the version is printed before any
    // file is read.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                                 std::vector<std::string>{"-f", "missing.txt", "--version"}}) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "vintrel-extract " VINTREL_PROJECT_VERSION "\n");
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
