// The real main window, with the real browser, started on a scratch program folder.
#include "app/frmmain.h"
#include "app/helptext.h"
#include "browser/browserhost.h"
#include "engine/recordtable.h"
#include "filebytes.h"
#include "recordingdialogs.h"
#include "splitter/twips.h"
#include "ui/dialogs.h"
#include "ui/maincontrols.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

namespace vintrel {
namespace {

// Pages for these tests are opened from disk as file URLs, so no server is needed.
const QString kFixtures = QStringLiteral(VINTREL_FIXTURES_DIR "/app");

// The address as the browser reports it. The tests compare it as a string with locationUrl().
QString pageAddress()
{
    return QUrl::fromLocalFile(kFixtures + QStringLiteral("/page.htm")).toString();
}

// Polls with QTest::qWaitFor, which keeps the event loop running so loads can finish. Gives up
// after 20 seconds and returns false.
bool waitForAddress(BrowserHost* browser, const QString& address)
{
    return QTest::qWaitFor([&] { return browser->locationUrl() == address; }, 20000);
}

// Item texts in display order. The overload for the address box is at 705.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Each test gets a fresh temporary folder as its program folder, so the settings files start out
// missing unless the test writes them first. Windows are locals of the tests and go before the
// fixture does, so dialogs outlives every window.
class MainWindow : public ::testing::Test {
protected:
    // With a trailing slash, as AppFolder holds it (see 825). File paths are built by plain
    // concatenation.
    QString folder() const { return m_dir.path() + u'/'; }

    // Builds the window without showing it. The tests that need geometry or mouse input call
    // show() themselves.
    std::unique_ptr<Frmmain> start()
    {
        auto window = std::make_unique<Frmmain>(m_dir.path(), &dialogs);
        return window;
    }

    // Settings of an earlier run: page P0, monitor on, page-number mode, article format.
    void prepareEarlierRun()
    {
        // By what the test at 896 expects, the line's fields are: address, Check1, OptionNext(0),
        // TextNext, OptionNext(1), the two page numbers, CheckType, the delay and the save path.
        // The defaults at 949 follow the same order.
        savedPath = folder() + QStringLiteral("结果.csv");
        writeFile(folder() + QStringLiteral("history.ini"),
                  gb18030(pageAddress() + QStringLiteral(",1,False,下页,True,3,9,1,250,") + savedPath
                          + QStringLiteral("\r\n姓名：\r\n 性别： \r\n   \r\n\r\n")));
        // A blank entry sits between the two addresses. The test at 914 expects it to be dropped.
        writeFile(folder() + QStringLiteral("favorites.ini"),
                  gb18030(QStringLiteral("http://a.example/列表\r\n\r\nhttp://b.example/\r\n")));
    }

