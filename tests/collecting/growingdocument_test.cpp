// What a round of a document that changes in place adds: the records after the longest stretch
// at the end of the round before that begins this one, by position; and where a restarted run
// that grows the document again is past the point it had reached.
#include "document/growingdocument.h"

#include <gtest/gtest.h>

#include <vector>

namespace vintrel {
namespace {

QStringList records(const char* letters)
{
    QStringList list;
    for (const char* c = letters; *c != '\0'; ++c)
        list.append(QString(QLatin1Char(*c)));
    return list;
}

struct RoundCase {
    const char* name;
    const char* previous;
    const char* next;
    qsizetype firstNew;
    bool joined;
    bool grew;
};

class Rounds : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounds, AppendOnlyWhatFollowsTheOverlap)
{
    const RoundCase& round = GetParam();
    GrowingDocument document;
    EXPECT_EQ(document.take(records(round.previous)).firstNew, 0) << "a document's first capture is all new";
    const GrowingDocument::Round taken = document.take(records(round.next));
    EXPECT_EQ(taken.firstNew, round.firstNew);
    EXPECT_EQ(taken.joined, round.joined);
    EXPECT_FALSE(taken.behind);
    EXPECT_EQ(document.grew(), round.grew);
    EXPECT_EQ(document.rounds(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Document, Rounds,
    ::testing::Values(RoundCase{"GrowsBelow", "abc", "abcdef", 3, true, true},
                      RoundCase{"KeepsItsLastRows", "defghi", "ghijkl", 3, true, true},
                      RoundCase{"ReplacedByANextPage", "abc", "def", 0, false, false},
                      RoundCase{"NothingNew", "abc", "abc", 3, true, false},
                      // By position, not as a set: the same record twice in a page is two records.
                      RoundCase{"EqualRecordsAreKept", "aa", "aaaa", 2, true, true},
                      RoundCase{"ARepeatedListGrows", "abab", "ababab", 4, true, true},
                      // The longest stretch wins over a shorter one that also fits.
                      RoundCase{"LongestOverlap", "xabab", "ababc", 4, true, true},
                      // A recycled list that dropped more than it kept: nothing joins.
                      RoundCase{"DroppedEverything", "abc", "xyz", 0, false, false}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

TEST(GrowingDocument, AnotherDocumentStartsAgain)
{
    GrowingDocument document;
    document.take(records("abc"));
    document.take(records("abcd"));
    document.resumeFrom(document.tail());
    document.clear();
    EXPECT_EQ(document.rounds(), 0);
    EXPECT_FALSE(document.grew());
    EXPECT_FALSE(document.resuming()) << "a restart's tail is the page's it was kept for";
    EXPECT_EQ(document.take(records("abcde")).firstNew, 0);
}

// After a restart the document is regrown from its first round: every round before the one
// that holds the tail the run had kept is behind; the round that holds it brings what follows.
TEST(GrowingDocument, RegrownAfterARestartIsBehindUntilItHoldsTheTail)
{
    GrowingDocument before;
    before.take(records("abc"));
    before.take(records("abcdef"));
    const QList<GrowingDocument::Digest> tail = before.tail();
    ASSERT_EQ(tail.size(), 6);

    struct Step {
        const char* capture;
        bool behind;
        qsizetype firstNew;
    };
    const std::vector<std::vector<Step>> regrowths = {
        {{"abc", true, 3}, {"abcdef", true, 6}, {"abcdefghi", false, 6}},  // grown as before
        {{"abc", true, 3}, {"abcdefghi", false, 6}},                       // grown further per round
        {{"abcdefgh", false, 6}},                                          // more at once
    };
    for (const std::vector<Step>& steps : regrowths) {
        GrowingDocument after;
        after.resumeFrom(tail);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.capture);
            const GrowingDocument::Round round = after.take(records(step.capture));
            EXPECT_EQ(round.behind, step.behind);
            EXPECT_EQ(round.firstNew, step.firstNew);
        }
        EXPECT_FALSE(after.resuming());
    }
}

TEST(GrowingDocument, TheTailKeptForARestartIsTheLastRecordsOfALongCapture)
{
    QStringList many;
    for (int n = 0; n < 1000; ++n)
        many.append(QString::number(n));
    GrowingDocument document;
    document.take(many);
    const QList<GrowingDocument::Digest> tail = document.tail();
    ASSERT_EQ(tail.size(), GrowingDocument::kRestartTail);
    EXPECT_EQ(tail.front(), GrowingDocument::digestOf(QString::number(1000 - GrowingDocument::kRestartTail)));
    EXPECT_EQ(tail.back(), GrowingDocument::digestOf(QStringLiteral("999")));
    EXPECT_NE(GrowingDocument::digestOf(QStringLiteral("张三")), GrowingDocument::digestOf(QStringLiteral("李四")));
}

TEST(GrowingDocument, ACaptureIsSplitIntoItsLinesAndJoinedBack)
{
    const QString text = QStringLiteral("张三,男\r\n\r\n李四,女");
    EXPECT_EQ(recordsOfCapture(text), (QStringList{QStringLiteral("张三,男"), QString(), QStringLiteral("李四,女")}));
    EXPECT_EQ(captureOfRecords(recordsOfCapture(text)), text);
    EXPECT_TRUE(recordsOfCapture(QString()).isEmpty());
    EXPECT_EQ(recordsOfCapture(QStringLiteral("人1\r\n    男\r\n    ")), (QStringList{QStringLiteral("人1"), QStringLiteral("    男")}));
}

}  // namespace
}  // namespace vintrel
