// The main window: every control of the program, its window-level variables, start-up and
// shutdown, layout, and the handlers that belong to the window itself (mode and format
// switches, status bar, browser title and status). The commands of the field list and of
// collecting are wired to its controls by their own libraries.
//
//   vintrel::Frmmain window(QCoreApplication::applicationDirPath());
//   window.show();
//
// Nothing is global: several windows can live in one process, each with its own state.
#pragma once

#include "app/windowlayout.h"
#include "base/result.h"
#include "browser/loadend.h"
#include "session/collectionsession.h"
#include "ui/maincontrols.h"

#include <QObject>
#include <QWidget>

#include <array>
#include <memory>


class QWebEngineProfile;

namespace vintrel {

class ContainedControl;
class ContentFilter;
class Dialogs;
class FrameSplitterBar;
class RunStateFolder;
class WebEngineBrowser;
class WidgetScreenMetrics;
class WidgetSplitterControl;
class clsSplitControls;
struct PendingAppend;
struct RecoveredRun;

class Frmmain : public QWidget {
    Q_OBJECT
public:
    // Runs the whole start-up before returning, so the window is ready to be shown.
    // programFolder: where history.ini and favorites.ini are looked for (the per-user data
    // folder is used instead when it is not writable). dialogs: answers input boxes and
    // shows messages; null means the real modal dialogs. limits: how long pages may take before
    // they count as failed or stuck. profile: the browser profile, shared with the windows this
    // one opens, which must outlive them all; null means Qt WebEngine's default profile (off
    // the record).
    explicit Frmmain(const QString& programFolder, Dialogs* dialogs = nullptr, QWidget* parent = nullptr,
                     const TimeLimits& limits = {}, QWebEngineProfile* profile = nullptr);
    ~Frmmain() override;

    MainControls& controls() { return m_controls; }
    WindowVariables& variables() { return m_variables; }
    CollectionSession& session() { return m_session; }
    clsSplitControls* WebSplitter() const { return m_webSplitter.get(); }
    clsSplitControls* FieldSplitter() const { return m_fieldSplitter.get(); }

    // The client area in twips, as the layout sees it.
    float clientWidthTwips() const;
    float clientHeightTwips() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectWindowHandlers();
    Frmmain* openFurtherWindow();
    void startUp(const QString& programFolder);
    void setUpSplitters();
    void resumeInterruptedRun(const RecoveredRun& recovered);
    // The run's state folder, its lock taken unless another window holds it.
    RunStateFolder& runState();
    // After each step of an automatic run: keep its state where a restart after a crash finds it.
    void saveRunState();
    // Before each append of an automatic run: note it, so that a crash at any instant neither
    // loses the page nor repeats it.
    Result<void, QString> noteRunAppend(const PendingAppend& append);
    void tellRecoveryFailure(const QString& message);
    // Another window (here or in another program) holds the run lock: its run is still going on.
    bool runGoesOnElsewhere() const;
    void shutDown();
    void centreOnScreen();

    void check1Click();
    void checkTypeClick();
    void showCaretPosition();

    QString m_programFolder;
    Dialogs* m_givenDialogs;  // what a further window is given too
    TimeLimits m_limits;      // and these
    QWebEngineProfile* m_profile;  // and this
    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs* m_dialogs;
    MainControls m_controls;
    WindowVariables m_variables;
    CollectionSession m_session;  // the window's collection run, bound to CheckAuto

    // The splitters' views of the controls; they must outlive the splitters (declared first,
    // destroyed last).
    std::unique_ptr<WidgetScreenMetrics> m_screen;
    std::unique_ptr<WidgetSplitterControl> m_browserPane;
    std::unique_ptr<WidgetSplitterControl> m_picture1;
    std::unique_ptr<ContainedControl> m_list1;
    std::unique_ptr<WidgetSplitterControl> m_text1;
    std::array<std::unique_ptr<WidgetSplitterControl>, 3> m_labelBar;
    std::unique_ptr<FrameSplitterBar> m_frame1;
    std::unique_ptr<FrameSplitterBar> m_frame2;
    std::unique_ptr<clsSplitControls> m_webSplitter;
    std::unique_ptr<clsSplitControls> m_fieldSplitter;
    std::unique_ptr<WindowLayout> m_layout;
    bool m_shutDown = false;
    bool m_pageOpened = false;  // a page other than the blank one of the start has been shown
    bool m_recoveryFailureTold = false;
    bool m_keepHistoryFile = false;    // start-up could not take it, and no copy holds its bytes
    bool m_keepFavoritesFile = false;
    std::unique_ptr<RunStateFolder> m_runState;  // its lock from the first step of a run to shutdown
    ContentFilter* m_contentFilter = nullptr;  // a child of m_commands

    // Declared after everything they refer to, so that they go first, and in this order: the
    // browser (its view and page must be gone before their profile, which outlives the window),
    // then the commands, the parent of every command object. The controls go last, with the
    // window itself.
    QObject m_commands;
    std::unique_ptr<WebEngineBrowser> m_browser;
};

}  // namespace vintrel