    QTemporaryDir m_dir;
    RecordingDialogs dialogs;
    QString savedPath;
};

// A control's objectName and the text it should show.
struct Caption {
    const char* name;
    QString text;
};

TEST_F(MainWindow, FirstRunShowsEveryControlWithItsInitialValue)
{
    auto window = start();
    MainControls& c = window->controls();
    // The browser's first title comes later, through the event loop.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vintrel V2.2"));

    const std::vector<Caption> captions = {
        {"Label4", QStringLiteral("网页地址(&D)")},
        {"CommandGoto", QStringLiteral("打开(&O)")},
        {"CommandNext", QStringLiteral("翻页(&N)")},
        {"CommandLink", QStringLiteral("提取链接(&U)")},
        {"Check1", QStringLiteral("剪切板监视模式/网页监视模式(&M)")},
        {"OptionNext(0)", QStringLiteral("根据网页链接或按钮打开下页，关键字为")},
        {"TextNext", QStringLiteral("下一页")},
        {"OptionNext(1)", QStringLiteral("修改网址中页数打开下页，从")},
        {"TextPage(0)", QStringLiteral("1")},
        {"Label5", QStringLiteral("页到")},
        {"TextPage(1)", QStringLiteral("100")},
        {"Label6", QStringLiteral("页")},
        {"Check2", QStringLiteral("链接/项目(&L)")},
        {"LabelBar(0)", QString()},
        {"LabelBar(1)", QString()},
        {"LabelBar(2)", QString()},
        {"CheckType", QStringLiteral("文章格式/记录格式(&T)")},
        {"CommandTiqu", QStringLiteral("采集(&G)")},
        {"CheckAuto", QStringLiteral("自动连续采集(&Z)  采集间隔时间：")},
        {"Label1(1)", QStringLiteral("保存路径(&F):")},
        {"Textfile", folder() + QStringLiteral("新建记录.csv")},
        {"CommandSave", QStringLiteral("保存(&S)")},
    };
    for (const Caption& caption : captions) {
        // Array controls are looked up by names such as "OptionNext(0)".
        QWidget* widget = window->findChild<QWidget*>(QString::fromLatin1(caption.name));
        ASSERT_NE(widget, nullptr) << caption.name;
        QString text;
        // The text is read according to the widget's type. A widget of any other type leaves it
        // empty.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* box = qobject_cast<QLineEdit*>(widget))
            text = box->text();
        EXPECT_EQ(text, caption.text) << caption.name;
    }

    const std::vector<Caption> tips = {
        {"Check1", QStringLiteral("选中为剪切板监视模式，否则为网页监视模式")},
        {"OptionNext(0)", QStringLiteral("右边无关键字时为直接打开地址列表中的下一条记录")},
        {"Check2", QStringLiteral("选中为提取链接，否则采集项目信息")},
        {"CheckType", QStringLiteral("选中为文章格式，否则为记录格式")},
        {"CheckAuto", QStringLiteral("右侧拖杆往左拉加快，往右拉延迟")},
        {"List1", QStringLiteral("项目字段名，支持从上面网页上直接拖入或右键点击添加")},
    };
    for (const Caption& tip : tips)
        EXPECT_EQ(window->findChild<QWidget*>(QString::fromLatin1(tip.name))->toolTip(), tip.text) << tip.name;

    for (const char* name : {"ComboUrl", "WebBrowser1", "Frame1", "Picture1", "HScroll1", "List1", "Frame2", "Text1"})
        EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(c.Picture1->findChild<QListWidget*>(QStringLiteral("List1")), c.List1) << "List1 lies in Picture1";

    for (QCheckBox* box : {c.Check1, c.Check2, c.CheckType, c.CheckAuto})
        EXPECT_EQ(box->checkState(), Qt::Unchecked) << box->objectName().toStdString();
    EXPECT_TRUE(c.OptionNext[0]->isChecked());
    EXPECT_FALSE(c.OptionNext[1]->isChecked());
    // The delay bar runs from 10 to 32767 milliseconds and moves by one at a time.
    EXPECT_EQ(c.HScroll1->minimum(), 10);
    EXPECT_EQ(c.HScroll1->maximum(), 32767);
    EXPECT_EQ(c.HScroll1->value(), 10);
    EXPECT_EQ(c.HScroll1->singleStep(), 1);
    EXPECT_EQ(c.HScroll1->pageStep(), 1);
    EXPECT_EQ(c.ComboUrl->count(), 0);
    EXPECT_TRUE(c.ComboUrl->isEditable());
    EXPECT_EQ(c.ComboUrl->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(c.List1->count(), 0);
    EXPECT_EQ(c.List1->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(c.Label4->buddy(), c.ComboUrl);
    EXPECT_EQ(c.Label1_1->buddy(), c.Textfile);
    EXPECT_EQ(c.TextNext->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(c.Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_FALSE(c.Timer1->isActive());
    EXPECT_EQ(c.Timer1->interval(), 100);

    const WindowVariables& v = window->variables();
    EXPECT_EQ(v.AppFolder, folder());
    EXPECT_EQ(v.DefaultSavePath, folder() + QStringLiteral("新建记录.csv"));
    EXPECT_TRUE(window->session().pendingResult().isEmpty() && v.LastCapturedText.isEmpty()
                && window->session().lastArticle().isEmpty());
    EXPECT_NE(window->WebSplitter(), nullptr);
    EXPECT_NE(window->FieldSplitter(), nullptr);

    const int dpiX = window->logicalDpiX(), dpiY = window->logicalDpiY();
    // The design size is given in twips and converted with the window's own logical DPI on each
    // axis.
    EXPECT_EQ(window->size(), QSize(twipsToPixels(15240, dpiX), twipsToPixels(10680, dpiY)));
    // The browser's first page is blank.
    EXPECT_TRUE(waitForAddress(c.WebBrowser1, QStringLiteral("about:blank")));
}

TEST_F(MainWindow, HelpTextHasCrLfBreaksAndIsShownWithLineFeeds)
{
    const QString help = helpText();
    // The two counts are equal only if every LF is part of a CR LF pair.
    EXPECT_EQ(help.count(u'\n'), help.count(QStringLiteral("\r\n"))) << "no lone LF";
    EXPECT_FALSE(help.endsWith(u'\n'));
    EXPECT_TRUE(help.startsWith(QStringLiteral("关于字段的设置说明\r\n\r\n一般情况下")));
    EXPECT_TRUE(help.endsWith(QStringLiteral("再点击采集就会自动开始采集了。")));
    EXPECT_TRUE(help.contains(QStringLiteral("\r\n认证证书→\r\n2个↙\r\n姓名：\r\n")));

    auto window = start();
    QString shown = help;
    // The edit area holds the help text with LF breaks. replace() changes the copy in shown, not
    // help.
    EXPECT_EQ(window->controls().Text1->toPlainText(), shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(MainWindow, PopUpMenusHoldTheirItems)
{
    auto window = start();
    MainControls& c = window->controls();
    EXPECT_EQ(c.mnjilu->title(), QStringLiteral("记录字段"));
    EXPECT_EQ(c.mnguolue->title(), QStringLiteral("内容过滤(&G)"));
    const QStringList fieldItems = {QStringLiteral("添加字段(&A)"), QStringLiteral("从编辑区导入字段(&E)"),
                                    QStringLiteral("修改字段(&G)..."), QStringLiteral("删除字段(&D)"),
                                    QStringLiteral("全部清空(&C)"), QString(), QStringLiteral("检查包含性(&B)"),
                                    QStringLiteral("导出到编辑区(&T)")};
    const QStringList filterItems = {QStringLiteral("漂浮广告(&P)"), QStringLiteral("FLASH动画(&S)"),
                                     QStringLiteral("过滤图片(&I)"), QStringLiteral("隐藏的干扰码(&L)"),
                                     QStringLiteral("站外链接(&R)"), QString(), QStringLiteral("新窗口中打开(&N)"),
                                     QStringLiteral("加表格线显示记录(&E)")};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.menujilu[i]->text(), fieldItems[i]) << i;
        // Index 5 of both menus is a separator line.
        EXPECT_EQ(c.menujilu[i]->isSeparator(), i == 5) << i;
        EXPECT_EQ(c.menujilu[i]->objectName(), QStringLiteral("menujilu(%1)").arg(i));
        EXPECT_EQ(c.menuguolue[i]->text(), filterItems[i]) << i;
        EXPECT_EQ(c.menuguolue[i]->isSeparator(), i == 5) << i;
        // Every filter item can be checked except the separator and item 7. Item 7 is a command
        // that reformats the edit area.
        EXPECT_EQ(c.menuguolue[i]->isCheckable(), i != 5 && i != 7) << i;
        EXPECT_FALSE(c.menuguolue[i]->isChecked()) << i;
    }
    // Below the eight, after a separator line: the field list suggested from the page.
    const QList<QAction*> fieldMenu = c.mnjilu->actions();
    // Eight items, a separator, and the suggest item make ten actions.
    ASSERT_EQ(fieldMenu.size(), 10);
    EXPECT_TRUE(fieldMenu[8]->isSeparator());
    EXPECT_EQ(fieldMenu[9], c.menuSuggestFields);
    EXPECT_EQ(c.menuSuggestFields->text(), QStringLiteral("从本页推荐字段(&R)"));
    EXPECT_TRUE(c.menuSuggestFields->isEnabled());

    // An option keeps its state in its check mark; the table item rewrites the edit area.
    c.menuguolue[2]->trigger();
    EXPECT_TRUE(c.menuguolue[2]->isChecked());
    c.menuguolue[2]->trigger();
    EXPECT_FALSE(c.menuguolue[2]->isChecked());
    const QString records = QStringLiteral("姓名,性别\n张三,男");
    c.Text1->setPlainText(records);
    c.menuguolue[7]->trigger();
    // The expected table is built from the CR LF form, while the edit area holds LF. The item must
    // therefore hand the formatter CR LF text.
    const std::string table = FormatRecordTable("姓名,性别\r\n张三,男", ",");
    // If the formatter returned its input unchanged, the comparison at 892 would pass even if the
    // item did nothing.
    ASSERT_NE(QString::fromStdString(table), QStringLiteral("姓名,性别\r\n张三,男"));
    EXPECT_EQ(c.Text1->toPlainText(), QString::fromStdString(table).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_FALSE(c.menuguolue[7]->isChecked());
}

TEST_F(MainWindow, StartUpRestoresTheEarlierRunAndOpensEntryZero)
{
    prepareEarlierRun();
    auto window = start();
    MainControls& c = window->controls();

    EXPECT_EQ(c.Check1->checkState(), Qt::Checked);
    // Restoring Check1 from the file goes through the same path as a click, so the monitor's timer
    // starts.
    EXPECT_TRUE(c.Timer1->isActive()) << "a restored monitor mode switches the monitor on";
    EXPECT_FALSE(c.OptionNext[0]->isChecked());
    EXPECT_TRUE(c.OptionNext[1]->isChecked());
    EXPECT_EQ(c.TextNext->text(), QStringLiteral("下页"));
    EXPECT_EQ(c.TextPage[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(c.TextPage[1]->text(), QStringLiteral("9"));
    EXPECT_EQ(c.CheckType->checkState(), Qt::Checked);
    // A checked CheckType would otherwise change the extension, as FormatSwitch shows, but the
    // restored .csv path stays as it was.
    EXPECT_EQ(c.Textfile->text(), savedPath) << "the saved path wins over the format switch";
    EXPECT_EQ(c.HScroll1->value(), 250);
    // The field keeps its surrounding spaces. The whitespace-only line and the empty line end the
    // list and are not entries.
    EXPECT_EQ(entries(c.List1), (QStringList{QStringLiteral("姓名："), QStringLiteral(" 性别： ")}));
    EXPECT_TRUE(c.LabelBar[0]->text().isEmpty());
    // The history line's address comes first, then the favorites in order, with the blank entry
    // dropped.
    EXPECT_EQ(entries(c.ComboUrl),
              (QStringList{pageAddress(), QStringLiteral("http://a.example/列表"), QStringLiteral("http://b.example/")}));
    EXPECT_EQ(c.ComboUrl->currentIndex(), 0);
    EXPECT_EQ(c.ComboUrl->currentText(), pageAddress());
    EXPECT_TRUE(waitForAddress(c.WebBrowser1, pageAddress())) << "entry 0 is opened";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == QStringLiteral(" Vintrel - 记录页"); }, 10000))
        << window->windowTitle().toStdString();
}

TEST_F(MainWindow, ClosingWritesBothFilesAndReleasesTheSplitters)
{
    prepareEarlierRun();
    auto window = start();
    MainControls& c = window->controls();
    ASSERT_TRUE(waitForAddress(c.WebBrowser1, pageAddress()));
    c.List1->addItem(QStringLiteral("学历："));
    // Text typed into the address box is not an entry, and the test at 937 shows it is never
    // saved.
    c.ComboUrl->setEditText(QStringLiteral("typed, not saved"));

    EXPECT_TRUE(window->close());

    // The whitespace-only line is not written back. The new field comes after the restored ones,
    // and an empty line closes the list.
    EXPECT_EQ(readFile(folder() + QStringLiteral("history.ini")),
              gb18030(pageAddress() + QStringLiteral(",1,False,下页,True,3,9,1,250,") + savedPath
                      + QStringLiteral("\r\n姓名：\r\n 性别： \r\n学历：\r\n\r\n")));
    // The blank entry read at start-up is not written back, and an empty line closes the list.
    EXPECT_EQ(readFile(folder() + QStringLiteral("favorites.ini")),
              gb18030(pageAddress() + QStringLiteral("\r\nhttp://a.example/列表\r\nhttp://b.example/\r\n\r\n")));
    EXPECT_TRUE(dialogs.informed.isEmpty());
    // After closing, the window holds neither splitter.
    EXPECT_EQ(window->WebSplitter(), nullptr);
    EXPECT_EQ(window->FieldSplitter(), nullptr);
}

TEST_F(MainWindow, FirstRunClosedWritesTheDefaults)
{
    auto window = start();
    ASSERT_TRUE(waitForAddress(window->controls().WebBrowser1, QStringLiteral("about:blank")));
    window->close();
    // The default settings line is followed by an empty field list, which is just the closing
    // empty line.
    EXPECT_EQ(readFile(folder() + QStringLiteral("history.ini")),
              gb18030(QStringLiteral("about:blank,0,True,下一页,False,1,100,0,10,") + folder()
                      + QStringLiteral("新建记录.csv\r\n\r\n")));
    // With no addresses, only the closing empty line is written.
    EXPECT_EQ(readFile(folder() + QStringLiteral("favorites.ini")), QByteArray("\r\n"));
}

TEST_F(MainWindow, AFileThatCannotBeWrittenIsReportedAndTheOtherIsStillWritten)
{
    auto window = start();
    // A folder in place of the file makes the write fail.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("history.ini")));  // a folder in its way
    window->close();

    // The box names the file and has the title 提示. The other file is still written.
    ASSERT_EQ(dialogs.informed.size(), 1);
    EXPECT_TRUE(dialogs.informed[0].first.contains(QStringLiteral("history.ini")))
        << dialogs.informed[0].first.toStdString();
    EXPECT_EQ(dialogs.informed[0].second, QStringLiteral("提示"));
    EXPECT_EQ(readFile(folder() + QStringLiteral("favorites.ini")), QByteArray("\r\n"));
}

// A settings file that start-up cannot take, and whose bytes no copy holds, is told in a box once
// the window is up and left as it is at shutdown, while the other file is written as usual.
// Unkeepable: history.ini cannot be read (a folder in its place), or a file cannot be decoded
// and its copy cannot be made (the copy's name is a link into a missing folder; both stop root
// too).
enum class SettingsFileState { Missing, Unreadable, UndecodableUncopyable };

// What each of the two files is made to be before start-up.
struct UnkeepableCase {
    const char* name;
    SettingsFileState history;
    SettingsFileState favorites;
};

class UnkeepableSettingsFile : public MainWindow, public ::testing::WithParamInterface<UnkeepableCase> {
protected:
    // Two 0xFF bytes, which GB18030 never uses as a lead byte, so the text cannot be decoded.
    const QByteArray notGb18030{"http://a.example/\r\n\xff\xff\r\n"};

    void prepare(const QString& name, SettingsFileState state)
    {
        switch (state) {
        case SettingsFileState::Missing:
            return;
        case SettingsFileState::Unreadable:
            ASSERT_TRUE(QDir(m_dir.path()).mkdir(name));
            return;
        case SettingsFileState::UndecodableUncopyable:
            writeFile(folder() + name, notGb18030);
            // QFile::link makes "<name>.unreadable" a link to missing/copy. Saving the undecodable
            // bytes under that name then has to fail, because the folder does not exist. 1056
            // checks that the folder is never created either.
            ASSERT_TRUE(QFile::link(folder() + QStringLiteral("missing/copy"), folder() + name + QStringLiteral(".unreadable")));
            return;
        }
    }

    // After shutdown: an unkeepable file is as it was; a missing one has been written.
    void expectAfterShutdown(const QString& name, SettingsFileState state, const QByteArray& written)
    {
        // written is a fragment that the default file for that name holds.
        switch (state) {
        case SettingsFileState::Missing:
            EXPECT_TRUE(readFile(folder() + name).contains(written)) << name.toStdString() << " was not written";
            return;
        case SettingsFileState::Unreadable:
            EXPECT_TRUE(QFileInfo(folder() + name).isDir()) << name.toStdString();
            return;
        case SettingsFileState::UndecodableUncopyable:
            EXPECT_EQ(readFile(folder() + name), notGb18030) << name.toStdString() << " was rewritten";
            EXPECT_TRUE(QFileInfo(folder() + name + QStringLiteral(".unreadable")).isSymLink());
            return;
        }
    }

    // The box start-up shows for a file it could not take.
    QString boxFor(const QString& name, SettingsFileState state) const
    {
        // Every start-up box for an unkeepable file carries this sentence. 1047 checks for it in
        // each box.
        const QString notRewritten = QStringLiteral("程序退出时不会改写这个文件");
        // Only the start of this box is known, so 1046 compares with startsWith.
        if (state == SettingsFileState::Unreadable)
            return QStringLiteral("无法读取文件“") + folder() + name + QStringLiteral("”");
        return QStringLiteral("文件“%1%2”不是可以识别的文本，其中的设置没有读入，也无法另存为“%1%2.unreadable”。")
                   .arg(folder(), name)
            + notRewritten + QStringLiteral("，以免其中的内容丢失。");
    }
};

TEST_P(UnkeepableSettingsFile, IsToldAndLeftAsItIsAtShutdownWhileTheOtherIsWritten)
{
    const UnkeepableCase& c = GetParam();
    const QString history = QStringLiteral("history.ini");
    const QString favorites = QStringLiteral("favorites.ini");
    ASSERT_NO_FATAL_FAILURE(prepare(history, c.history));
    ASSERT_NO_FATAL_FAILURE(prepare(favorites, c.favorites));
    QStringList expectedBoxes;
    // Boxes are expected in this order, history first, and only for files that exist in some form.
    for (const auto& [name, state] : {std::pair{history, c.history}, std::pair{favorites, c.favorites}}) {
        if (state != SettingsFileState::Missing)
            expectedBoxes << boxFor(name, state);
    }

    auto window = start();
    // The boxes come after construction, once the window is up, so the event loop must run before
    // they are recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.informed.size() == expectedBoxes.size(); }, 5000)) << dialogs.informed.size();
    for (int i = 0; i < expectedBoxes.size(); ++i) {
        EXPECT_EQ(dialogs.informed[i].second, QStringLiteral("提示"));
        EXPECT_TRUE(dialogs.informed[i].first.startsWith(expectedBoxes[i])) << dialogs.informed[i].first.toStdString();
        EXPECT_TRUE(dialogs.informed[i].first.contains(QStringLiteral("程序退出时不会改写这个文件")));
    }
    // Gives favorites something of its own to write. In the Missing case, 1055 finds this address
    // in the file.
    window->controls().ComboUrl->addItem(QStringLiteral("http://new.example/"));

    window->close();

    // No box is added at shutdown, so no write to a kept file was attempted.
    EXPECT_EQ(dialogs.informed.size(), expectedBoxes.size()) << "shutdown tries no write that would fail";
    // ",True," is part of the default history line, as at 949.
    expectAfterShutdown(history, c.history, QByteArray(",True,"));
    expectAfterShutdown(favorites, c.favorites, QByteArray("http://new.example/\r\n"));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("missing")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnkeepableSettingsFile,
    ::testing::Values(
        UnkeepableCase{"Both", SettingsFileState::Unreadable, SettingsFileState::UndecodableUncopyable},
        UnkeepableCase{"OnlyHistory", SettingsFileState::UndecodableUncopyable, SettingsFileState::Missing},
        UnkeepableCase{"OnlyFavorites", SettingsFileState::Missing, SettingsFileState::UndecodableUncopyable}),
    [](const ::testing::TestParamInfo<UnkeepableCase>& info) { return std::string(info.param.name); });

// Appends of an automatic run keep its state in the recovery files; appends outside a run do
// not. A failure to write them is told once, not at every page, and again after a success.
TEST_F(MainWindow, AutomaticAppendsKeepTheRunStateAndAFailureIsToldOnce)
{
    auto window = start();
    MainControls& c = window->controls();
    // With TextNext empty and OptionNext(0) set, the run has no page-turn keyword. The fourth
    // field of the recovery line at 1086 is therefore empty.
    c.TextNext->clear();  // no next-page mode applies: the appends turn nothing
    c.Textfile->setText(folder() + QStringLiteral("out.csv"));
    // Makes the recovery line show the session's current settings: 42 appears as the sixth field.
    c.TextPage[0]->setText(QStringLiteral("42"));
    const QString recovery = folder() + QStringLiteral("history.ini.recovery");
    auto save = [&] {
        c.Text1->setPlainText(QStringLiteral("记录"));
        c.CommandSave->click();
    };

    save();
    // The first save happens before CheckAuto is ticked, so no recovery file is written.
    EXPECT_FALSE(QFile::exists(recovery)) << "written outside an automatic run";
    c.CheckAuto->setChecked(true);
    save();
    EXPECT_TRUE(readFile(recovery).startsWith("about:blank,0,True,,False,42,100,0,10,")) << readFile(recovery).constData();
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("favorites.ini.recovery")));
    EXPECT_TRUE(dialogs.informed.isEmpty());

    // A folder in place of the recovery file makes each of its writes fail from here on.
    ASSERT_TRUE(QFile::remove(recovery) && QDir(m_dir.path()).mkdir(QStringLiteral("history.ini.recovery")));
    save();
    save();
    // Two failing saves in a row give a single box.
    ASSERT_EQ(dialogs.informed.size(), 1);
    EXPECT_TRUE(dialogs.informed[0].first.startsWith(QStringLiteral("无法保存文件“%1”：").arg(recovery)))
        << dialogs.informed[0].first.toStdString();
    EXPECT_EQ(dialogs.informed[0].second, QStringLiteral("提示"));

    ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("history.ini.recovery")));
    // This save succeeds and resets the told state, so the failure at 1101 is told again and the
    // count reaches two.
    save();
    ASSERT_TRUE(QFile::remove(recovery) && QDir(m_dir.path()).mkdir(QStringLiteral("history.ini.recovery")));
    save();
    EXPECT_EQ(dialogs.informed.size(), 2);
    // Six saves in all (1082, 1085, 1091, 1092, 1099, 1101). Each appended its line, whatever
    // happened to the recovery files.
    EXPECT_EQ(readFile(c.Textfile->text()), gb18030(QStringLiteral("记录\r\n")).repeated(6)) << "every append was written";
}

// The recovery files of a run that is still going on are no interrupted run's: a second window
// started on the same folder meanwhile reads the regular files; once the first has closed,
// nothing is left to restore.
TEST_F(MainWindow, ASecondWindowLeavesALiveRunsRecoveryFilesAlone)
{
    auto first = start();
    MainControls& c = first->controls();
    c.TextNext->clear();
    c.Textfile->setText(folder() + QStringLiteral("out.csv"));
    c.CheckAuto->setChecked(true);
    c.Text1->setPlainText(QStringLiteral("记录"));
    c.CommandSave->click();
    ASSERT_TRUE(QFile::exists(folder() + QStringLiteral("history.ini.recovery")));
    // A run lasts long: its lock is minutes old, and still no one else's to take.
    const QString lock = folder() + QStringLiteral("recovery.lock");
    std::error_code error;
    // Backdating the lock by ten minutes shows that its age alone does not let a second window
    // take it.
    std::filesystem::last_write_time(QFile::encodeName(lock).toStdString(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10), error);
    ASSERT_FALSE(error) << error.message();
    const QByteArray lockBytes = readFile(lock);
    const QByteArray historyRecovery = readFile(folder() + QStringLiteral("history.ini.recovery"));
    const QByteArray favoritesRecovery = readFile(folder() + QStringLiteral("favorites.ini.recovery"));

    auto second = start();
    // The regular files do not exist yet, since the first window has not closed. So the second
    // window starts with no addresses and no recovered-run message in cell 2.
    EXPECT_EQ(second->controls().ComboUrl->count(), 0);
    EXPECT_EQ(second->controls().LabelBar[2]->text(), QString());
    second->close();
    second.reset();
    // The second window leaves the lock and both recovery files byte for byte as they were.
    EXPECT_EQ(readFile(lock), lockBytes) << "the second window took the live run's lock";
    EXPECT_EQ(readFile(folder() + QStringLiteral("history.ini.recovery")), historyRecovery);
    EXPECT_EQ(readFile(folder() + QStringLiteral("favorites.ini.recovery")), favoritesRecovery);
    first->close();
    first.reset();
    // Closing the first window writes the regular files and removes its recovery file and the
    // lock. A later start then has nothing to restore, as 1143 checks.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("history.ini.recovery")));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("recovery.lock")));

    auto third = start();
    EXPECT_EQ(third->controls().LabelBar[2]->text(), QString());
}

TEST_F(MainWindow, MonitorModeSwitchesOncePerChangeOfCheck1)
{
    auto window = start();
    MainControls& c = window->controls();
    // The caption that each mode shows.
    const QString clipboardMode = QStringLiteral("Kessane   剪切板监视模式(&B)...");
    const QString webMode = QStringLiteral("Kessane   网页动态采集模式(&B)...");

    c.Check1->setChecked(true);
    EXPECT_TRUE(c.Timer1->isActive());
    EXPECT_EQ(window->windowTitle(), clipboardMode);

    // Setting the state Check1 already has sends no toggle, so the monitor is not switched a
    // second time and its timer keeps running.
    c.Check1->setChecked(true);  // no change: no switch
    c.Check1->setCheckState(Qt::Checked);
    EXPECT_TRUE(c.Timer1->isActive());

    c.Check1->setChecked(false);
    EXPECT_FALSE(c.Timer1->isActive());
    EXPECT_EQ(window->windowTitle(), webMode);

    // A click goes through the same toggle as setChecked.
    c.Check1->click();  // the user's click goes the same way
    EXPECT_TRUE(c.Timer1->isActive());
    c.Check1->click();
    EXPECT_FALSE(c.Timer1->isActive());
    // After two clicks the mode is back to web mode, with the matching caption.
    EXPECT_EQ(window->windowTitle(), webMode);
}

struct FormatCase {
    const char* name;
    QString path;
    QString checked;    // after checking CheckType
    QString unchecked;  // after unchecking it again
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatSwitch : public MainWindow, public ::testing::WithParamInterface<FormatCase> {};

// Checking the box replaces the last four characters of the path with ".TXT", and unchecking
// replaces them with ".CSV". For example, "/d/records" loses "ords" and becomes "/d/rec.TXT". A
// shorter text is replaced whole, and a surrogate pair counts as one character.
TEST_P(FormatSwitch, ReplacesTheLastFourCharacters)
{
    const FormatCase& f = GetParam();
    auto window = start();
    MainControls& c = window->controls();
    c.Textfile->setText(f.path);
    c.CheckType->setChecked(true);
    EXPECT_EQ(c.Textfile->text(), f.checked);
    c.CheckType->setChecked(false);
    EXPECT_EQ(c.Textfile->text(), f.unchecked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatSwitch,
    ::testing::Values(
        FormatCase{"DefaultName", QStringLiteral("/d/新建记录.csv"), QStringLiteral("/d/新建记录.TXT"), QStringLiteral("/d/新建记录.CSV")},
        FormatCase{"NoExtensionLosesFour", QStringLiteral("/d/records"), QStringLiteral("/d/rec.TXT"), QStringLiteral("/d/rec.CSV")},
        FormatCase{"ShortTextBecomesTheExtension", QStringLiteral("ab"), QStringLiteral(".TXT"), QStringLiteral(".CSV")},
        FormatCase{"EmptyPath", QString(), QStringLiteral(".TXT"), QStringLiteral(".CSV")},
        FormatCase{"SurrogatePairIsOneCharacter", QStringLiteral("a😀bcd"), QStringLiteral("a.TXT"), QStringLiteral("a.CSV")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, PressInTheEditAreaShowsTheCaretPosition)
{
    auto window = start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MainControls& c = window->controls();
    QWidget* area = c.Text1->viewport();

    c.Text1->setPlainText(QString());
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_EQ(c.LabelBar[2]->text(), QStringLiteral("当前行列位置:1/1"));

    // Right to left over "二行文字" of the second line: the later end counts.
    c.Text1->setPlainText(QStringLiteral("第一行\n第二行文字"));
    QTextCursor cursor(c.Text1->document());
    cursor.setPosition(9);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    c.Text1->setTextCursor(cursor);
    // Sent straight to the area: through the window it would also open the edit's context menu.
    QMouseEvent rightPress(QEvent::MouseButtonPress, QPointF(2, 2), area->mapToGlobal(QPointF(2, 2)),
                           Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // The press alone updates cell 2. The right button does not move the caret here.
    QCoreApplication::sendEvent(area, &rightPress);
    EXPECT_EQ(c.LabelBar[2]->text(), QStringLiteral("当前行列位置:2/6"));

    // The left button moves the caret first: the start of the first line.
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, c.Text1->cursorRect(QTextCursor(c.Text1->document())).center());
    EXPECT_EQ(c.LabelBar[2]->text(), QStringLiteral("当前行列位置:1/1"));
}

TEST_F(MainWindow, ClickOnTheMiddleStatusCellOpensTheFilterMenu)
{
    auto window = start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MainControls& c = window->controls();

    // Clicks on the outer cells open no menu.
    QTest::mouseClick(c.LabelBar[0], Qt::LeftButton);
    QTest::mouseClick(c.LabelBar[2], Qt::LeftButton);
    EXPECT_FALSE(c.mnguolue->isVisible());

    ASSERT_TRUE(c.LabelBar[1]->text().isEmpty());
    QTest::mouseClick(c.LabelBar[1], Qt::LeftButton);
    EXPECT_TRUE(c.mnguolue->isVisible());
    c.mnguolue->close();
}

TEST_F(MainWindow, BrowserEventsReachCaptionStatusCellAndBlankPage)
{
    auto window = start();
    MainControls& c = window->controls();
    // Switching the monitor on sets its own caption. The page's title then replaces it.
    c.Check1->setChecked(true);  // the monitor's caption, replaced by the next title
    c.WebBrowser1->navigate(pageAddress());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == QStringLiteral(" Vintrel - 记录页"); }, 20000));

    // The signals are emitted directly, so the window's handling is tested without a page that
    // produces them.
    emit c.WebBrowser1->statusTextChanged(QStringLiteral("http://a.example/"));
    EXPECT_EQ(c.LabelBar[2]->text(), QStringLiteral("http://a.example/"));
    emit c.WebBrowser1->statusTextChanged(QString());
    EXPECT_EQ(c.LabelBar[2]->text(), QString());

    emit c.WebBrowser1->titleChanged(QString());
    // An empty title leaves just the caption's prefix.
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" Vintrel - "));

