#include "collecting/runcommands.h"

#include "capture/capturecommand.h"
#include "capture/loadrecovery.h"
#include "capture/outputfile.h"
#include "collecting/collectionrun.h"
#include "document/showndocument.h"
#include "paging/pageturner.h"
#include "session/collectionsession.h"

#include <QPointer>

namespace vintrel {

// Made in the order in which they need each other and linked: the run wants the next page of
// the page turner, whose in-place pages come back to it; harvesting turns the page and waits.
RunCommands makeRunCommands(CollectionSession& session, BrowserHost& browser, const TimeLimits& limits,
                            PatternPrompt askPattern, QObject* owner, AppendedHook appended)
{
    RunCommands made;
    made.shown = new ShownDocument(browser, owner);
    made.pageTurner = new PageTurner(session, browser, *made.shown, limits.navigationStartMs, owner);
    made.pageTurner->setScrollWait(limits.scrollWaitMs);
    made.output = new OutputFile(session, owner);
    made.capture = new CaptureCommand(session, browser, owner);
    made.run = new CollectionRun(session, browser, *made.shown, *made.capture, *made.output, limits.rowsArrivalMs, std::move(appended), owner);
    made.harvester = new LinkHarvester(session, browser, std::move(askPattern), *made.pageTurner, owner);
    made.recovery = new LoadRecovery(session, browser, limits, owner);

    QObject::connect(made.run, &CollectionRun::nextPageWanted, made.pageTurner, &PageTurner::run);
    QObject::connect(made.run, &CollectionRun::nothingNew, made.pageTurner, &PageTurner::nothingNew);
    // Queued, as a load's end is: a filter pass connected directly comes first.
    QObject::connect(made.pageTurner, &PageTurner::turnedInPlace, made.run, &CollectionRun::pageTurnedInPlace,
                     Qt::QueuedConnection);
    // One pace for every request of the run: a page loaded again keeps it as the next one does.
    made.recovery->setPace(made.pageTurner->pace());
    const QPointer<LinkHarvester> harvesting(made.harvester);
    made.recovery->setHarvestWaiting([harvesting] { return harvesting && harvesting->waitingForNextPage(); });
    return made;
}

}  // namespace vintrel
