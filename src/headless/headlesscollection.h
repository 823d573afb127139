// A collection run without a window: one session, one browser whose view is shown on the
// offscreen platform (a view never shown counts as hidden to its pages, which then slow their
// timers and never draw), the run's commands, and a report on standard error: one line per
// page, every end in the words the window would show in its box, and a summary. Harvested
// addresses go to standard output, each once.
//
//     HeadlessCollection run(profile, setup, state);
//     QObject::connect(&run, &HeadlessCollection::finished, &app, &QCoreApplication::exit);
//     run.start();
#pragma once

#include "browser/loadend.h"
#include "settings/runstatefolder.h"
#include "session/collectionsession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>

class QWebEngineProfile;

namespace vintrel {

class RobotsGate;
class WebEngineBrowser;
struct RunCommands;

// The exit codes of a run.
enum ExitCode {
    kExitLastPage = 0,
    kExitPageFailed = 1,
    kExitUsage = 2,
    kExitCannotWrite = 3,
    kExitStateHeld = 4,
};

struct HeadlessSetup {
    CollectionSettings settings;
    QString startPage;
    std::optional<QString> harvestPattern;  // harvest links instead of collecting records
    std::optional<ResumePoint> resume;      // go on from here
    bool quiet = false;
    bool robots = false;  // obey the sites' robots.txt
    bool suggestFields = false;  // the field list is suggested from the first page's text
    TimeLimits limits;
};

class HeadlessCollection : public QObject {
    Q_OBJECT
public:
    // state: taken; it outlives the run.
    HeadlessCollection(QWebEngineProfile* profile, HeadlessSetup setup, RunStateFolder& state,
                       QObject* parent = nullptr);
    ~HeadlessCollection() override;

    void start();
    // Told to stop (SIGINT, SIGTERM): whatever the run is doing ends at once; a step that has
    // begun to append has already finished it, the state of the last step stays.
    void interrupt(int signalNumber);

signals:
    void finished(int exitCode);

private:
    void loadFirstPage(const QString& address);
    void suggestFieldsThenLoad(const QString& address);
    void begin(const QString& first);
    void robotsRefused(const QUrl& address, const QString& why, bool unavailable);
    void pageAppended(const QString& text);
    void linksFound(const QStringList& links);
    void harvested(int count);
    void stepDone();
    void runEnded(const RunEnd& end);
    void report(const QString& line) const;
    void reportError(const QString& line) const;

    HeadlessSetup m_setup;
    RunStateFolder& m_state;
    CollectionSession m_session;
    std::unique_ptr<WebEngineBrowser> m_browser;
    std::unique_ptr<RunCommands> m_commands;
    RobotsGate* m_robots = nullptr;
    QSet<QString> m_printed;
    QElapsedTimer m_clock;
    int m_pages = 0;
    qint64 m_records = 0;
    qint64 m_known = 0;  // with only new records: records found in the output already
    std::optional<int> m_interruptedBy;
    bool m_skippedUnavailable = false;
    bool m_suggesting = false;  // the first page is loaded for its field list, the run not on yet  // an address of the list whose site's robots.txt could not be had
    bool m_finished = false;
};

}  // namespace vintrel
