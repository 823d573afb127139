/*
 * Checks ExtractRecords, the record pass, against rows that give the expected text and record
 * count, against failure rows whose messages must contain a given reason, on a 500-record text,
 * and on random inputs compared with the step-by-step pass in literalsteps.h. The certificate
 * helper builds the multi-line blocks that the help list is made for. Each success row passes the
 * same text, list and format to ExtractRecords and compares both the output text and the count in
 * the status message. The last test runs passes one after another to show that their results do
 * not depend on order.
 */
#include "engine/recordpass.h"

#include "literalsteps.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace vintrel {
namespace {

const std::vector<std::string> kThreeLabels = {"姓名：", "性别：", "学历："};
// With kThreeLabels, each value runs from one label to the next, so the rows expect "张三,男" and
// "李四,女" and a count of 2.
const std::string kTwoPeople = "姓名：张三 性别：男 学历：本科 姓名：李四 性别：女 学历：硕士";

// The list from the program's help: a start string with a line break put after it, the line
// above the name label, four labels and a value that runs to the end of its line.
const std::vector<std::string> kHelpList = {"认证证书→", "2个↙", "姓名：", "性别：", "学历：",
                                            "参加工作时间：", "简要工作经历：", "1个↙"};

// The name appears twice, on the line above "姓名：" and after it, so help-list records begin with
// the name twice; the experience runs to the end of its line.
std::string certificate(const std::string& name, const std::string& sex, const std::string& education,
                        const std::string& since, const std::string& experience)
{
    return "认证证书\r\n" + name + "\r\n姓名：" + name + " 性别：" + sex + "\r\n学历：" + education +
           " 参加工作时间：" + since + "\r\n简要工作经历：" + experience + "\r\n页脚\r\n";
}

// The third experience has spaces and a comma, so record form can show them dropped and turned
// into a semicolon while article form keeps them.
const std::string kCertificates = certificate("张三", "男", "本科", "2001-07", "做过会计") +
                                  certificate("李四", "女", "硕士", "1998-09", "当过老师") +
                                  certificate("王五", "男", "大专", "2010-03", "跑过 销售, 也做过 客服");

constexpr auto kRecord = RecordFormat::Record;
constexpr auto kArticle = RecordFormat::Article;

struct PassRow {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
    RecordFormat format;
    std::string expected;
    // The number of records the status message must report, which can differ from the number of
    // lines in expected.
    int count;
};

// Makes gtest print only the row name for a failing row, not the whole text.
void PrintTo(const PassRow& row, std::ostream* out) { *out << row.name; }

class ExtractRecordsTest : public ::testing::TestWithParam<PassRow> {};

TEST_P(ExtractRecordsTest, BuildsRecordText)
{
    const PassRow& row = GetParam();
    const Result<ExtractedRecords> result = ExtractRecords(row.text, row.entries, row.format);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->text, row.expected);
    EXPECT_EQ(result->statusMessage, "已对信息进行处理，共获取记录" + std::to_string(row.count) + "条");
}

