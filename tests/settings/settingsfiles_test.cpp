#include "ui/settingsfiles.h"
#include "settings/appfolder.h"
#include "settings/runstatefolder.h"
#include "settings/savedsettings.h"
#include "session/collectionsession.h"
#include "filebytes.h"
#include "filesizelimit.h"
#include "qstringprinter.h"

#include "browser/browserhost.h"
#include "ui/maincontrols.h"
#include "ui/sessionbinding.h"
#include "ui/outputchoices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace vintrel {
namespace {

// The output path a fresh window starts with. Its last four characters are the extension that the
// format box's handler swaps: chop(4) on it leaves "/prog/新建记录", and the handler then adds ".TXT"
// or ".CSV".
const QString kDefaultPath = QStringLiteral("/prog/新建记录.csv");

// The controls that the settings touch, with their initial values, and recorders standing in
// for the window's handlers, wired as the window wires them: the two check boxes' click
// handlers to stateChanged, and the format box's handler changes the path's extension.
struct Window {
    // Declared first, so it exists before the controls below are created as its children. It is
    // also destroyed after every other member, and Qt's parent ownership then deletes those
    // children with it.
    QWidget root;
    QComboBox* combo = new QComboBox(&root);
    QCheckBox* check1 = new QCheckBox(&root);
    QRadioButton* option0 = new QRadioButton(&root);
    QRadioButton* option1 = new QRadioButton(&root);
    // The starting texts of the controls match the defaults in Restored, so a read that leaves a
    // control alone shows up as that default.
    QLineEdit* textNext = new QLineEdit(QStringLiteral("下一页"), &root);
    QLineEdit* page0 = new QLineEdit(QStringLiteral("1"), &root);
    QLineEdit* page1 = new QLineEdit(QStringLiteral("100"), &root);
    QCheckBox* checkType = new QCheckBox(&root);
    // The range is set to 10..32767 in the constructor. A saved delay outside that range, such as
    // 99999 or 5, is expected to leave the value at 10.
    QScrollBar* delay = new QScrollBar(Qt::Horizontal, &root);
    QLineEdit* textfile = new QLineEdit(kDefaultPath, &root);
    QListWidget* list = new QListWidget(&root);
    QCheckBox* check2 = new QCheckBox(&root);
    MainControls controls;
    WindowVariables variables;
    CollectionSession session;  // the run's memory: link pattern, page appended last
    // Count signal emissions, so a test can tell a box the reader set (one emission) from one it
    // left alone (none), and can check that reading never selects an address.
    int check1Clicks = 0;
    int checkTypeClicks = 0;
    int addressSelections = 0;

    // The recorders are connected before createOutputChoices and bindSettingsToWindow run. Any
    // change the reader makes through these controls therefore reaches them. Each control is also
    // placed in MainControls, where the code under test looks it up.
    Window()
    {
        combo->setEditable(true);
        option0->setChecked(true);
        // The range must be set before the value. A QScrollBar keeps its value inside its range,
        // so setting 10 first and the range afterwards would make no difference here, but a value
        // outside the default range would be clamped.
        delay->setRange(10, 32767);
        delay->setValue(10);
        controls.ComboUrl = combo;
        controls.Check1 = check1;
        controls.OptionNext = {option0, option1};
        controls.TextNext = textNext;
        controls.TextPage = {page0, page1};
        controls.CheckType = checkType;
        controls.HScroll1 = delay;
        controls.Textfile = textfile;
        controls.List1 = list;
        controls.Check2 = check2;
        QObject::connect(check1, &QCheckBox::stateChanged, [this] { ++check1Clicks; });
        // Copies the window's format-box handler. Any state other than Unchecked, greyed included,
        // gives ".TXT". The case "a saved path wins over the format box's extension change" shows
        // that the reader sets the path after this box, so the saved path replaces the one this
        // handler made.
        QObject::connect(checkType, &QCheckBox::stateChanged, [this](int state) {
            ++checkTypeClicks;
            QString path = textfile->text();
            path.chop(4);
            textfile->setText(path + (state != Qt::Unchecked ? QStringLiteral(".TXT") : QStringLiteral(".CSV")));
        });
        // Must stay at zero after every read: addresses are added to the box, but none is ever
        // selected.
        QObject::connect(combo, &QComboBox::currentIndexChanged, [this] { ++addressSelections; });
        // Creates the menuEncoding and menuSourceColumn actions. The output-choice tests trigger
        // these and read them back.
        createOutputChoices(controls);
        // As in the window: the controls' edits reach the session, which shutdown writes.
        bindSettingsToWindow(session, controls);
    }

    // With no browser attached, the history's first field is the blank page's address. That is why
    // the written files here begin with "about:blank".
    QString pageAddress() const
    {
        return controls.WebBrowser1 ? controls.WebBrowser1->locationUrl() : QString(kBlankPageAddress);
    }
    // Writes from the session's settings, not from the controls. Control edits reach the file only
    // through the binding made in the constructor. The default RecoveryFile::Remove removes
    // history.ini.recovery once the write succeeds.
    Result<void, QString> writeHistory(const QString& folder, RecoveryFile recovery = RecoveryFile::Remove) const
    {
        return writeHistoryFile(folder, session.settings(), pageAddress(), recovery);
    }
    // Only the session's address entries are written: neither the selection nor the typed text
    // goes into favorites.ini.
    Result<void, QString> writeFavorites(const QString& folder, RecoveryFile recovery = RecoveryFile::Remove) const
    {
        return writeFavoritesFile(folder, session.settings().addresses.entries, recovery);
    }

    // The box's items in order. The history's address comes first, and the favorites follow it.
    QStringList addresses() const
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    QStringList fields() const
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
};

// Swaps each listed UTF-8 text for fixed bytes so that the files are written as the reader
// expects. Any text not listed passes through unchanged, so a new non-ASCII text in a test must be
// added here or it stays UTF-8.
QByteArray gb(const char* utf8)
{
    // The few Chinese texts of these tests, as GB18030 (GBK) bytes.
    QByteArray bytes(utf8);
    bytes.replace("下一页", QByteArray::fromHex("cfc2d2bbd2b3"));
    bytes.replace("姓名：", QByteArray::fromHex("d0d5c3fba3ba"));
    bytes.replace("性别：", QByteArray::fromHex("d0d4b1f0a3ba"));
    bytes.replace("新建记录", QByteArray::fromHex("d0c2bda8bcc7c2bc"));
    return bytes;
}

// Each test gets its own temporary folder. folder() adds the slash that file names are appended
// to. The readers are also called on paths without that slash, so both forms are accepted.
class SettingsFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + u'/'; }
    QString history() const { return folder() + QStringLiteral("history.ini"); }
    QString favorites() const { return folder() + QStringLiteral("favorites.ini"); }
};

