// The index of an output's records when the output or the index changed behind a run's back:
// made again from an article file, after an edit that keeps or grows the file, by another run
// with another key or at the same time; and a key that names no column of the records.
#include "capture/outputfile.h"
#include "capture/seenrecords.h"
#include "filebytes.h"
#include "qstringprinter.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

// One run's appends with only new records: its index lives as long as the run, as in a process.
struct OnlyNewRun {
    QString path;
    IdentityRule rule;
    SeenRecords seen{path, rule};
    QString source = QStringLiteral("http://example.com/a?id=1");

    SeenRecords::Split append(const QString& text)
    {
        OnlyNewRecords onlyNew{seen,
                               [this](const QString& newText) {
                                   return rule.sourceColumn ? withSourceAddress(newText, source, rule.article) : newText;
                               },
                               {}};
        const Result<FileEncoding, QString> written = appendLineToFile(path, text, FileEncoding::Gb18030, {}, &onlyNew);
        EXPECT_TRUE(written) << (written ? std::string() : written.error().toStdString());
        return onlyNew.split;
    }
};

// Articles as the record pass gives them: a first line, later lines indented; one that begins
// with an empty value, one whose first line begins with blanks, one that ends in a blank line.
const QStringList kArticles = {
    QStringLiteral("标题：一则通知\r\n    正文第一段\r\n    第二段"),
    QStringLiteral("\r\n    第一个值是空的"),
    QStringLiteral("    以空格开头的标题\r\n    正文"),
    QStringLiteral("最后一篇\r\n    "),
};

class ArticleIndex : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(SourceLine, ArticleIndex, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithSource" : "WithoutSource"; });

// An index made again from an article file (deleted, as the damaged-index message asks) knows
// each article of it, not the file as one: none is appended twice, a new one is.
TEST_P(ArticleIndex, MadeAgainFromTheFileKnowsEachArticle)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.txt"));
    const IdentityRule rule{RecordKey{}, true, GetParam()};
    {
        OnlyNewRun first{path, rule};
        for (const QString& article : kArticles)
            EXPECT_EQ(first.append(article).fresh, 1) << article.toStdString();
    }
    const QByteArray written = readFile(path);
    ASSERT_TRUE(QFile::remove(SeenRecords::pathFor(path, rule)));

    OnlyNewRun again{path, rule};
    for (const QString& article : kArticles)
        EXPECT_EQ(again.append(article).known, 1) << article.toStdString();
    EXPECT_EQ(readFile(path), written);
    EXPECT_EQ(again.append(QStringLiteral("新的一篇\r\n    正文")).fresh, 1);
    EXPECT_EQ(again.append(QStringLiteral("新的一篇\r\n    正文")).known, 1);
}

// Articles appended by a run without only new records (or whose blocks a kill prevented) are
// caught up one by one from the file's unindexed tail.
TEST(ArticleIndex, ATailOfSeveralArticlesIsReadAsThem)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.txt"));
    const IdentityRule rule{RecordKey{}, true, false};
    OnlyNewRun run{path, rule};
    run.append(QStringLiteral("第一篇"));
    for (const QString& article : kArticles)
        ASSERT_TRUE(appendLineToFile(path, articleAsWritten(article)));
    for (const QString& article : kArticles)
        EXPECT_EQ(run.append(article).known, 1) << article.toStdString();
}

// An editor saves the file a moment after the run's last append.
void editFile(const QString& path, const QByteArray& bytes)
{
    writeFile(path, bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(1), QFileDevice::FileModificationTime));
}