    // A page's request to close its window blanks the browser instead.
    emit c.WebBrowser1->windowCloseRequested();
    EXPECT_TRUE(waitForAddress(c.WebBrowser1, QStringLiteral("about:blank")));
}

TEST_F(MainWindow, PageTextOfALoadedPageHasCrLfLineBreaks)
{
    auto window = start();
    BrowserHost* browser = window->controls().WebBrowser1;
    QSignalSpy loaded(browser, &BrowserHost::documentComplete);
    browser->navigate(pageAddress());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Waits for this page's load. The blank page's own load may arrive first.
        return !loaded.isEmpty() && loaded.last().at(0).toUrl().toString() == pageAddress();
    }, 20000));

    // The outer optional is set once the callback has run. The inner one is empty when the browser
    // gave no text.
    std::optional<std::optional<QString>> text;
    browser->requestPageText([&](std::optional<QString> answer) { text = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return text.has_value(); }, 20000));
    ASSERT_TRUE(text->has_value());
    const QString page = **text;
    // Line breaks in the page text come out as CR LF.
    EXPECT_TRUE(page.contains(QStringLiteral("姓名：张三\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("学历：本科\r\n参加工作时间：2001")));
    EXPECT_EQ(page.count(u'\n'), page.count(QStringLiteral("\r\n"))) << "no lone LF";
}

TEST_F(MainWindow, DesignSizeLayoutAndWidening)
{
    auto window = start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MainControls& c = window->controls();
    const int dpi = window->logicalDpiX();
    const auto px = [dpi](float twips) { return twipsToPixels(twips, dpi); };

    // Centred on the screen.
    const QPoint centre = window->screen()->availableGeometry().center();
    // The centres may differ by rounding, allowing up to 2 pixels in all.
    EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 2);

    // Each cell is placed from where the one before it stands, so a cell may sit a pixel off
    // the exact twips.
    const auto near = [](int actual, int expected) { return std::abs(actual - expected) <= 1; };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(c.LabelBar[i]->y(), px(10280))) << i << " top " << c.LabelBar[i]->y();
    // Cell 0 starts at the left edge. Cell 1 starts at 1955 twips, which is 1935 plus a 20-twip
    // gap. Cell 2 starts at 3910, which is 1955 + 1935 + 20.
    EXPECT_EQ(c.LabelBar[0]->geometry(), QRect(0, px(10280), px(1935), px(375)));
    EXPECT_TRUE(near(c.LabelBar[1]->x(), px(1955)));
    EXPECT_EQ(c.LabelBar[1]->width(), px(1935));
    EXPECT_TRUE(near(c.LabelBar[2]->x(), px(3910)));
    EXPECT_EQ(c.LabelBar[2]->width(), px(11310));
    QWidget* browser = c.WebBrowser1->widget();
    EXPECT_EQ(browser->geometry(), QRect(0, px(735), px(15240), px(5475)));
    EXPECT_EQ(c.List1->width(), px(1935));
    // The field list and the edit area (with its horizontal scroll bar) lie wholly in their pane.
    EXPECT_LE(c.List1->geometry().bottom(), c.Picture1->height() - 1);
    EXPECT_LE(c.Text1->geometry().bottom(), c.Picture1->height() - 1);
    EXPECT_EQ(c.Text1->height(), c.List1->height());

    const int browserWidth = browser->width(), pictureWidth = c.Picture1->width();
    const int textWidth = c.Text1->width(), cell2Width = c.LabelBar[2]->width();
    const int listWidth = c.List1->width(), cell0Width = c.LabelBar[0]->width();
    const int browserHeight = browser->height(), pictureHeight = c.Picture1->height();
    // Growing the window by 100×60 pixels: the browser, the lower pane, the edit area and cell 2
    // take all the extra width. The field list and cell 0 keep theirs. The browser takes all the
    // extra height, and the cells move down by 60.
    window->resize(window->width() + 100, window->height() + 60);
    // The layout follows the resize through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->width() != browserWidth; }, 5000));
    EXPECT_EQ(browser->width(), browserWidth + 100);
    EXPECT_EQ(c.Picture1->width(), pictureWidth + 100);
    EXPECT_EQ(c.Text1->width(), textWidth + 100);
    EXPECT_EQ(c.LabelBar[2]->width(), cell2Width + 100);
    EXPECT_EQ(c.List1->width(), listWidth);
    EXPECT_EQ(c.LabelBar[0]->width(), cell0Width);
    EXPECT_EQ(browser->height(), browserHeight + 60);
    EXPECT_EQ(c.Picture1->height(), pictureHeight);
    EXPECT_EQ(c.LabelBar[0]->y(), px(10280) + 60);
}