// What the controls hold after reading; unnamed members keep the initial values.
struct Restored {
    // Addresses and fields default to empty, because a fresh window holds none. The two click
    // counts default to zero, which is correct for any case that leaves both boxes unchecked.
    QStringList addresses;
    Qt::CheckState check1 = Qt::Unchecked;
    bool option0 = true;
    bool option1 = false;
    QString textNext = QStringLiteral("下一页");
    QString page0 = QStringLiteral("1");
    QString page1 = QStringLiteral("100");
    Qt::CheckState checkType = Qt::Unchecked;
    int delay = 10;
    QString textfile = kDefaultPath;
    QStringList fields;
    int check1Clicks = 0;
    int checkTypeClicks = 0;
};

struct ReadCase {
    const char* name;
    QByteArray file;
    Restored restored;
};

TEST_F(SettingsFiles, ReadsHistoryIntoTheControls)
{
    const ReadCase cases[] = {
        {"saved defaults with two fields",
         gb("about:blank,0,True,下一页,False,1,100,0,10,/d/新建记录.csv\r\n姓名：\r\n性别：\r\n\r\n"),
         {.addresses = {"about:blank"}, .textfile = "/d/新建记录.csv", .fields = {"姓名：", "性别："}}},
        {"every setting changed",
         gb("http://h/p?id=3,1,False,next,True,7,9,1,250,/d/out.TXT\r\n"),
         {.addresses = {"http://h/p?id=3"}, .check1 = Qt::Checked, .option0 = false, .option1 = true,
          .textNext = "next", .page0 = "7", .page1 = "9", .checkType = Qt::Checked, .delay = 250,
          .textfile = "/d/out.TXT", .check1Clicks = 1, .checkTypeClicks = 1}},
        {"a saved path wins over the format box's extension change",
         gb("P,0,True,k,False,1,100,1,10,/d/a.csv\r\n"),
         {.addresses = {"P"}, .textNext = "k", .checkType = Qt::Checked, .textfile = "/d/a.csv",
          .checkTypeClicks = 1}},
        {"option fields compare case-sensitively",
         gb("P,0,true,k,False,1,100,0,10,f\r\n"),
         {.addresses = {"P"}, .option0 = false, .textNext = "k", .textfile = "f"}},
        {"greyed check boxes",
         gb("P,2,True,k,False,1,100,2,10,f\r\n"),
         {.addresses = {"P"}, .check1 = Qt::PartiallyChecked, .textNext = "k",
          .checkType = Qt::PartiallyChecked, .textfile = "f", .check1Clicks = 1, .checkTypeClicks = 1}},
        {"numbers: leading blanks, trailing text, halves to even",
         gb("P, 1abc,True,k,False,1,100,0.5,250.5,f\r\n"),
         {.addresses = {"P"}, .check1 = Qt::Checked, .textNext = "k", .delay = 250, .textfile = "f",
          .check1Clicks = 1}},
        {"numbers: blanks and tabs anywhere in them are ignored",
         gb("P,\t1 ,True,k,False,1,100,0,1 0\t00,f\r\n"),
         {.addresses = {"P"}, .check1 = Qt::Checked, .textNext = "k", .delay = 1000, .textfile = "f",
          .check1Clicks = 1}},
        {"values the controls do not take leave them",
         gb("P,3,True,k,False,1,100,-1,5,f\r\n"),
         {.addresses = {"P"}, .textNext = "k", .textfile = "f"}},
        {"delay beyond 16 bits",
         gb("P,1.5,True,k,False,1,100,x,99999,f\r\n"),
         {.addresses = {"P"}, .check1 = Qt::PartiallyChecked, .textNext = "k", .textfile = "f",
          .check1Clicks = 1}},
        {"short line sets what it has",
         gb("P,1,False\r\nA\r\n"),
         {.addresses = {"P"}, .check1 = Qt::Checked, .option0 = false, .fields = {"A"}, .check1Clicks = 1}},
        {"empty settings line",
         gb("\r\nA\r\n"),
         {.fields = {"A"}}},
        {"empty file", QByteArray(), {}},
        {"blank lines dropped, blanks around an entry kept",
         gb("P\r\n  姓名：  \r\n   \r\n\r\n\t\r\n性别："),
         {.addresses = {"P"}, .fields = {"  姓名：  ", "\t", "性别："}}},
        {"LF and CR line ends",
         gb("P,1\nA\rB\n\rC\r\n"),
         {.addresses = {"P"}, .check1 = Qt::Checked, .fields = {"A", "B", "C"}, .check1Clicks = 1}},
        {"quoted fields keep their commas",
         gb("\"http://h/?a=1,2\",0,True,\"下一页,姓名：\",False,1,100,0,10,\"/d/a,b.csv\"\r\n"),
         {.addresses = {"http://h/?a=1,2"}, .textNext = "下一页,姓名：", .textfile = "/d/a,b.csv"}},
        {"an older line with a comma shifts its fields as it always did",
         gb("http://h/?a=1,2,0,True,k,False,1,100,0,10,f\r\n"),
         {.addresses = {"http://h/?a=1"}, .check1 = Qt::PartiallyChecked, .option0 = false,
          .textNext = "True", .page0 = "False", .page1 = "1", .textfile = "10", .check1Clicks = 1}},
    };
    // A fresh Window for each case, so the counters start at zero and no earlier case's controls
    // leak into it. The history file is overwritten each time.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(history(), c.file);
        Window w;
        // The session is read into, and the controls change through the binding. The window's
        // controls are never passed to the reader directly.
        ASSERT_TRUE(readHistoryFile(folder(), w.session).ok());
        const Restored& r = c.restored;
        EXPECT_EQ(w.addresses(), r.addresses);
        // The addresses are added with no current item: no index, no edit text and no
        // currentIndexChanged emission.
        EXPECT_EQ(w.combo->currentIndex(), -1);
        EXPECT_EQ(w.combo->currentText(), QString());
        EXPECT_EQ(w.addressSelections, 0);
        EXPECT_EQ(w.check1->checkState(), r.check1);
        EXPECT_EQ(w.option0->isChecked(), r.option0);
        EXPECT_EQ(w.option1->isChecked(), r.option1);
        EXPECT_EQ(w.textNext->text(), r.textNext);
        EXPECT_EQ(w.page0->text(), r.page0);
        EXPECT_EQ(w.page1->text(), r.page1);
        EXPECT_EQ(w.checkType->checkState(), r.checkType);
        EXPECT_EQ(w.delay->value(), r.delay);
        EXPECT_EQ(w.textfile->text(), r.textfile);
        EXPECT_EQ(w.fields(), r.fields);
        // A box that was read from unchecked into checked or greyed emits stateChanged exactly
        // once. A value the box does not take, such as 3, leaves it unchecked with no emission.
        EXPECT_EQ(w.check1Clicks, r.check1Clicks);
        EXPECT_EQ(w.checkTypeClicks, r.checkTypeClicks);
    }
}

