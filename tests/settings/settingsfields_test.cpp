#include "settings/settingsfields.h"

#include "qstringprinter.h"

#include <gtest/gtest.h>

namespace vintrel {
namespace {

// A line is read over settings that differ from the defaults, so that a field that keeps its
// setting is told apart from one that resets it.
CollectionSettings settingsReadOver()
{
    CollectionSettings s;
    s.monitorMode = true;
    s.road = PageTurnRoad::ByPageNumber;
    setCheckValue(s, kFormatBox, CheckValue::Greyed);
    s.delayMs = 250;
    s.outputPath = QStringLiteral("/d/a.csv");
    s.linkMode = true;
    s.escapeFormulas = true;
    return s;
}

struct FieldsCase {
    const char* name;
    SavedFile file;
    const char* line;     // fields joined by ","
    const char* written;  // nullptr: the line itself
};

// Each field of the table read and written back: the field's own text when its setting can
// take it, the setting read over when it cannot; a field is read only where it belongs.
TEST(SettingsFields, EachFieldWritesBackWhatItRead)
{
    const FieldsCase cases[] = {
        {"every field of history.ini", SavedFile::Regular, "P,1,True,k,False,7,9,1,2500,/d/b.TXT", nullptr},
        {"greyed boxes, no road", SavedFile::Regular, "P,2,False,k,False,7,9,2,10,/d/b.CSV", nullptr},
        {"the page-number road and the output choices", SavedFile::Regular,
         "P,0,False,k,True,7,9,0,10,/d/b.CSV,,,,,,,utf-8,1", nullptr},
        {"a run with every field", SavedFile::Recovery,
         "P,0,True,k,False,7,9,0,10,f,2,typed,*p*,2,http://h/a,00ff,utf-8,0,1.fedcba9876543210", nullptr},
        {"a run with nothing selected and no page appended", SavedFile::Recovery,
         "P,0,True,k,False,7,9,0,10,f,-1,,,0,,", nullptr},
        {"values no setting takes leave it", SavedFile::Regular, "P,3,True,k,False,7,9,-1,40000,f",
         "P,1,True,k,False,7,9,2,250,f"},
        {"a short line: the format box's change reaches the path", SavedFile::Regular, "P,0,False,k,False,7,9,1",
         "P,0,False,k,False,7,9,1,250,/d/a.TXT"},
        {"an unknown encoding and column are the defaults, not written", SavedFile::Regular,
         "P,0,True,k,False,7,9,0,10,f,,,,,,,utf-16,2", "P,0,True,k,False,7,9,0,10,f"},
        {"a run's fields in history.ini are no run", SavedFile::Regular, "P,0,True,k,False,7,9,0,10,f,2,typed,*p*,0,a,d",
         "P,0,True,k,False,7,9,0,10,f"},
        {"a run: no line number, a box value out of range", SavedFile::Recovery, "P,0,True,k,False,7,9,0,10,f,x,t,p,7",
         "P,0,True,k,False,7,9,0,10,f,-1,t,p,1,,"},
        {"a page's address without its digest is no page", SavedFile::Recovery, "P,0,True,k,False,7,9,0,10,f,1,t,p,1,http://h/a",
         "P,0,True,k,False,7,9,0,10,f,1,t,p,1,,"},
        {"every later field, the formula escape refused last", SavedFile::Regular,
         "P,0,True,k,False,7,9,0,10,f,,,,,,,utf-8,1,,1,2.3,1,1.5,0", nullptr},
        {"the formula escape alone", SavedFile::Regular, "P,0,True,k,False,7,9,0,10,f,,,,,,,,,,,,,,1", nullptr},
        {"the formula escape in a run's line", SavedFile::Recovery, "P,0,True,k,False,7,9,0,10,f,-1,,,0,,,,,,,,,,1", nullptr},
        {"an escape value no choice takes follows the encoding", SavedFile::Regular,
         "P,0,True,k,False,7,9,0,10,f,,,,,,,,,,,,,,yes", "P,0,True,k,False,7,9,0,10,f"},
    };
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString line = QString::fromUtf8(c.line);
        const SettingsLine read = readSettingsLine(line.split(u','), c.file, settingsReadOver());
        EXPECT_EQ(settingsLineFields(read).join(u','), c.written ? QString::fromUtf8(c.written) : line);
    }
}

// The formula escape comes after every field an older version reads, and changes none of them:
// such a version reads the new line as the line without it (a choice to follow the encoding).
TEST(SettingsFields, AnOlderVersionReadsTheFieldsBeforeTheFormulaEscapeAsTheyWere)
{
    const QString line = QStringLiteral("P,0,True,k,False,7,9,0,10,f,,,,,,,utf-8,1,,1,2.3,1,1.5,1");
    const QStringList fields = line.split(u',');
    ASSERT_EQ(fields.size(), kWithEscapeFormulasCount);
    SettingsLine read = readSettingsLine(fields, SavedFile::Regular);
    EXPECT_EQ(read.settings.escapeFormulas, std::optional(true));
    const SettingsLine older = readSettingsLine(fields.mid(0, kEscapeFormulasField), SavedFile::Regular);
    EXPECT_EQ(older.settings.escapeFormulas, std::nullopt);
    read.settings.escapeFormulas.reset();
    EXPECT_EQ(read, older);
}

}  // namespace
}  // namespace vintrel