TEST_F(MainWindow, DraggingTheBarUnderTheBrowserLaysTheLowerPaneOutAgain)
{
    auto window = start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MainControls& c = window->controls();
    QWidget* browser = c.WebBrowser1->widget();
    const int browserHeight = browser->height(), pictureHeight = c.Picture1->height();
    const int listHeight = c.List1->height();

    // The grip is the top edge of the bar under the browser, in the bar's own coordinates.
    const QPoint grip(c.Frame1->width() / 2, 0);
    QTest::mousePress(c.Frame1, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(c.Frame1, grip - QPoint(0, 90));
    // The bar followed the pointer: the pointer stands at its top edge again.
    QTest::mouseRelease(c.Frame1, Qt::LeftButton, Qt::NoModifier, grip);

    // Moving the bar up by 90 pixels takes 90 from the browser and gives them to the lower pane
    // and its field list.
    EXPECT_EQ(browser->height(), browserHeight - 90);
    EXPECT_EQ(c.Picture1->height(), pictureHeight + 90);
    EXPECT_EQ(c.List1->height(), listHeight + 90) << "Picture1's resize lays out the field list";
    EXPECT_EQ(c.Text1->height(), c.List1->height());
    EXPECT_LE(c.Text1->geometry().bottom(), c.Picture1->height() - 1);
}

TEST_F(MainWindow, DraggingTheBarBesideTheFieldListWidensItAndTheCellsFollowAtTheNextResize)
{
    auto window = start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MainControls& c = window->controls();
    const int listWidth = c.List1->width(), textWidth = c.Text1->width();
    const int textRight = c.Text1->geometry().right(), cellWidth = c.LabelBar[0]->width();

    // The grip is the left edge of the bar beside the field list, in its own coordinates.
    const QPoint grip(0, c.Frame2->height() / 2);
    QTest::mousePress(c.Frame2, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(c.Frame2, grip + QPoint(60, 0));
    QTest::mouseRelease(c.Frame2, Qt::LeftButton, Qt::NoModifier, grip);

    // The field list gains 60 pixels and the edit area loses them, with its right edge kept. The
    // bar then sits just right of the list.
    EXPECT_EQ(c.List1->width(), listWidth + 60);
    EXPECT_EQ(c.Text1->width(), textWidth - 60);
    EXPECT_EQ(c.Text1->geometry().right(), textRight);
    EXPECT_EQ(c.Frame2->x(), c.List1->geometry().right() + 1);
    EXPECT_EQ(c.LabelBar[0]->width(), cellWidth) << "the cells wait for the next window resize";

    // A later resize sizes cells 0 and 1 to the list's dragged width and keeps that width.
    window->resize(window->width() + 10, window->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.LabelBar[0]->width() != cellWidth; }, 5000));
    EXPECT_EQ(c.LabelBar[0]->width(), c.List1->width());
    EXPECT_EQ(c.LabelBar[1]->width(), c.List1->width());
    EXPECT_EQ(c.List1->width(), listWidth + 60) << "a resize keeps the dragged width";
}