// Both cases leave the window untouched. Only the reported result differs: a missing file is no
// failure, while an undecodable one is.
TEST_F(SettingsFiles, MissingOrUndecodableFilesChangeNothing)
{
    // The 0xff byte in the second line makes the file undecodable as GB18030, so the whole file is
    // rejected and even its readable first line is not applied.
    const QByteArray notGb18030("P,1,False\r\nA\xff\r\n");
    // A null pointer stands for the file being absent. The favorites file is absent in both
    // passes.
    for (const QByteArray* history : {static_cast<const QByteArray*>(nullptr), &notGb18030}) {
        QFile::remove(this->history());
        if (history)
            writeFile(this->history(), *history);
        Window w;
        EXPECT_EQ(readHistoryFile(folder(), w.session).ok(), history == nullptr);
        EXPECT_TRUE(readFavoritesFile(folder(), w.session).ok());
        EXPECT_TRUE(w.addresses().isEmpty());
        EXPECT_TRUE(w.fields().isEmpty());
        EXPECT_EQ(w.check1->checkState(), Qt::Unchecked);
        EXPECT_TRUE(w.option0->isChecked());
        EXPECT_EQ(w.check1Clicks, 0);
    }
    // After the loop the second pass's file is still on disk, unchanged by the failed read.
    EXPECT_EQ(readFile(history()), notGb18030) << "reading never changes the file";
}

// The shutdown rewrite would replace an undecodable file with the controls' state: its bytes
// are kept beside it first, and a second bad start keeps a second copy.
TEST_F(SettingsFiles, UndecodableFileIsKeptBesideItBeforeItIsRewritten)
{
    const QByteArray notGb18030("P,1,False\r\nA\xff\r\n");
    writeFile(history(), notGb18030);
    // Two starts over the same bad file. The first copy takes the name ".unreadable", so the
    // second goes to ".unreadable.2" instead of overwriting it.
    for (int start = 0; start < 2; ++start) {
        Window w;
        EXPECT_FALSE(readHistoryFile(folder(), w.session).ok());
    }
    EXPECT_EQ(readFile(history() + QStringLiteral(".unreadable")), notGb18030);
    EXPECT_EQ(readFile(history() + QStringLiteral(".unreadable.2")), notGb18030);
    Window w;
    // A later shutdown write replaces history.ini but leaves the copy alone.
    ASSERT_TRUE(w.writeHistory(folder()).ok());
    EXPECT_EQ(readFile(history() + QStringLiteral(".unreadable")), notGb18030);
}

// A file that is there but cannot be taken is told, naming it. Shutdown may rewrite it only
// when a copy holds its bytes: not when it cannot be opened (a folder in its place stops root
// as well), nor when it cannot be decoded and the copy fails (the file size limit).
TEST_F(SettingsFiles, AFileThatCannotBeTakenIsToldAndKeptWhenNoCopyHoldsIt)
{
    // Longer than 16 bytes, so under FileSizeLimit(16) the copy to ".unreadable" cannot be
    // written.
    const QByteArray notGb18030("P,1,False,a field long enough to pass the limit\r\nA\xff\r\n");
    enum class Cause { Undecodable, UndecodableNoCopy, Folder };
    struct Case {
        const char* name;
        Cause cause;
        // Whether the failure tells shutdown to leave the file as it is. It is true in every case
        // where no copy holds the file's bytes.
        bool keepFile;
        const char* says;
    };
    const Case cases[] = {
        {"undecodable, copied", Cause::Undecodable, false, "已另存为"},
        {"undecodable, no copy", Cause::UndecodableNoCopy, true, "程序退出时不会改写这个文件"},
        {"folder in its place", Cause::Folder, true, "程序退出时不会改写这个文件"},
    };
    // Each cause is tried for both file names, each in a fresh folder, so one case's copies cannot
    // take another case's copy names.
    for (const Case& c : cases) {
        for (const QString& name : {QStringLiteral("history.ini"), QStringLiteral("favorites.ini")}) {
            SCOPED_TRACE(std::string(c.name) + " " + name.toStdString());
            QTemporaryDir fresh;
            const QString path = fresh.path() + u'/' + name;
            // A folder with the file's name cannot be opened as a file, even by root.
            if (c.cause == Cause::Folder)
                ASSERT_TRUE(QDir(fresh.path()).mkdir(name));
            else
                writeFile(path, notGb18030);
            Window w;
            std::optional<SettingsReadFailure> failure;
            const auto read = [&] {
                const Result<void, SettingsReadFailure> r = name == QStringLiteral("history.ini")
                                                                ? readHistoryFile(fresh.path(), w.session)
                                                                : readFavoritesFile(fresh.path(), w.session);
                if (!r)
                    failure = r.error();
            };
            // The limit is in force only while this case reads, and it ends when the block closes.
            // The lambda stores the failure so that it can be checked after the limit has gone.
            if (c.cause == Cause::UndecodableNoCopy) {
                const FileSizeLimit limit(16);
                ASSERT_TRUE(limit.active());
                read();
            } else {
                read();
            }
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->keepFile, c.keepFile);
            // The message names the full path between the corner quotation marks.
            EXPECT_TRUE(failure->message.contains(QStringLiteral("“") + path + QStringLiteral("”")))
                << qPrintable(failure->message);
            EXPECT_TRUE(failure->message.contains(QString::fromUtf8(c.says))) << qPrintable(failure->message);
            EXPECT_TRUE(w.addresses().isEmpty());
            EXPECT_TRUE(w.fields().isEmpty());
            EXPECT_EQ(w.check1Clicks, 0);
            if (c.cause == Cause::Folder)
                EXPECT_TRUE(QFileInfo(path).isDir());
            else
                EXPECT_EQ(readFile(path), notGb18030);
            // A copy exists only in the Undecodable case. In the other cases readFile is compared
            // with its "<missing>" result.
            EXPECT_EQ(readFile(path + QStringLiteral(".unreadable")),
                      c.cause == Cause::Undecodable ? notGb18030 : QByteArray("<missing>"));
            // Two entries mean the file and its copy; one entry means the file alone. No partly
            // written copy is left when the copy fails.
            EXPECT_EQ(QDir(fresh.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                      c.cause == Cause::Undecodable ? 2 : 1)
                << "no half-made copy left";
        }
    }
    // The fixture's own folder is empty here, so both reads find no file and succeed.
    Window w;
    EXPECT_TRUE(readHistoryFile(folder(), w.session).ok()) << "a missing file is no failure";
    EXPECT_TRUE(readFavoritesFile(folder(), w.session).ok());
}

// Favorites follow the history's address and the open browser windows (none here), blank
// lines dropped, other lines unchanged; nothing gets selected or typed into the address box.
TEST_F(SettingsFiles, ReadsFavoritesAfterTheHistoryAddress)
{
    writeFile(history(), "P0,0\r\n");
    // Holds blank lines, a line of spaces alone, an entry with spaces around it, a lone LF line
    // end, and an entry with a comma.
    writeFile(favorites(), gb("A\r\n\r\n  \r\n 下一页 \nB,C\r\n\r\n"));
    Window w;
    ASSERT_TRUE(readHistoryFile(folder(), w.session).ok());
    // Called between the two reads, as at start-up. With no browser windows open it adds nothing.
    addOpenBrowserWindows(w.controls);
    ASSERT_TRUE(readFavoritesFile(folder(), w.session).ok());
    // The history's address comes first. The line of spaces alone is dropped, " 下一页 " keeps its
    // spaces, and "B,C" stays one entry because favorites lines are not split at commas.
    EXPECT_EQ(w.addresses(), QStringList({"P0", "A", " 下一页 ", "B,C"}));
    EXPECT_EQ(w.combo->currentIndex(), -1);
    EXPECT_EQ(w.combo->currentText(), QString());
    EXPECT_EQ(w.addressSelections, 0);
}

