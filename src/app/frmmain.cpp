#include "app/frmmain.h"

#include "app/caretposition.h"
#include "app/collectingwiring.h"
#include "app/containedcontrol.h"
#include "app/editarea.h"
#include "app/mainwindowcontrols.h"
#include "browser/webenginebrowser.h"
#include "capture/outputfile.h"
#include "fields/fieldlistwiring.h"
#include "filter/contentfilter.h"
#include "paging/pageturner.h"
#include "settings/appfolder.h"
#include "settings/runstatefolder.h"
#include "settings/savedsettings.h"
#include "ui/settingsfiles.h"
#include "splitter/clssplitcontrols.h"
#include "splitter/framesplitterbar.h"
#include "splitter/twips.h"
#include "splitter/widgetscreenmetrics.h"
#include "splitter/widgetsplittercontrol.h"
#include "session/queuedcall.h"
#include "ui/dialogs.h"
#include "ui/sessionbinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>


namespace vintrel {

namespace {

// Qt reads "[*]" in a window title as the place of the unsaved-changes mark and drops it; a
// doubled one stands for itself. A page title may hold it.
QString verbatimTitle(QString title)
{
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace

Frmmain::Frmmain(const QString& programFolder, Dialogs* dialogs, QWidget* parent, const TimeLimits& limits,
                 QWebEngineProfile* profile)
    : QWidget(parent), m_programFolder(programFolder), m_givenDialogs(dialogs), m_limits(limits), m_profile(profile)
{
    setObjectName(QStringLiteral("Frmmain"));
    if (dialogs == nullptr)
        m_ownDialogs = std::make_unique<ModalDialogs>(this);
    m_dialogs = dialogs != nullptr ? dialogs : m_ownDialogs.get();

    setWindowTitle(QStringLiteral("Vintrel V2.2"));
    // Places and sizes are in twips, a fixed fraction of an inch; a font given in points keeps
    // the captions in proportion to them on any screen, whatever size the desktop prefers.
    QFont designFont = font();
    designFont.setPointSize(9);
    setFont(designFont);
    m_browser = std::make_unique<WebEngineBrowser>(profile, this, nullptr, limits);
    m_controls.window = this;
    m_controls.WebBrowser1 = m_browser.get();
    createMainControls(this, m_browser->widget(), m_controls);
    resize(twipsToPixels(15240, logicalDpiX()), twipsToPixels(10680, logicalDpiY()));

    m_screen = std::make_unique<WidgetScreenMetrics>(this);
    m_picture1 = std::make_unique<WidgetSplitterControl>(m_controls.Picture1);
    m_list1 = std::make_unique<ContainedControl>(m_controls.List1);
    WindowLayout::Controls parts;
    parts.picture1 = m_picture1.get();
    parts.list1 = m_list1.get();
    for (int i = 0; i < 3; ++i) {
        m_labelBar[i] = std::make_unique<WidgetSplitterControl>(m_controls.LabelBar[i]);
        parts.labelBar[i] = m_labelBar[i].get();
    }
    m_layout = std::make_unique<WindowLayout>(parts);

    connectWindowHandlers();
    wireFieldList(m_controls, *m_dialogs, [] { return QApplication::clipboard()->text(); }, &m_commands);
    // Start-up reads the settings files into the session, which the controls then show.
    bindSessionToWindow(m_session, m_controls, *m_dialogs);
    startUp(programFolder);
    const CollectingCommands commands = wireCollectingCommands(m_controls, m_variables, m_session, *m_dialogs, &m_commands,
                                                               limits, [this] { saveRunState(); });
    // A page that a next-page click changed in place is filtered as a loaded page is.
    connect(commands.pageTurner, &PageTurner::turnedInPlace, m_contentFilter, &ContentFilter::FilterPageContent);
    commands.output->setBeforeAppend([this](const PendingAppend& append) { return noteRunAppend(append); });
    centreOnScreen();
}

Frmmain::~Frmmain() = default;

float Frmmain::clientWidthTwips() const
{
    return pixelsToTwips(width(), logicalDpiX());
}

float Frmmain::clientHeightTwips() const
{
    return pixelsToTwips(height(), logicalDpiY());
}

void Frmmain::connectWindowHandlers()
{
    MainControls& c = m_controls;
    // A value set in code raises the same handler as a click, and only when the value changes.
    connect(c.Check1, &QCheckBox::stateChanged, this, &Frmmain::check1Click);
    connect(c.CheckType, &QCheckBox::stateChanged, this, &Frmmain::checkTypeClick);

    m_contentFilter = new ContentFilter(c, *c.WebBrowser1, &m_commands);
    c.LabelBar[1]->installEventFilter(this);
    c.Picture1->installEventFilter(this);
    connect(static_cast<EditArea*>(c.Text1), &EditArea::mousePressed, this, &Frmmain::showCaretPosition);

    BrowserHost* browser = c.WebBrowser1;
    connect(browser, &BrowserHost::titleChanged, this, [this, browser](const QString& title) {
        // The blank page opened at start is no page of the user's: the caption stays the
        // program's until a page has been opened.
        if (!m_pageOpened && browser->locationUrl() == kBlankPageAddress)
            return;
        m_pageOpened = true;
        setWindowTitle(verbatimTitle(QStringLiteral(" Vintrel - ") + title));
    });
    connect(browser, &BrowserHost::statusTextChanged, c.LabelBar[2], &QLabel::setText);
    // A page that closes its own window leaves the browser blank and the program running.
    connect(browser, &BrowserHost::windowCloseRequested, this,
            [browser] { browser->navigate(kBlankPageAddress); });
    browser->setNewWindowChooser([this]() -> BrowserHost* {
        if (!m_controls.menuguolue[6]->isChecked())
            return nullptr;
        return openFurtherWindow()->controls().WebBrowser1;
    });
}

// A main window of its own, as independent as the first: it runs the whole start-up (both
// files, its own lists, entry 0, every filter option off) before the requested page is handed
// to its browser, and it is deleted when it is closed, after its shutdown has written both
// files.
Frmmain* Frmmain::openFurtherWindow()
{
    auto* window = new Frmmain(m_programFolder, m_givenDialogs, nullptr, m_limits, m_profile);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void Frmmain::startUp(const QString& programFolder)
{
    MainControls& c = m_controls;
    c.WebBrowser1->navigate(kBlankPageAddress);

    m_variables.AppFolder = chooseAppFolder(programFolder);
    m_variables.DefaultSavePath = m_variables.AppFolder + QStringLiteral("新建记录.csv");
    c.Textfile->setText(m_variables.DefaultSavePath);

    // Recovery files under the lock of a live window (here or in another program) belong to a
    // run that is still going on: only those of an interrupted run are read, once an append it
    // was making when it was interrupted is settled.
    RecoveredRun recovered;
    RecoveredRun* interrupted = nullptr;
    if (RunStateFolder state(m_variables.AppFolder); state.take()) {
        interrupted = &recovered;
        const Result<RunStateFolder::SettledAppend, QString> settled = state.settleInterruptedAppend();
        const QString told = !settled ? settled.error() : settled->warning;
        if (!told.isEmpty())
            callFromEventLoop(this, [this, told] { m_dialogs->inform(told, noticeTitle()); });
    }
    const Result<void, SettingsReadFailure> historyRead = readHistoryFile(m_variables.AppFolder, m_session, interrupted);
    QCoreApplication::processEvents();
    addOpenBrowserWindows(c);
    const Result<void, SettingsReadFailure> favoritesRead = readFavoritesFile(m_variables.AppFolder, m_session, interrupted);
    // A file start-up could not take is told once the window is up; one whose bytes are kept
    // nowhere else is not rewritten at shutdown.
    for (const auto& read : {historyRead, favoritesRead}) {
        if (!read)
            callFromEventLoop(this, [this, message = read.error().message] { m_dialogs->inform(message, noticeTitle()); });
    }
    m_keepHistoryFile = !historyRead && historyRead.error().keepFile;
    m_keepFavoritesFile = !favoritesRead && favoritesRead.error().keepFile;

    // Choosing entry 0 opens it. The address bar's own handler is connected after start-up, so
    // the choice is carried out here: the bar shows the entry, the browser opens it.
    if (c.ComboUrl->count() > 0) {
        c.ComboUrl->setCurrentIndex(0);
        c.ComboUrl->setEditText(c.ComboUrl->itemText(0));
        c.WebBrowser1->navigate(c.ComboUrl->currentText());
    }
    if (recovered.restored())
        resumeInterruptedRun(recovered);

    setUpSplitters();
}

// The browser shows the page the run had reached (entry 0); the address box and the pattern
// come back as the run left them, so that the next page turned is the one after it.
void Frmmain::resumeInterruptedRun(const RecoveredRun& recovered)
{
    MainControls& c = m_controls;
    if (const std::optional<RunPosition>& at = recovered.position) {
        if (at->selectedAddress && *at->selectedAddress < c.ComboUrl->count())
            c.ComboUrl->setCurrentIndex(*at->selectedAddress);
        c.ComboUrl->setEditText(at->addressText);
        m_session.setLinkPattern(at->linkPattern);
        m_session.setLastAppended(at->lastAppended);
    } else {
        m_session.setLastAppended(std::nullopt);
    }
    c.LabelBar[2]->setText(recoveredRunMessage(recovered.savedAt));
}

RunStateFolder& Frmmain::runState()
{
    if (!m_runState)
        m_runState = std::make_unique<RunStateFolder>(m_variables.AppFolder);
    // A lock held elsewhere is no failure: that window's run writes the same files anyway.
    if (!m_runState->holdsLock())
        static_cast<void>(m_runState->take());
    return *m_runState;
}

void Frmmain::saveRunState()
{
    if (!m_session.running())
        return;
    const Result<void, QString> written = runState().write(m_session, m_browser->locationUrl());
    if (!written)
        tellRecoveryFailure(written.error());
    else
        m_recoveryFailureTold = false;  // the next failure is news
}

// Only the window that holds the run's lock keeps notes: another one's run keeps its own. A
// note that cannot be written is told as a state that cannot be, and the run goes on.
Result<void, QString> Frmmain::noteRunAppend(const PendingAppend& append)
{
    if (!m_session.running())
        return {};
    RunStateFolder& state = runState();
    if (!state.holdsLock())
        return {};
    if (const Result<void, QString> noted = state.noteAppend(append.path, append.offset, append.bytes, m_session,
                                                             m_browser->locationUrl());
        !noted)
        tellRecoveryFailure(noted.error());
    return {};
}

// Told once, not at every page of a long run, until the state has been written again.
void Frmmain::tellRecoveryFailure(const QString& message)
{
    if (!m_recoveryFailureTold)
        m_dialogs->inform(message, noticeTitle());
    m_recoveryFailureTold = true;
}

bool Frmmain::runGoesOnElsewhere() const
{
    if (m_runState && m_runState->holdsLock())
        return false;
    QLockFile runLock(runLockPath(m_variables.AppFolder));
    runLock.setStaleLockTime(0);
    return !runLock.tryLock(0);
}

void Frmmain::setUpSplitters()
{
    MainControls& c = m_controls;
    m_browserPane = std::make_unique<WidgetSplitterControl>(c.WebBrowser1->widget());
    m_text1 = std::make_unique<WidgetSplitterControl>(c.Text1);
    m_frame1 = std::make_unique<FrameSplitterBar>(c.Frame1);
    m_frame2 = std::make_unique<FrameSplitterBar>(c.Frame2);

    // On resizing, the lower pane keeps its height and the browser takes up the difference.
    m_webSplitter = std::make_unique<clsSplitControls>(m_screen.get());
    m_webSplitter->setStyle(2);
    m_webSplitter->AssociateControls(m_browserPane.get(), m_picture1.get(), m_frame1.get());
    m_webSplitter->setTopFix(false);

    // The field list keeps its width (LeftFix stays true) and the edit area takes the rest.
    m_fieldSplitter = std::make_unique<clsSplitControls>(m_screen.get());
    m_fieldSplitter->setStyle(1);
    m_fieldSplitter->AssociateControls(m_list1.get(), m_text1.get(), m_frame2.get());
    m_fieldSplitter->setTopFix(true);

    m_layout->setSplitters(m_webSplitter.get(), m_fieldSplitter.get());
}

void Frmmain::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Each file is written whole or not at all; a failure is told, never swallowed. A file
    // start-up could neither read nor keep a copy of stays as it is. The recovery files of a run
    // that goes on in another window stay for that run.
    const RecoveryFile recovery = runGoesOnElsewhere() ? RecoveryFile::Keep : RecoveryFile::Remove;
    if (!m_keepHistoryFile) {
        if (const Result<void, QString> written = writeHistoryFile(m_variables.AppFolder, m_session.settings(), m_browser->locationUrl(), recovery); !written)
            m_dialogs->inform(written.error(), noticeTitle());
    }
    if (!m_keepFavoritesFile) {
        if (const Result<void, QString> written = writeFavoritesFile(m_variables.AppFolder, m_session.settings().addresses.entries, recovery); !written)
            m_dialogs->inform(written.error(), noticeTitle());
    }
    if (m_runState && m_runState->holdsLock() && recovery == RecoveryFile::Remove)
        m_runState->dropAppendNote();
    m_runState.reset();

    m_layout->setSplitters(nullptr, nullptr);
    m_webSplitter.reset();
    m_fieldSplitter.reset();
}

void Frmmain::centreOnScreen()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void Frmmain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout->windowResized(clientWidthTwips(), clientHeightTwips());
}

void Frmmain::closeEvent(QCloseEvent* event)
{
    shutDown();
    event->accept();
}

bool Frmmain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_controls.Picture1 && event->type() == QEvent::Resize) {
        m_layout->lowerPaneResized();
    } else if (watched == m_controls.LabelBar[1] && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_controls.LabelBar[1]->rect().contains(mouse->position().toPoint()))
            m_controls.mnguolue->popup(mouse->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

// The monitor is on exactly while Timer1 runs; every change of Check1 flips it.
void Frmmain::check1Click()
{
    QTimer* timer = m_controls.Timer1;
    if (timer->isActive())
        timer->stop();
    else
        timer->start();
    setWindowTitle(timer->isActive() ? QStringLiteral("Kessane   剪切板监视模式(&B)...")
                                     : QStringLiteral("Kessane   网页动态采集模式(&B)..."));
}

// The output path takes the format's extension, as it does when a settings file changes the box.
// Connected before the binding takes the box into the session, it finds the session still
// holding the box as it was, and so sees the change.
void Frmmain::checkTypeClick()
{
    m_session.editSettings([this](CollectionSettings& s) { changeFormatBox(s, checkValueShownIn(m_controls.CheckType)); });
}

void Frmmain::showCaretPosition()
{
    m_controls.LabelBar[2]->setText(caretPositionText(caretPosition(m_controls.Text1)));
}

}  // namespace vintrel