// The user edited the output while the run went on: a record replaced by one of the same size,
// or lines put in before the end (GB18030 characters, so that the old end falls inside one). The
// index no longer matches and is made again; a record the file no longer holds is new again,
// and no append fails on text cut in the middle of a character.
TEST(SeenIndexAfterAnEdit, IsMadeAgainWhenTheIndexedPartChanged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.csv"));
    OnlyNewRun run{path, {}};
    run.append(QStringLiteral("张三,男\r\n李四,女"));
    run.append(QStringLiteral("王五,男"));

    editFile(path, gb18030(QStringLiteral("张三,男\r\n赵六,女\r\n王五,男\r\n")));
    SeenRecords::Split split = run.append(QStringLiteral("李四,女\r\n赵六,女"));
    EXPECT_EQ(split.fresh, 1);
    EXPECT_EQ(split.known, 1);
    EXPECT_EQ(readFile(path), gb18030(QStringLiteral("张三,男\r\n赵六,女\r\n王五,男\r\n李四,女\r\n")));

    editFile(path, gb18030(QStringLiteral("甲,1\r\n张三,男\r\n赵六,女\r\n王五,男\r\n李四,女\r\n")));
    split = run.append(QStringLiteral("甲,1\r\n乙,2"));
    EXPECT_EQ(split.fresh, 1);
    EXPECT_EQ(readFile(path), gb18030(QStringLiteral("甲,1\r\n张三,男\r\n赵六,女\r\n王五,男\r\n李四,女\r\n乙,2\r\n")));
}

// Two runs on one output at the same time, with different keys or the same: neither takes the
// other's index for damaged, nor writes a record the output holds.
TEST(SeenIndexOfTwoRuns, KeepTheirOwnOrReadTheOtherOnesAnew)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.csv"));
    OnlyNewRun byName{path, {*RecordKey::parse(QStringLiteral("1")), false, false}};
    OnlyNewRun byPrice{path, {*RecordKey::parse(QStringLiteral("2")), false, false}};
    EXPECT_EQ(byName.append(QStringLiteral("a,1\r\nb,2")).fresh, 2);
    EXPECT_EQ(byPrice.append(QStringLiteral("c,1\r\nd,3")).fresh, 1);
    EXPECT_EQ(byName.append(QStringLiteral("d,9\r\ne,5")).fresh, 1);
    EXPECT_EQ(byPrice.append(QStringLiteral("f,5\r\ng,7")).fresh, 1);
    EXPECT_EQ(readFile(path), gb18030(QStringLiteral("a,1\r\nb,2\r\nd,3\r\ne,5\r\ng,7\r\n")));

    // The index deleted and made again by the other run, longer than this one had read it.
    OnlyNewRun one{path, {}};
    OnlyNewRun other{path, {}};
    one.append(QStringLiteral("h,8"));
    ASSERT_TRUE(QFile::remove(SeenRecords::pathFor(path)));
    for (const QString& record : {QStringLiteral("i,9"), QStringLiteral("j,10"), QStringLiteral("k,11")})
        other.append(record);
    const SeenRecords::Split split = one.append(QStringLiteral("k,11\r\nl,12"));
    EXPECT_EQ(split.fresh, 1);
    EXPECT_EQ(split.known, 1);
}

// A key counts the columns of a record line; one past them would give every record the same
// identity and keep only the first.
TEST(RecordKey, MustNameAColumnOfTheRecords)
{
    struct Row {
        QStringList fields;
        const char* key;
        bool fits;
    };
    const QStringList threeLabels = {QStringLiteral("编号："), QStringLiteral("名称："), QStringLiteral("价格：")};
    const QStringList closed = threeLabels + QStringList{QStringLiteral("1个↙")};
    const QStringList started = QStringList{QStringLiteral("列表→")} + threeLabels;
    for (const Row& row : {Row{threeLabels, "2", true}, Row{threeLabels, "3", false}, Row{threeLabels, "1,9", false},
                           Row{closed, "3", true}, Row{closed, "4", false}, Row{started, "2", true},
                           Row{started, "3", false}, Row{threeLabels, "", true}}) {
        const Result<void, QString> fits = checkKeyFits(*RecordKey::parse(QString::fromUtf8(row.key)), row.fields);
        EXPECT_EQ(bool(fits), row.fits) << row.fields.join(u' ').toStdString() << " key " << row.key;
    }
    EXPECT_EQ(checkKeyFits(*RecordKey::parse(QStringLiteral("9")), threeLabels).error(),
              QStringLiteral("记录的键中的第9列不存在：这个字段列表的记录只有2列"));
}

}  // namespace
}  // namespace vintrel
