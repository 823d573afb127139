// The index of the records an output file holds, as appends with only new records use it: read
// back from the file as it was written (source column, articles, both encodings), made again
// when the file no longer matches it.
#include "capture/outputfile.h"
#include "capture/seenrecords.h"
#include "filebytes.h"
#include "qstringprinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

struct Appender {
    QString path;
    IdentityRule rule;
    QString source = QStringLiteral("http://example.com/list?page=1");

    // An append with only new records through a fresh index, as a run started anew makes it.
    SeenRecords::Split append(const QString& text, FileEncoding encoding = FileEncoding::Gb18030)
    {
        SeenRecords seen(path, rule);
        OnlyNewRecords onlyNew{seen,
                               [this](const QString& newText) {
                                   return rule.sourceColumn ? withSourceAddress(newText, source, rule.article) : newText;
                               },
                               {}};
        const Result<FileEncoding, QString> written = appendLineToFile(path, text, encoding, {}, &onlyNew);
        EXPECT_TRUE(written) << (written ? std::string() : written.error().toStdString());
        return onlyNew.split;
    }
};

struct ReadBackRow {
    const char* name;
    bool article;
    bool sourceColumn;
    const char* source;
    FileEncoding encoding;
};

class ReadBack : public ::testing::TestWithParam<ReadBackRow> {};

INSTANTIATE_TEST_SUITE_P(
    Files, ReadBack,
    ::testing::Values(ReadBackRow{"Records", false, false, "http://a/", FileEncoding::Gb18030},
                      ReadBackRow{"RecordsUtf8", false, false, "http://a/", FileEncoding::Utf8},
                      ReadBackRow{"SourceColumn", false, true, "http://a/list?p=1", FileEncoding::Gb18030},
                      ReadBackRow{"SourceColumnQuoted", false, true, "http://a/list?p=1,2&q=\"x\"", FileEncoding::Utf8},
                      ReadBackRow{"Article", true, false, "http://a/", FileEncoding::Gb18030},
                      ReadBackRow{"ArticleWithSource", true, true, "http://a/?id=3", FileEncoding::Utf8}),
    [](const auto& info) { return std::string(info.param.name); });

// Records appended while the index was lost (deleted, or a kill before its block) are read
// back from the file itself: appended again, none of them is new, and the file is unchanged.
TEST_P(ReadBack, RecordsInTheFileAreKnownWithoutTheirIndex)
{
    QTemporaryDir folder;
    Appender appender{folder.filePath(QStringLiteral("out.csv")), {RecordKey{}, GetParam().article, GetParam().sourceColumn},
                      QString::fromUtf8(GetParam().source)};
    const QString text = GetParam().article ? QStringLiteral("标题：一则通知\r\n    正文第一段\r\n    第二段")
                                            : QStringLiteral("张三,男,本科\r\n李四,女,硕士");
    EXPECT_EQ(appender.append(text, GetParam().encoding).fresh, GetParam().article ? 1 : 2);
    ASSERT_TRUE(QFile::remove(SeenRecords::pathFor(appender.path)));
    const QByteArray file = readFile(appender.path);

    const SeenRecords::Split again = appender.append(text, GetParam().encoding);
    EXPECT_EQ(again.fresh, 0);
    EXPECT_EQ(again.known, GetParam().article ? 1 : 2);
    EXPECT_EQ(readFile(appender.path), file);
}

// A record known already, or twice in one page, is written once; a page without records keeps
// its empty line.
TEST(SeenRecords, WritesEachRecordOnceAndAnEmptyPageAsBefore)
{
    QTemporaryDir folder;
    Appender appender{folder.filePath(QStringLiteral("out.csv")), {}};
    appender.append(QStringLiteral("a,1\r\nb,2\r\na,1"));
    appender.append(QString());
    const SeenRecords::Split split = appender.append(QStringLiteral("c,3\r\nb,2"));
    EXPECT_EQ(split.fresh, 1);
    EXPECT_EQ(split.known, 1);
    EXPECT_EQ(readFile(appender.path), gb18030(QStringLiteral("a,1\r\nb,2\r\n\r\nc,3\r\n")));
}

// The user cut the file back: the index said more than the file holds, and is made again from
// the file, so a record taken out of the file is new again.
TEST(SeenRecords, AFileCutBackIsIndexedAgain)
{
    QTemporaryDir folder;
    Appender appender{folder.filePath(QStringLiteral("out.csv")), {}};
    appender.append(QStringLiteral("a,1"));
    appender.append(QStringLiteral("b,2"));
    writeFile(appender.path, gb18030(QStringLiteral("a,1\r\n")));
    EXPECT_EQ(appender.append(QStringLiteral("a,1\r\nb,2")).fresh, 1);
    EXPECT_EQ(readFile(appender.path), gb18030(QStringLiteral("a,1\r\nb,2\r\n")));
}

// A kill may cut the index anywhere while a block is written, the first one with the file's
// head included: cut at any byte, it is read as far as it goes and the output fills in the rest.
TEST(SeenRecords, AnIndexCutAtAnyByteIsNoDamage)
{
    QTemporaryDir folder;
    Appender first{folder.filePath(QStringLiteral("first.csv")), {}};
    first.append(QStringLiteral("a,1\r\nb,2"));
    first.append(QStringLiteral("c,3"));
    const QByteArray output = readFile(first.path);
    const QByteArray index = readFile(SeenRecords::pathFor(first.path));
    for (qsizetype cut = 0; cut <= index.size(); ++cut) {
        SCOPED_TRACE(cut);
        Appender again{folder.filePath(QStringLiteral("again%1.csv").arg(cut)), {}};
        writeFile(again.path, output);
        writeFile(SeenRecords::pathFor(again.path), index.first(cut));
        const SeenRecords::Split split = again.append(QStringLiteral("c,3\r\nd,4\r\na,1"));
        EXPECT_EQ(split.fresh, 1);
        EXPECT_EQ(readFile(again.path), output + gb18030(QStringLiteral("d,4\r\n")));
    }
}

TEST(RecordKey, ReadsPositionsAndRefusesTheRest)
{
    for (const char* good : {"", "1", "1,3", " 2 , 1 "})
        EXPECT_TRUE(RecordKey::parse(QString::fromUtf8(good))) << good;
    for (const char* bad : {"0", "-1", "1,,3", "x", "1;3"})
        EXPECT_FALSE(RecordKey::parse(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(identityOfRecord(u"ab,c,d", *RecordKey::parse(QStringLiteral("1,3"))),
              identityOfRecord(u"ab,x,d", *RecordKey::parse(QStringLiteral("1,3"))));
    EXPECT_NE(identityOfRecord(u"a,bc", *RecordKey::parse(QStringLiteral("1,2"))),
              identityOfRecord(u"ab,c", *RecordKey::parse(QStringLiteral("1,2"))));
    // a key that names the record's last value
    EXPECT_NE(identityOfRecord(u"a,b", *RecordKey::parse(QStringLiteral("2"))),
              identityOfRecord(u"a,c", *RecordKey::parse(QStringLiteral("2"))));
}

}  // namespace
}  // namespace vintrel