TEST_F(SettingsFiles, WritesTheFilesByteForByte)
{
    Window w;
    // The write is expected to go straight from a fresh window, with no read before it.
    EXPECT_TRUE(w.writeHistory(folder()).ok());
    EXPECT_TRUE(w.writeFavorites(folder()).ok());
    EXPECT_EQ(readFile(history()), gb("about:blank,0,True,下一页,False,1,100,0,10,/prog/新建记录.csv\r\n\r\n"))
        << "an empty field list gives the settings line and one empty line";
    // An empty address list gives CR LF alone.
    EXPECT_EQ(readFile(favorites()), "\r\n") << "an empty address list gives CR LF alone";

    // Each entry is written followed by CR LF, and one more CR LF ends the list.
    w.list->addItems({"姓名：", "性别："});
    w.combo->addItems({"A", "下一页"});
    EXPECT_TRUE(w.writeHistory(folder()).ok());
    EXPECT_TRUE(w.writeFavorites(folder()).ok());
    EXPECT_EQ(readFile(history()),
              gb("about:blank,0,True,下一页,False,1,100,0,10,/prog/新建记录.csv\r\n姓名：\r\n性别：\r\n\r\n"));
    EXPECT_EQ(readFile(favorites()), gb("A\r\n下一页\r\n\r\n"));
}

