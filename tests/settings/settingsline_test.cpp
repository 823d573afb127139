#include "settings/settingsline.h"

#include <gtest/gtest.h>

namespace vintrel {
namespace {

struct RoundTrip {
    const char* name;
    QStringList fields;
    QString line;
};

// Fields that need no quotes give the plain comma-joined line; the others are quoted, and
// every line reads back into the very fields it was written from.
TEST(SettingsLine, WritesQuotesOnlyWhereNeededAndReadsBack)
{
    const RoundTrip cases[] = {
        {"plain", {"about:blank", "0", "True", "下一页", "False", "1", "100", "0", "10", "/d/新建记录.csv"},
         "about:blank,0,True,下一页,False,1,100,0,10,/d/新建记录.csv"},
        {"quote inside a field stays plain", {"a\"b", "c\""}, "a\"b,c\""},
        {"empty fields", {"", "x", ""}, ",x,"},
        {"one empty field", {""}, "\"\""},
        {"comma", {"http://h/?a=1,2", "k"}, "\"http://h/?a=1,2\",k"},
        {"leading quote", {"\"下一页\"", "x"}, "\"\"\"下一页\"\"\",x"},
        {"lone quote", {"\""}, "\"\"\"\""},
        {"comma and quotes", {"a,\"b\",c"}, "\"a,\"\"b\"\",c\""},
        {"line breaks", {"a\r\nb", "c\nd", "e\r"}, "\"a\r\nb\",\"c\nd\",\"e\r\""},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joinSettingsFields(c.fields), c.line);
        const QString text = c.line + QStringLiteral("\r\nnext line\r\n");
        qsizetype end = -1;
        EXPECT_EQ(splitSettingsLine(text, &end), c.fields);
        EXPECT_EQ(text.mid(end), QStringLiteral("next line\r\n"));
    }
}

struct Split {
    const char* name;
    QString text;
    QStringList fields;
    QString rest;
};

// Lines written without quotes (older files) read exactly as a plain split at ",", also when a
// field happens to begin with a quote that does not close the field.
TEST(SettingsLine, ReadsUnquotedLinesAsPlainSplit)
{
    const Split cases[] = {
        {"empty text", "", {}, ""},
        {"empty line", "\r\nA\r\n", {}, "A\r\n"},
        {"no line end", "a,b", {"a", "b"}, ""},
        {"lone LF", "a,b\nA", {"a", "b"}, "A"},
        {"lone CR", "a,b\rA", {"a", "b"}, "A"},
        {"CR LF counts once", "a\r\n\r\nA", {"a"}, "\r\nA"},
        {"trailing comma", "a,\r\n", {"a", ""}, ""},
        {"unclosed quote", "a,\"kw,b\r\nA\r\n", {"a", "\"kw", "b"}, "A\r\n"},
        {"text after closing quote", "\"a\"b,c", {"\"a\"b", "c"}, ""},
        {"blanks around fields kept", " a , b ", {" a ", " b "}, ""},
        {"more than ten fields", "1,2,3,4,5,6,7,8,9,10,11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, ""},
    };
    for (const Split& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype end = -1;
        EXPECT_EQ(splitSettingsLine(c.text, &end), c.fields);
        EXPECT_EQ(c.text.mid(end), c.rest);
    }
}

}  // namespace
}  // namespace vintrel