// Worked rows: "张三,性别：男,学历：" gives the values "张三," and "男,", which record form turns into
// "张三;,男;", and article form loses each trailing comma. In "d\r \ne", line breaks are removed
// before spaces, so the pair that the removed space leaves behind survives. A single label gives
// no value pairs, so the text is empty in both formats while the count still reports 2. The
// growing replacements contain their own search strings and are still applied only once per
// occurrence.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExtractRecordsTest,
    ::testing::Values(
        PassRow{"RecordLines", kTwoPeople, kThreeLabels, kRecord, "张三,男\r\n李四,女", 2},
        PassRow{"ArticleParagraphs", kTwoPeople, kThreeLabels, kArticle,
                "张三 \r\n    男 \r\n    李四 \r\n    女 \r\n    ", 2},
        PassRow{"HelpListRecords", kCertificates, kHelpList, kRecord,
                "张三,张三,男,本科,2001-07,做过会计\r\n"
                "李四,李四,女,硕士,1998-09,当过老师\r\n"
                "王五,王五,男,大专,2010-03,跑过销售;也做过客服",
                3},
        PassRow{"HelpListArticle", kCertificates, kHelpList, kArticle,
                "张三\r\n    张三 \r\n    男\r\n    本科 \r\n    2001-07\r\n    做过会计\r\n"
                "    李四\r\n    李四 \r\n    女\r\n    硕士 \r\n    1998-09\r\n    当过老师\r\n"
                "    王五\r\n    王五 \r\n    男\r\n    大专 \r\n    2010-03\r\n    跑过 销售, 也做过 客服\r\n    ",
                3},
        PassRow{"BackslashSplitsRecord", "姓名：张\\三 性别：男 学历：", kThreeLabels, kRecord, "张\r\n三,男", 1},
        PassRow{"BackslashSplitsParagraph", "姓名：张\\三 性别：男 学历：", kThreeLabels, kArticle,
                "张\r\n    三 \r\n    男 \r\n    ", 1},
        PassRow{"CommasBecomeSemicolons", "姓名：张三,性别：男,学历：", kThreeLabels, kRecord, "张三;,男;", 1},
        PassRow{"ArticleValueLosesTrailingComma", "姓名：张三,性别：男,学历：", kThreeLabels, kArticle,
                "张三\r\n    男\r\n    ", 1},
        PassRow{"EmptyTextRecord", "", kThreeLabels, kRecord, "", 1},
        PassRow{"EmptyTextArticle", "", kThreeLabels, kArticle, "\r\n    ", 1},
        PassRow{"OneLabelGivesNothing", "姓名：张三 姓名：李四", {"姓名："}, kRecord, "", 2},
        PassRow{"OneLabelGivesNothingInArticle", "姓名：张三 姓名：李四", {"姓名："}, kArticle, "", 2},
        PassRow{"AnchorAloneSetsNoMarks", "a\r\nb\r\n", {"1个↙"}, kRecord, "", 1},
        PassRow{"EmptyDelimiterMakesOneRecord", "姓名：张三 性别：男X 姓名：李四 性别：女X", {"姓名：", "性别：", "X|"},
                kRecord, "张三李四,男姓名：李四性别：女", 1},
        PassRow{"MissingLastLabelJoinsRecords", "姓名：张三 性别：男 姓名：李四 性别：女 学历：", kThreeLabels, kRecord,
                "张三李四,男姓名：李四性别：女", 1},
        PassRow{"MissingFirstLabelLeavesEmptyValue", "性别：男 学历：本科 姓名：李四 性别：女 学历：硕士", kThreeLabels,
                kRecord, ",男\r\n李四,女", 2},
        PassRow{"InnerSpacesRemovedFullWidthKept", "姓名：张 三，　甲 性别：男", {"姓名：", "性别："}, kRecord,
                "张三，　甲", 1},
        PassRow{"OnlyLineBreakPairsRemoved", "姓名：a\rb\nc\r\nd\r \ne性别：", {"姓名：", "性别："}, kRecord,
                "a\rb\ncd\r\ne", 1},
        PassRow{"CutKeepsOneWholeCharacter", "你好认证甲姓名：乙", {"认证→", "|", "姓名："}, kRecord,
                "好认证甲\r\n乙", 1},
        PassRow{"ReplacementSeparatesNestedLabels", "曾用姓名：王五 姓名：王六 学历：本科",
                {"曾用姓名：|@", "姓名：", "学历："}, kRecord, "王五,王六", 1},
        PassRow{"FullWidthBarReplacesButIsNoLabel", "曾用姓名：王五 姓名：王六 学历：本科",
                {"曾用姓名：｜@", "姓名：", "学历："}, kRecord, ",王六", 1},
        PassRow{"GrowingReplacements", "姓名张三 性别男 学历本科 姓名李四 性别女 学历硕士",
                {"姓名|姓名：", "性别|性别：", "学历|学历："}, kRecord, "张三,男\r\n李四,女", 2},
        PassRow{"RecordLongerThanItsText", "AyyC1xCzzzzAqqqCx", {"A|B", "C", "x"}, kRecord,
                "yy,1\r\nqqq,zzzzBqqqC", 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureRow {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
    // A fragment that the failure message must contain; the message may say more around it.
    std::string reason;
};

void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class ExtractRecordsFailureTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(ExtractRecordsFailureTest, FailsWithReason)
{
    const FailureRow& row = GetParam();
    // Each failure row must fail in both formats and name its reason each time.
    for (const RecordFormat format : {kRecord, kArticle}) {
        const Result<ExtractedRecords> result = ExtractRecords(row.text, row.entries, format);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find(row.reason), std::string::npos) << result.error();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExtractRecordsFailureTest,
    ::testing::Values(
        FailureRow{"StartStringMissing", "姓名：张三", {"认证证书→", "姓名：", "性别："}, "开始截取字符串“认证证书”在内容中没有找到"},
        FailureRow{"StartStringAtVeryStart", "认证证书 姓名：张三", {"认证证书→", "姓名：", "性别："}, "“认证证书”位于内容的最开头"},
        FailureRow{"StartStringMissingInEmptyText", "", {"认证证书→", "姓名："}, "“认证证书”在内容中没有找到"},
        FailureRow{"StartStringEmpty", "姓名：张三", {"→", "姓名：", "性别："}, "开始截取字符串是空的"},
        FailureRow{"AnchorWithoutCount", "姓名：张三\r\n", {"姓名：", "性别：", "1↙"}, "“1↙”"}),
    [](const auto& info) { return std::string(info.param.name); });

// Many records, so that the in-place edits move many stretches of different lengths.
TEST(ExtractRecordsTest, ManyRecordsInBothFormats)
{
    // The header line means the text does not begin with the start string.
    std::string text = "页眉\r\n";
    std::string lines;
    std::string paragraphs;
    for (int i = 0; i < 500; ++i) {
        const std::string name = "张" + std::to_string(i);
        // Between 0 and 6 'x' characters, so that neighbouring records have different lengths.
        const std::string experience = std::string(static_cast<std::size_t>(i % 7), 'x') + "做过会计" + std::to_string(i);
        text += certificate(name, i % 2 ? "女" : "男", "本科", "2001-07", experience);
        // The expected record lines are built alongside the text, with a line break before every
        // record but the first.
        lines += (i ? "\r\n" : "") + name + "," + name + "," + (i % 2 ? "女" : "男") + ",本科,2001-07," + experience;
        paragraphs += (i ? "\r\n    " : "") + name + "\r\n    " + name + " \r\n    " + (i % 2 ? "女" : "男") +
                      "\r\n    本科 \r\n    2001-07\r\n    " + experience;
    }
    const Result<ExtractedRecords> record = ExtractRecords(text, kHelpList, kRecord);
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->text, lines);
    EXPECT_EQ(record->statusMessage, "已对信息进行处理，共获取记录500条");
    const Result<ExtractedRecords> article = ExtractRecords(text, kHelpList, kArticle);
    ASSERT_TRUE(article) << article.error();
    // Article output ends with a line break and its four-space indent after the last paragraph.
    EXPECT_EQ(article->text, paragraphs + "\r\n    ");
}

// Random lists and texts made of the characters that matter, against the pass carried out
// literally step by step.
TEST(ExtractRecordsTest, AgreesWithLiteralSteps)
{
    // The vocabulary includes an empty entry, a full-width bar, an anchor with no number, a bare
    // arrow and a start entry, so that failures and odd plans come up often.
    const std::vector<std::string> vocabulary = {"A：", "B：", "C", "A：|C", "x|", "|", "1个↙", "2个↙", "个↙",
                                                 "认证→", "A→", "", "↙", "B：｜D"};
    // CR LF is listed twice so that line breaks come up twice as often as the other pieces; a lone
    // CR, backslashes and commas test the clean-up steps.
    const std::vector<std::string> pieces = {"A：", "B：", "C", "D", "认证", "\r\n", "\r\n", "\r", " ", ",", "\\",
                                             "↙", "↘", "x", "值", "："};
    // A fixed seed keeps every run the same, so a failing round number can be repeated.
    std::mt19937 random(424242);
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::string> entries(1 + random() % 5);
        for (std::string& entry : entries)
            entry = vocabulary[random() % vocabulary.size()];
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % pieces.size()];
        const RecordFormat format = random() % 2 ? kRecord : kArticle;
        const Result<ExtractedRecords> fast = ExtractRecords(text, entries, format);
        const Result<ExtractedRecords> slow = literal::ExtractRecords(text, entries, format);
        std::string list;
        // The brackets make empty entries visible in the failure output.
        for (const std::string& entry : entries)
            list += "[" + entry + "]";
        ASSERT_EQ(fast.ok(), slow.ok()) << "round " << round << " list " << list;
        // Only success or failure is compared for failed passes, since the literal pass gives no
        // reason.
        if (!fast)
            continue;
        ASSERT_EQ(fast->text, slow->text) << "round " << round << " list " << list;
        ASSERT_EQ(fast->statusMessage, slow->statusMessage) << "round " << round << " list " << list;
    }
}

// A pass keeps nothing of the one before: the same text and list give the same result after a
// pass over another list and format.
TEST(ExtractRecordsTest, APassLeavesNothingBehindForTheNext)
{
    // The first and the last call use the same inputs, and the middle call uses a different list
    // and format.
    const Result<ExtractedRecords> first = ExtractRecords(kCertificates, kHelpList, kRecord);
    ASSERT_TRUE(first);
    const Result<ExtractedRecords> other = ExtractRecords(kTwoPeople, kThreeLabels, kArticle);
    ASSERT_TRUE(other);
    const Result<ExtractedRecords> again = ExtractRecords(kCertificates, kHelpList, kRecord);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, first->text);
    EXPECT_EQ(again->statusMessage, first->statusMessage);
}

}  // namespace
}  // namespace vintrel
