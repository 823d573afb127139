#include "collecting/runcommands.h"

#include "capture/autocollector.h"
#include "capture/capturecommand.h"
#include "capture/loadrecovery.h"
#include "capture/outputfile.h"
#include "paging/pageturner.h"
#include "session/collectionsession.h"

#include <QPointer>

namespace vintrel {

// Made in the order in which they need each other and linked: in a run an append turns the
// page, a finished load captures, harvesting turns the page and waits.
RunCommands makeRunCommands(CollectionSession& session, BrowserHost& browser, const TimeLimits& limits,
                            PatternPrompt askPattern, QObject* owner, AppendedHook appended)
{
    RunCommands run;
    run.pageTurner = new PageTurner(session, browser, limits.navigationStartMs, owner);
    run.output = new OutputFile(session, owner);
    run.capture = new CaptureCommand(session, browser, *run.output, owner, limits.rowsArrivalMs);
    run.collector = new AutoCollector(session, browser, *run.capture, owner);
    run.harvester = new LinkHarvester(session, browser, std::move(askPattern), *run.pageTurner, owner);
    run.recovery = new LoadRecovery(session, browser, limits, owner);

    // In a run every append (a capture's, 保存's, the clipboard monitor's) is followed by the
    // next page, once the front end has taken the step down (its count, its state).
    QObject::connect(run.output, &OutputFile::appended, run.pageTurner,
                     [&session, turner = run.pageTurner, appended = std::move(appended)](const QString& text) {
                         if (appended)
                             appended(text);
                         if (session.running())
                             turner->run();
                     });
    // A run that finds its page again, or a page already collected, goes on from there.
    QObject::connect(run.capture, &CaptureCommand::samePageAgain, run.pageTurner, &PageTurner::samePageAgain);
    QObject::connect(run.collector, &AutoCollector::pageAlreadyCollected, run.pageTurner, &PageTurner::run);
    QObject::connect(run.capture, &CaptureCommand::pageAlreadyCollected, run.pageTurner, &PageTurner::run);
    // Queued, as a load's end is: a filter pass connected directly comes first.
    QObject::connect(run.pageTurner, &PageTurner::turnedInPlace, run.collector, &AutoCollector::pageTurnedInPlace,
                     Qt::QueuedConnection);
    const QPointer<LinkHarvester> harvesting(run.harvester);
    run.recovery->setHarvestWaiting([harvesting] { return harvesting && harvesting->waitingForNextPage(); });
    return run;
}

}  // namespace vintrel