// Every saved value comes back in a second window, commas, quotes and greyed boxes included.
TEST_F(SettingsFiles, WrittenSettingsReadBackUnchanged)
{
    // Values with commas, doubled quotes, surrounding spaces, greyed boxes and the top of the
    // delay range, none of which is a default.
    Window a;
    a.check1->setCheckState(Qt::PartiallyChecked);
    a.option1->setChecked(true);
    a.textNext->setText(QStringLiteral("下一页,>"));
    a.page0->setText(QStringLiteral("\"3\""));
    a.page1->setText(QStringLiteral(" 9 "));
    a.checkType->setChecked(true);
    a.delay->setValue(32767);
    a.textfile->setText(QStringLiteral("/d/a,\"b\".txt"));
    a.list->addItems({"  姓名：", "a,b", "\"q\""});
    a.combo->addItems({"http://h/?a=1,2", " B "});
    ASSERT_TRUE(a.writeHistory(folder()).ok());
    ASSERT_TRUE(a.writeFavorites(folder()).ok());
    // Only the first line up to its first CR is compared. A field with a comma or quote is quoted,
    // and its inner quotes are doubled, so "3" in quotes becomes """3""". " 9 " is written bare
    // with its spaces, greyed is 2, the checked box is 1, and the options are written False and
    // True.
    EXPECT_EQ(readFile(history()).left(readFile(history()).indexOf('\r')),
              gb("about:blank,2,False,\"下一页,>\",True,\"\"\"3\"\"\", 9 ,1,32767,\"/d/a,\"\"b\"\".txt\""));

    Window b;
    ASSERT_TRUE(readHistoryFile(folder(), b.session).ok());
    ASSERT_TRUE(readFavoritesFile(folder(), b.session).ok());
    // about:blank is the history's address, because no browser was attached; the favorites follow
    // it unchanged.
    EXPECT_EQ(b.addresses(), QStringList({"about:blank", "http://h/?a=1,2", " B "}));
    EXPECT_EQ(b.check1->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(b.option0->isChecked());
    EXPECT_TRUE(b.option1->isChecked());
    EXPECT_EQ(b.textNext->text(), a.textNext->text());
    EXPECT_EQ(b.page0->text(), a.page0->text());
    EXPECT_EQ(b.page1->text(), a.page1->text());
    EXPECT_EQ(b.checkType->checkState(), Qt::Checked);
    EXPECT_EQ(b.delay->value(), 32767);
    EXPECT_EQ(b.textfile->text(), a.textfile->text());
    EXPECT_EQ(b.fields(), a.fields());
}

// The output file's choices go at the end of the settings line, after the six fields of a
// recovery file's line, and only when one is not the default: a file that keeps the defaults
// is the one an older version writes, and one that does not is read by an older version as
// that one (it takes ten fields from a regular file's line). The window reads them back; so
// does the reader of a run without a window; a line without them means GB18030, no column.
TEST_F(SettingsFiles, OutputChoicesFollowTheRecoveryFieldsWhenNotTheDefaults)
{
    // The line a window with every default writes. It is compared byte for byte below.
    const QByteArray olderLine = gb("about:blank,0,True,下一页,False,1,100,0,10,/prog/新建记录.csv\r\n\r\n");
    Window a;
    ASSERT_TRUE(a.writeHistory(folder()).ok());
    EXPECT_EQ(readFile(history()), olderLine);

    // menuEncoding[1] gives "utf-8", and menuEncoding[0] stays the default, read back as GB18030.
    a.controls.menuEncoding[1]->trigger();
    a.controls.menuSourceColumn->trigger();
    ASSERT_TRUE(a.writeHistory(folder()).ok());
    const QByteArray written = readFile(history());
    // After the path come six empty fields, one for each recovery field, and then the encoding and
    // the column flag. The choices therefore sit at fixed places whether or not the line belongs
    // to a run.
    EXPECT_EQ(written, gb("about:blank,0,True,下一页,False,1,100,0,10,/prog/新建记录.csv,,,,,,,utf-8,1\r\n\r\n"));
    // Converts the GB18030 bytes to a QString, giving an empty string if they do not decode.
    const auto decoded = [](const QByteArray& bytes) {
        const auto utf8 = gb18030ToUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
        return utf8 ? QString::fromStdString(*utf8) : QString();
    };
    const SavedHistory saved = parseHistory(decoded(written));
    // The first kSettingsFieldCount fields of the new line equal the whole older line, so the
    // extra fields change nothing an older reader sees.
    EXPECT_EQ(saved.settings.mid(0, kSettingsFieldCount), parseHistory(decoded(olderLine)).settings)
        << "the ten fields an older version reads";
    // Reads the choices from the parsed line without any window. The empty field list and the
    // default path are passed in by the caller.
    const CollectionSettings withoutWindow = settingsFromSaved(saved, QStringList(), kDefaultPath);
    EXPECT_EQ(withoutWindow.encoding, FileEncoding::Utf8);
    EXPECT_TRUE(withoutWindow.sourceColumn);
    EXPECT_EQ(withoutWindow.outputPath, kDefaultPath);

    Window b;
    ASSERT_TRUE(readHistoryFile(folder(), b.session).ok());
    EXPECT_TRUE(b.controls.menuEncoding[1]->isChecked());
    EXPECT_FALSE(b.controls.menuEncoding[0]->isChecked());
    EXPECT_TRUE(b.controls.menuSourceColumn->isChecked());

    // The same window b reads the older line again. Its choices return to the defaults, so a line
    // without them resets them rather than keeping what b held.
    writeFile(history(), olderLine);
    ASSERT_TRUE(readHistoryFile(folder(), b.session).ok());
    EXPECT_TRUE(b.controls.menuEncoding[0]->isChecked());
    EXPECT_FALSE(b.controls.menuSourceColumn->isChecked());
    const CollectionSettings fromOlder = settingsFromSaved(parseHistory(decoded(olderLine)), QStringList(), kDefaultPath);
    EXPECT_EQ(fromOlder.encoding, FileEncoding::Gb18030);
    EXPECT_FALSE(fromOlder.sourceColumn);
}

// A recovery file's line holds them after its own fields, which an older version still reads.
TEST_F(SettingsFiles, RecoveryFilesKeepTheOutputChoices)
{
    CollectionSession run;
    run.editSettings([](CollectionSettings& s) {
        s.outputPath = kDefaultPath;
        s.encoding = FileEncoding::Utf8;
        s.sourceColumn = true;
    });
    RunStateFolder state(folder());
    // RunStateFolder writes only the recovery file.
    ASSERT_TRUE(state.write(run, QStringLiteral("about:blank")).ok());
    EXPECT_EQ(readFile(history() + QStringLiteral(".recovery")),
              gb("about:blank,0,True,下一页,False,1,100,0,10,/prog/新建记录.csv,-1,,,0,,,utf-8,1\r\n\r\n"));
    Window b;
    RecoveredRun recovered;
    // Passing a RecoveredRun lets the reader take history.ini.recovery, because no regular file is
    // there.
    ASSERT_TRUE(readHistoryFile(folder(), b.session, &recovered).ok());
    EXPECT_TRUE(recovered.position);
    EXPECT_TRUE(b.controls.menuEncoding[1]->isChecked());
    EXPECT_TRUE(b.controls.menuSourceColumn->isChecked());
}

// Stands in for the browser: only the address it shows matters here.
class FakeBrowser : public BrowserHost {
public:
    // Each request calls its callback at once with no result, and navigate only records the
    // address that locationUrl returns.
    explicit FakeBrowser(QString address) : m_address(std::move(address)) {}
    QWidget* widget() override { return nullptr; }
    void navigate(const QString& address) override { m_address = address; }
    void refresh() override {}
    QString locationUrl() const override { return m_address; }
    void requestPageText(std::function<void(std::optional<QString>)> done) override { done(std::nullopt); }
    void clickNextByKeyword(const QString&, std::function<void(KeywordClick)> done) override
    {
        done(KeywordClick::NoDocument);
    }
    void collectLinkHrefs(std::function<void(std::optional<QStringList>)> done) override { done(std::nullopt); }
    void requestChangeStamp(std::function<void(std::optional<QString>)> done) override { done(std::nullopt); }
    void requestDocumentActivity(std::function<void(std::optional<DocumentActivity>)> done) override { done(std::nullopt); }
    void requestRetryAfter(const QUrl&, std::function<void(std::optional<qint64>)> done) override { done(std::nullopt); }
    void scrollToEnd() override {}
    void filterPageContent(const ContentFilterOptions&, const QString&) override {}

private:
    QString m_address;
};

// The first field is the address the browser shows at shutdown, not the address box's text.
TEST_F(SettingsFiles, SavesTheBrowsersAddress)
{
    // The address has a comma, so the first field must be quoted.
    FakeBrowser browser(QStringLiteral("http://h/list?ids=1,2"));
    Window a;
    a.controls.WebBrowser1 = &browser;
    // The typed text differs from the browser's address, and it is not what gets saved.
    a.combo->setEditText(QStringLiteral("typed"));
    ASSERT_TRUE(a.writeHistory(folder()).ok());
    EXPECT_TRUE(readFile(history()).startsWith("\"http://h/list?ids=1,2\",0,True,"));

    Window b;
    ASSERT_TRUE(readHistoryFile(folder(), b.session).ok());
    EXPECT_EQ(b.addresses(), QStringList({"http://h/list?ids=1,2"}));
    // Only the address came from the browser; the path keeps its default.
    EXPECT_EQ(b.textfile->text(), kDefaultPath);
}

TEST_F(SettingsFiles, UnwritableFolderGivesAnErrorNamingTheFile)
{
    // A regular file used as a folder, so "plain-file/history.ini" cannot be created.
    const QString notAFolder = folder() + QStringLiteral("plain-file");
    writeFile(notAFolder, "x");
    Window w;
    const Result<void, QString> historyWritten = w.writeHistory(notAFolder);
    ASSERT_FALSE(historyWritten);
    EXPECT_TRUE(historyWritten.error().contains(notAFolder + QStringLiteral("/history.ini")))
        << qPrintable(historyWritten.error());
    // New files cannot be created in /proc, so the favorites write fails there too.
    const Result<void, QString> favoritesWritten = w.writeFavorites(QStringLiteral("/proc/"));
    ASSERT_FALSE(favoritesWritten);
    EXPECT_TRUE(favoritesWritten.error().contains(QStringLiteral("/proc/favorites.ini")));
    // The failed write leaves the regular file used as a folder as it was.
    EXPECT_EQ(readFile(notAFolder), "x");
}

// A write that fails part-way (here: the file size limit, which binds root too) leaves the
// old file whole.
TEST_F(SettingsFiles, FailedWriteKeepsTheOldFile)
{
    const QByteArray old = gb("P,0\r\n姓名：\r\n\r\n");
    writeFile(history(), old);
    writeFile(favorites(), "A\r\n\r\n");
    Window w;
    // Both lists get an entry long enough that the new files are larger than 16 bytes.
    w.list->addItem(QStringLiteral("a field long enough to pass the limit"));
    w.combo->addItem(QStringLiteral("an address long enough to pass the limit"));

    // Declared outside the block so that they can be checked after the limit ends.
    Result<void, QString> historyWritten;
    Result<void, QString> favoritesWritten;
    {
        const FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        historyWritten = w.writeHistory(folder());
        favoritesWritten = w.writeFavorites(folder());
    }

    ASSERT_FALSE(historyWritten);
    ASSERT_FALSE(favoritesWritten);
    EXPECT_TRUE(historyWritten.error().contains(history())) << qPrintable(historyWritten.error());
    EXPECT_TRUE(favoritesWritten.error().contains(favorites())) << qPrintable(favoritesWritten.error());
    EXPECT_EQ(readFile(history()), old);
    EXPECT_EQ(readFile(favorites()), "A\r\n\r\n");
    // Two files means history.ini and favorites.ini: nothing else was left behind in the folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

// An automatic run's state: the two files' formats, the settings line with the address box,
// the pattern, Check2 and the page appended last after the ten fields; read back in place of
// the regular files.
TEST_F(SettingsFiles, RecoveryFilesHoldTheRunAndAreReadInPlaceOfTheRegularOnes)
{
    // These controls are set but not written. The state is written from run below, which is built
    // by hand to hold what the binding would give.
    Window a;
    a.list->addItems({"姓名：", "性别："});
    a.combo->addItems({"A", "", "B,1", "C"});
    a.combo->setCurrentIndex(2);
    a.combo->setEditText(QStringLiteral("http://h/list_(*).htm"));
    a.page0->setText(QStringLiteral("7"));
    a.check2->setChecked(true);
    // What the window's binding gives the session from those controls.
    CollectionSession run;
    run.editSettings([&](CollectionSettings& s) {
        s.fields = {QStringLiteral("姓名："), QStringLiteral("性别：")};
        // The entries include an empty one, with entry 2 ("B,1") selected and a typed address
        // text.
        s.addresses = {{QStringLiteral("A"), QString(), QStringLiteral("B,1"), QStringLiteral("C")}, 2,
                       QStringLiteral("http://h/list_(*).htm")};
        s.firstPage = QStringLiteral("7");
        s.outputPath = kDefaultPath;
        s.linkMode = true;
    });
    run.setLinkPattern(QStringLiteral("*list_#.htm"));
    // The digest is bytes, so the expected line below appends it as raw bytes between the GB18030
    // parts.
    const QByteArray digest = AppendedPage::digestOf(QStringLiteral("张三,男\r\n"));
    run.setLastAppended(AppendedPage{QStringLiteral("http://h/list_6.htm?a=1,2"), digest, false, {}});
    RunStateFolder state(folder());
    ASSERT_TRUE(state.write(run, QStringLiteral("about:blank")).ok());
    // After the path: 2 for the selected entry, the typed text, the pattern, 1 for the link mode,
    // the quoted page address because it has a comma, and the digest.
    EXPECT_EQ(readFile(history() + QStringLiteral(".recovery")),
              gb("about:blank,0,True,下一页,False,7,100,0,10,/prog/新建记录.csv,2,http://h/list_(*).htm,*list_#.htm,1,"
                 "\"http://h/list_6.htm?a=1,2\",")
                  + digest + gb("\r\n姓名：\r\n性别：\r\n\r\n"));
    // The empty entry is kept as an empty line here, and is dropped only when read.
    EXPECT_EQ(readFile(favorites() + QStringLiteral(".recovery")), "A\r\n\r\nB,1\r\nC\r\n\r\n");
    EXPECT_FALSE(QFile::exists(history()));
    EXPECT_FALSE(QFile::exists(favorites()));

    // Older regular files lose to the recovery files.
    writeFile(history(), "OLD,0\r\n");
    writeFile(favorites(), "X\r\n");
    // Both regular files are dated a minute back, so the recovery files are the newer and win.
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-60);
    for (const QString& path : {history(), favorites()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    Window b;
    RecoveredRun recovered;
    ASSERT_TRUE(readHistoryFile(folder(), b.session, &recovered).ok());
    // Called between the two reads, as in TEST_F(SettingsFiles,
    // ReadsFavoritesAfterTheHistoryAddress).
    addOpenBrowserWindows(b.controls);
    ASSERT_TRUE(readFavoritesFile(folder(), b.session, &recovered).ok());
    EXPECT_EQ(b.addresses(), QStringList({"about:blank", "A", "B,1", "C"})) << "the blank entry is dropped";
    EXPECT_EQ(b.page0->text(), QStringLiteral("7"));
    EXPECT_EQ(b.fields(), QStringList({"姓名：", "性别："}));
    // The link mode read from the recovery line is expected to check Check2.
    EXPECT_TRUE(b.check2->isChecked());
    ASSERT_TRUE(recovered.restored());
    EXPECT_EQ(recovered.savedAt, QFileInfo(history() + QStringLiteral(".recovery")).lastModified());
    ASSERT_TRUE(recovered.position);
    // Worked out: the run selected entry 2 among A, "", B,1 and C. On reading, the empty entry is
    // dropped (one place back) and about:blank is put first (one place on), so B,1 is again at
    // index 2.
    EXPECT_EQ(recovered.position->selectedAddress, 2) << "B,1 stays selected, one place on for the history's address";
    EXPECT_EQ(recovered.position->addressText, QStringLiteral("http://h/list_(*).htm"));
    EXPECT_EQ(recovered.position->linkPattern, QStringLiteral("*list_#.htm"));
    ASSERT_TRUE(recovered.position->lastAppended);
    EXPECT_EQ(recovered.position->lastAppended->address, QStringLiteral("http://h/list_6.htm?a=1,2"));
    EXPECT_EQ(recovered.position->lastAppended->digest, digest);
    // The page was written with byInterruptedRun false, and it reads back as true.
    EXPECT_TRUE(recovered.position->lastAppended->byInterruptedRun);
    // The message puts the save time in year-month-day hour:minute:second form.
    EXPECT_EQ(recoveredRunMessage(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
              QStringLiteral("已恢复意外中断的自动采集状态（保存于2026-01-02 03:04:05），当前网页已采集过，请翻页后继续"));
}

// A grown page's tail goes after the output choices of a recovery line and comes back whole,
// whatever the choices; a tail that does not read whole is none (the page is then taken as new).
TEST(SettingsLineCodec, KeepsAGrownPagesTailAfterTheOutputChoices)
{
    SettingsLine line;
    line.run.emplace();
    // A grown page's tail is three numbers. The expected field shows them joined by dots, with the
    // last as 16 lowercase hex digits.
    line.run->lastAppended = AppendedPage{QStringLiteral("http://h/grow.htm?kind=a,b"), AppendedPage::digestOf(QStringLiteral("x")),
                                          true, {0, 1, 0xfedcba9876543210ULL}};
    // The tail's field place is the same whichever encoding is written before it.
    for (const FileEncoding encoding : {FileEncoding::Gb18030, FileEncoding::Utf8}) {
        line.settings.encoding = encoding;
        const QStringList fields = settingsLineFields(line);
        ASSERT_EQ(fields.size(), kWithGrownTailCount);
        EXPECT_EQ(fields[kGrownTailField], QStringLiteral("0.1.fedcba9876543210"));
        const SettingsLine read = readSettingsLine(fields, SavedFile::Recovery);
        ASSERT_TRUE(read.run);
        EXPECT_EQ(read.run->lastAppended, line.run->lastAppended);
        EXPECT_EQ(read.settings.encoding, encoding);
    }
    QStringList broken = settingsLineFields(line);
    // A field that does not read whole gives an empty tail. The page is still read with its
    // address and digest.
    broken[kGrownTailField] = QStringLiteral("12.zz");
    EXPECT_TRUE(readSettingsLine(broken, SavedFile::Recovery).run->lastAppended->grownTail.isEmpty());
    line.run->lastAppended->grownTail.clear();
    // With no tail the line ends after the output choices.
    EXPECT_EQ(settingsLineFields(line).size(), kWithOutputChoicesCount) << "no tail, no field";
}

// Which file start-up reads: a recovery file only when it was written after its regular file
// (or there is none) and can be decoded; the saved list position only with the list it counts.
TEST_F(SettingsFiles, RecoveryFileIsReadOnlyWhenItIsTheNewer)
{
    struct Case {
        const char* name;
        // A positive age makes the regular files older than the recovery files; -60 makes them a
        // minute newer.
        std::optional<int> regularAge;   // seconds before the recovery files; empty: no regular files
        bool favoritesRecovery;          // favorites.ini.recovery is there
        QStringList addresses;
        bool restored;
        std::optional<int> selected;
        // Selects entry 1 of the recovery list. After reading it is 2, one place on for the
        // history's address.
        const char* historyRecovery = "R,0,True,k,False,1,100,0,10,f,1,typed,p,0\r\n";
    };
    const Case cases[] = {
        {"recovery newer", 60, true, {"R", "RA", "RB"}, true, 2},
        {"no regular files", std::nullopt, true, {"R", "RA", "RB"}, true, 2},
        {"recovery older", -60, true, {"H", "FA"}, false, std::nullopt},
        {"same time", 0, true, {"H", "FA"}, false, std::nullopt},
        {"history recovery alone: its list position has no list", 60, false, {"R", "FA"}, true, std::nullopt},
        {"nothing selected", 60, true, {"R", "RA", "RB"}, true, -1, "R,0,True,k,False,1,100,0,10,f,-1,typed,p,0\r\n"},
        {"undecodable history recovery", 60, true, {"H", "RA", "RB"}, true, std::nullopt, "R\xff,0\r\n"},
    };
    // Ten minutes back, so recovery and regular times both stay in the past even when the regular
    // files are a minute newer.
    const QDateTime recoveryTime = QDateTime::currentDateTime().addSecs(-600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const QString dir = scratch.path() + u'/';
        // Writes the file, then sets its modification time, which is the time the readers compare.
        auto put = [&](const QString& name, const QByteArray& bytes, const QDateTime& time) {
            writeFile(dir + name, bytes);
            QFile file(dir + name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        put(QStringLiteral("history.ini.recovery"), c.historyRecovery, recoveryTime);
        if (c.favoritesRecovery)
            put(QStringLiteral("favorites.ini.recovery"), "RA\r\nRB\r\n\r\n", recoveryTime);
        // Without regular files the recovery files are read whatever their times.
        if (c.regularAge) {
            put(QStringLiteral("history.ini"), "H,0\r\n", recoveryTime.addSecs(-*c.regularAge));
            put(QStringLiteral("favorites.ini"), "FA\r\n", recoveryTime.addSecs(-*c.regularAge));
        }
        Window w;
        RecoveredRun recovered;
        ASSERT_TRUE(readHistoryFile(dir, w.session, &recovered).ok());
        ASSERT_TRUE(readFavoritesFile(dir, w.session, &recovered).ok());
        EXPECT_EQ(w.addresses(), c.addresses);
        EXPECT_EQ(recovered.restored(), c.restored);
        if (c.restored)
            EXPECT_EQ(recovered.savedAt, recoveryTime);
        // A position is kept only when both recovery files were read. When history.ini.recovery
        // was read alone, its selection counts a list that was not read, so none is kept. When the
        // history recovery is undecodable, there is no position at all.
        EXPECT_EQ(recovered.position ? recovered.position->selectedAddress : std::nullopt, c.selected);
    }
}

// A newer recovery file that can be neither decoded nor copied holds bytes kept nowhere else:
// start-up says so rather than read the regular file in its place, since shutdown writes that
// one and then removes the recovery file.
TEST_F(SettingsFiles, ANewerRecoveryFileNoCopyHoldsIsToldAndNotPassedOver)
{
    const QByteArray notGb18030("R,1,False,a field long enough to pass the limit\r\nA\xff\r\n");
    for (const QString& name : {QStringLiteral("history.ini"), QStringLiteral("favorites.ini")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir scratch;
        const QString dir = scratch.path() + u'/';
        const QString recoveryPath = dir + name + QStringLiteral(".recovery");
        // The regular file is set ten minutes back, so the bad recovery file is the newer one.
        writeFile(dir + name, "H,0\r\n");
        {
            QFile regular(dir + name);
            ASSERT_TRUE(regular.open(QIODevice::ReadWrite)
                        && regular.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                                               QFileDevice::FileModificationTime));
        }
        writeFile(recoveryPath, notGb18030);
        Window w;
        RecoveredRun recovered;
        std::optional<SettingsReadFailure> failure;
        {
            // Makes the ".unreadable" copy fail. Without a copy, the recovery file's bytes exist
            // nowhere else.
            const FileSizeLimit limit(16);  // no copy can be made
            ASSERT_TRUE(limit.active());
            const Result<void, SettingsReadFailure> r = name == QStringLiteral("history.ini")
                                                            ? readHistoryFile(dir, w.session, &recovered)
                                                            : readFavoritesFile(dir, w.session, &recovered);
            if (!r)
                failure = r.error();
        }
        // Reading the regular file here would succeed quietly, so a failure has to be reported.
        ASSERT_TRUE(failure.has_value()) << "the regular file was read in its place";
        EXPECT_TRUE(failure->keepFile);
        EXPECT_TRUE(failure->message.contains(QStringLiteral("“") + recoveryPath + QStringLiteral("”")))
            << qPrintable(failure->message);
        EXPECT_TRUE(w.addresses().isEmpty());
        EXPECT_EQ(readFile(recoveryPath), notGb18030);
        // The failed copy leaves nothing beside the recovery file.
        EXPECT_FALSE(QFile::exists(recoveryPath + QStringLiteral(".unreadable")));
    }
}

// Shutdown: each recovery file goes once its regular file is written, and stays when that
// write fails.
// A run's state names the pages the output file holds: after a power cut it must not claim a
// page whose lines never reached the disk, so the output is brought to the disk first.
TEST_F(SettingsFiles, RunStateIsWrittenOnlyOnceTheOutputIsOnTheDisk)
{
    CollectionSession session;
    const QString out = folder() + QStringLiteral("out.csv");
    session.editSettings([&](CollectionSettings& s) { s.outputPath = out; });
    QStringList synced;
    QStringList stateAtSync;  // the page the state named when the output was synced
    // The callback stands in for bringing the output file to the disk. It records the path, then
    // reads which page the recovery file names at that moment.
    RunStateFolder state(dir.path(), [&](const QString& path) {
        synced << path;
        const SavedText text = readSavedText(history() + QStringLiteral(".recovery"), UnreadableFile::LeaveAlone);
        stateAtSync << (text && text->has_value() ? parseHistory(**text).settings.value(kPageAddressField) : QStringLiteral("none"));
        return Result<void, QString>();
    });
    ASSERT_TRUE(state.write(session, QStringLiteral("http://a/1")));
    ASSERT_TRUE(state.write(session, QStringLiteral("http://a/2")));
    EXPECT_EQ(synced, (QStringList{out, out}));
    EXPECT_EQ(stateAtSync, (QStringList{QStringLiteral("none"), QStringLiteral("http://a/1")}));

    // The disk said no: the state stays where it was, and the failure is told.
    RunStateFolder failing(dir.path(), [](const QString&) { return Result<void, QString>(Failure{QStringLiteral("磁盘错误")}); });
    const Result<void, QString> written = failing.write(session, QStringLiteral("http://a/3"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), QStringLiteral("磁盘错误"));
    const SavedText text = readSavedText(history() + QStringLiteral(".recovery"), UnreadableFile::LeaveAlone);
    ASSERT_TRUE(text && text->has_value());
    // The recovery file still names the page from the last successful write.
    EXPECT_EQ(parseHistory(**text).settings.value(kPageAddressField), QStringLiteral("http://a/2"));
}

TEST_F(SettingsFiles, ShutdownRemovesEachRecoveryFileOnceItsRegularFileIsWritten)
{
    Window w;
    RunStateFolder state(folder());
    ASSERT_TRUE(state.write(w.session, QStringLiteral("about:blank")).ok());
    // A folder named favorites.ini cannot be replaced by a file, so the favorites write fails.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("favorites.ini")));  // cannot be replaced by a file
    EXPECT_TRUE(w.writeHistory(folder()).ok());
    EXPECT_FALSE(w.writeFavorites(folder()).ok());
    // Each recovery file goes only with its own regular file: history's is removed, while
    // favorites' stays beside the file that could not be written.
    EXPECT_FALSE(QFile::exists(history() + QStringLiteral(".recovery")));
    EXPECT_TRUE(QFile::exists(favorites() + QStringLiteral(".recovery")));
}

TEST(chooseAppFolder, KeepsAWritableProgramFolder)
{
    QTemporaryDir dir;
    // A writable folder that is no install folder is kept, with exactly one slash added at the
    // end.
    EXPECT_EQ(chooseAppFolder(dir.path()), dir.path() + u'/');
    EXPECT_EQ(chooseAppFolder(dir.path() + u'/'), dir.path() + u'/');
    // chooseAppFolder tests the folder by writing to it, and leaves nothing behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "the write probe is removed";
}

// A scratch install prefix: prefix/bin, and the desktop entry the install rules put beside it.
struct ScratchPrefix {
    QTemporaryDir dir;
    QString bin() const { return dir.path() + QStringLiteral("/prefix/bin"); }
    explicit ScratchPrefix(const char* desktopEntry = "vintrel.desktop")
    {
        QDir(dir.path()).mkpath(QStringLiteral("prefix/bin"));
        QDir(dir.path()).mkpath(QStringLiteral("prefix/share/applications"));
        QDir(dir.path()).mkpath(QStringLiteral("build/bin"));
        QDir(dir.path()).mkpath(QStringLiteral("prefix/tools"));
        // The desktop entry is an empty file. Only its name beside prefix/bin is looked at, as the
        // other.desktop prefix below shows.
        writeFile(dir.path() + QStringLiteral("/prefix/share/applications/") + QString::fromLatin1(desktopEntry), "");
    }
};

TEST(isInstalledProgramFolder, TellsInstalledFromBuildAndUnpackedFolders)
{
    ScratchPrefix prefix;
    ScratchPrefix otherProgram("other.desktop");
    const QString scratch = prefix.dir.path();
    // Links to install folders count as those folders, so the link's target decides.
    ASSERT_TRUE(QFile::link(prefix.bin(), scratch + QStringLiteral("/linked-bin")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin"), scratch + QStringLiteral("/linked-usr-bin")));
    const struct {
        QString folder;
        bool installed;
    } cases[] = {
        {QStringLiteral("/usr/bin"), true},
        {QStringLiteral("/usr/bin/"), true},
        {QStringLiteral("/usr/local/bin"), true},
        {QStringLiteral("/bin"), true},
        {QStringLiteral("/usr/sbin"), true},
        {QStringLiteral("/sbin"), true},
        {QStringLiteral("/usr/games"), true},
        {QStringLiteral("/usr/local/games/"), true},
        {QStringLiteral("/usr/local/bin/../bin"), true},
        {prefix.bin(), true},                                   // cmake --install --prefix, anywhere
        {prefix.bin() + u'/', true},
        {scratch + QStringLiteral("/linked-bin"), true},
        {scratch + QStringLiteral("/linked-usr-bin"), true},
        {scratch + QStringLiteral("/build/bin"), false},        // the build folder
        {scratch + QStringLiteral("/prefix/tools"), false},     // beside the entry, but not bin
        {otherProgram.bin(), false},                            // another program's prefix
        {scratch + QStringLiteral("/unpacked"), false},
        {QStringLiteral("/home/user/vintrel/build/bin"), false},
        {QStringLiteral("/usr"), false},
        {QStringLiteral("/usr/lib"), false},
        {QStringLiteral("/usr/bin/vintrel"), false},
        {QStringLiteral("/usr/binaries"), false},
        {QStringLiteral("/opt/vintrel"), false},
        {QStringLiteral("/"), false},
    };
    // The cases show that "/usr/local/bin/../bin" counts as installed, and that "/usr/binaries"
    // and a path below "/usr/bin" do not: folders are compared whole, not by how their names
    // begin.
    for (const auto& c : cases)
        EXPECT_EQ(isInstalledProgramFolder(c.folder), c.installed) << qPrintable(c.folder);
}

// Root can write into /usr/bin, and anyone into a prefix of their own: the folder being
// writable must not keep the files there.
TEST(chooseAppFolder, AnInstalledProgramUsesTheUserDataFolder)
{
    // Test mode gives AppDataLocation a folder of its own. It is switched off again at the end,
    // and an EXPECT that fails does not skip that step.
    QStandardPaths::setTestModeEnabled(true);
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ScratchPrefix prefix;
    for (const QString& programFolder : {prefix.bin(), QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")}) {
        SCOPED_TRACE(qPrintable(programFolder));
        EXPECT_EQ(chooseAppFolder(programFolder), dataFolder + u'/');
    }
    // Being writable does not make the installed prefix's bin be used, and nothing is written into
    // it.
    EXPECT_TRUE(QDir(prefix.bin()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // A build folder inside the same scratch tree is still kept.
    EXPECT_EQ(chooseAppFolder(prefix.dir.path() + QStringLiteral("/build/bin")),
              prefix.dir.path() + QStringLiteral("/build/bin/"));
    QStandardPaths::setTestModeEnabled(false);
}

// Folders that even root cannot write into: a regular file's path, and /proc.
TEST(chooseAppFolder, FallsBackToTheUserDataFolder)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/program");
    writeFile(file, "x");
    for (const QString& programFolder : {file, QStringLiteral("/proc")}) {
        SCOPED_TRACE(qPrintable(programFolder));
        EXPECT_EQ(chooseAppFolder(programFolder), dataFolder + u'/');
        // The user data folder is created when it is chosen.
        EXPECT_TRUE(QDir(dataFolder).exists());
    }
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
}  // namespace vintrel