TEST_F(MainWindow, CollectingCommandsAreWiredAfterStartUp)
{
    const QString second = QUrl::fromLocalFile(kFixtures + QStringLiteral("/page2.htm")).toString();
    // There is no history.ini here, so entry 0 is the first favorite, and it is the one opened at
    // start-up.
    writeFile(folder() + QStringLiteral("favorites.ini"), gb18030(pageAddress() + QStringLiteral("\r\n") + second + QStringLiteral("\r\n")));
    auto window = start();
    MainControls& c = window->controls();
    ASSERT_TRUE(waitForAddress(c.WebBrowser1, pageAddress()));

    // Capture with an empty field list puts the page text into the edit area.
    c.CommandTiqu->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Text1->toPlainText().startsWith(QStringLiteral("姓名：张三")); }, 20000))
        << c.Text1->toPlainText().left(40).toStdString();

    // Choosing an address of the list opens it.
    c.ComboUrl->setCurrentIndex(1);
    EXPECT_TRUE(waitForAddress(c.WebBrowser1, second));
}

TEST_F(MainWindow, TwoWindowsInOneProcessKeepTheirOwnState)
{
    QTemporaryDir otherFolder;
    auto first = start();
    // A second window on its own folder, sharing only the dialog recorder.
    auto second = std::make_unique<Frmmain>(otherFolder.path(), &dialogs);
    first->controls().List1->addItem(QStringLiteral("甲"));
    second->controls().Check1->setChecked(true);

    EXPECT_EQ(second->controls().List1->count(), 0);
    // Ticking Check1 in the second window starts only its own timer.
    EXPECT_FALSE(first->controls().Timer1->isActive());
    EXPECT_EQ(second->variables().AppFolder, otherFolder.path() + u'/');

    // Closing and deleting the second window leaves the first one's list and monitor working.
    second->close();
    second.reset();
    EXPECT_EQ(first->controls().List1->count(), 1);
    first->controls().Check1->setChecked(true);
    EXPECT_TRUE(first->controls().Timer1->isActive());
}

}  // namespace
}  // namespace vintrel
