// An append noted in the run's state before it is made, and settled at the next start: the bytes
// found at their place, the state noted with them becomes the state; not found, the state stays
// as before the append, and a part of them that ends the file is taken away.
#include "session/collectionsession.h"
#include "settings/runstatefolder.h"

#include "filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

using Outcome = RunStateFolder::InterruptedAppend;

struct SettleCase {
    const char* name;
    QByteArray outputAfterKill;  // the output file when the run was killed (null: no file)
    Outcome outcome;
    QByteArray outputAfterSettling;
    bool stateAfterTheAppend;  // the state is the one noted with the append, not the one before
    bool warned;
};

class AppendNote : public ::testing::TestWithParam<SettleCase> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString output() const { return dir.filePath(QStringLiteral("out.csv")); }

    // The page the state names as appended last.
    QString lastAppendedInState() const
    {
        const auto point = RunStateFolder(dir.path()).read();
        if (!point || !point->has_value() || !(*point)->position.lastAppended)
            return QStringLiteral("none");
        return (*point)->position.lastAppended->address;
    }

    QTemporaryDir dir;
};

const QByteArray kBefore = "old\r\n";
const QByteArray kAppend = "new,line\r\n";

TEST_P(AppendNote, IsSettledByWhatTheOutputHoldsAtItsPlace)
{
    const SettleCase& c = GetParam();
    CollectionSession session;
    session.editSettings([&](CollectionSettings& s) { s.outputPath = output(); });
    RunStateFolder state(dir.path());
    ASSERT_TRUE(state.take());
    writeFile(output(), kBefore);
    session.setLastAppended(AppendedPage{QStringLiteral("http://a/1"), QByteArray("1"), false, {}});
    ASSERT_TRUE(state.write(session, QStringLiteral("http://a/1")));

    // The next page is noted, then the run is killed with the output as the case has it.
    session.setLastAppended(AppendedPage{QStringLiteral("http://a/2"), QByteArray("2"), false, {}});
    ASSERT_TRUE(state.noteAppend(output(), kBefore.size(), kAppend, session, QStringLiteral("http://a/2")));
    if (c.outputAfterKill.isNull())
        QFile::remove(output());
    else
        writeFile(output(), c.outputAfterKill);

    const Result<RunStateFolder::SettledAppend, QString> settled = state.settleInterruptedAppend();
    ASSERT_TRUE(settled) << settled.error().toStdString();
    EXPECT_EQ(settled->outcome, c.outcome);
    EXPECT_EQ(!settled->warning.isEmpty(), c.warned) << settled->warning.toStdString();
    if (c.outputAfterKill.isNull())
        EXPECT_FALSE(QFile::exists(output()));
    else
        EXPECT_EQ(readFile(output()), c.outputAfterSettling);
    EXPECT_EQ(lastAppendedInState(), c.stateAfterTheAppend ? QStringLiteral("http://a/2") : QStringLiteral("http://a/1"));

    // Settled once: a second start finds nothing to settle and leaves the state as it is.
    const Result<RunStateFolder::SettledAppend, QString> again = state.settleInterruptedAppend();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->outcome, Outcome::None);
    EXPECT_EQ(lastAppendedInState(), c.stateAfterTheAppend ? QStringLiteral("http://a/2") : QStringLiteral("http://a/1"));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, AppendNote,
    ::testing::Values(SettleCase{"NotMade", kBefore, Outcome::NotMade, kBefore, false, false},
                      SettleCase{"Made", kBefore + kAppend, Outcome::Made, kBefore + kAppend, true, false},
                      // Another run appended after this one's append, under the lock.
                      SettleCase{"MadeAndAnotherRunAppendedAfterIt", kBefore + kAppend + "other\r\n", Outcome::Made,
                                 kBefore + kAppend + "other\r\n", true, false},
                      SettleCase{"AnotherRunAppendedWhereItWouldHaveGone", kBefore + "other\r\n", Outcome::NotMade,
                                 kBefore + "other\r\n", false, false},
                      SettleCase{"CutShort", kBefore + kAppend.left(4), Outcome::NotMadeCutBack, kBefore, false, false},
                      SettleCase{"CutShortThenAnotherRunAppended", kBefore + kAppend.left(4) + "x\r\n", Outcome::NotMade,
                                 kBefore + kAppend.left(4) + "x\r\n", false, true},
                      SettleCase{"OutputRemoved", QByteArray(), Outcome::NotMade, QByteArray(), false, false}),
    [](const ::testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

// The state written after the append names it: no note is left to settle.
TEST(AppendNoteFile, IsDroppedOnceTheStateNamesTheAppendAndWhenTheRunEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CollectionSession session;
    RunStateFolder state(dir.path());
    const QString note = dir.filePath(QStringLiteral("append-note.json"));
    ASSERT_TRUE(state.noteAppend(dir.filePath(QStringLiteral("out.csv")), 0, "a\r\n", session, QStringLiteral("http://a/")));
    ASSERT_TRUE(QFile::exists(note));
    ASSERT_TRUE(state.write(session, QStringLiteral("http://a/")));
    EXPECT_FALSE(QFile::exists(note));

    ASSERT_TRUE(state.noteAppend(dir.filePath(QStringLiteral("out.csv")), 0, "a\r\n", session, QStringLiteral("http://a/")));
    state.clear();
    EXPECT_FALSE(QFile::exists(note));
}

// A note that cannot be read is neither guessed at nor thrown away: the start fails, naming it.
TEST(AppendNoteFile, ThatCannotBeReadFailsNamingItAndIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString note = dir.filePath(QStringLiteral("append-note.json"));
    writeFile(note, "{\"output\":");
    RunStateFolder state(dir.path());
    const Result<RunStateFolder::SettledAppend, QString> settled = state.settleInterruptedAppend();
    ASSERT_FALSE(settled);
    EXPECT_TRUE(settled.error().contains(QDir::toNativeSeparators(note))) << settled.error().toStdString();
    EXPECT_TRUE(QFile::exists(note));
}

}  // namespace
}  // namespace vintrel
