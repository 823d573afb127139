#include "app/collectingwiring.h"

#include "app/commandbuttons.h"
#include "capture/autocollector.h"
#include "capture/capturecommand.h"
#include "app/clipboardmonitor.h"
#include "capture/loadrecovery.h"
#include "capture/outputfile.h"
#include "app/addressbar.h"
#include "paging/linkharvester.h"
#include "paging/pageturner.h"
#include "session/runwait.h"
#include "ui/dialogs.h"
#include "ui/maincontrols.h"

#include <QPointer>

namespace vintrel {

// The commands are made here in the order in which they need each other, their buttons are
// hooked, and they are linked: the append turns the page, a finished load captures,
// harvesting turns the page and waits.
CollectingCommands wireCollectingCommands(MainControls& controls, WindowVariables& variables, CollectionSession& session,
                                          Dialogs& dialogs, QObject* owner, const TimeLimits& limits,
                                          std::function<void()> runStepDone)
{
    BrowserHost& browser = *controls.WebBrowser1;
    auto* waits = new RunWait(session, owner);
    new AddressBar(controls, browser, owner);
    auto* pageTurner = new PageTurner(session, browser, limits.navigationStartMs, owner);
    const QPointer<PageTurner> nextPage(pageTurner);
    auto* output = new OutputFile(
        session,
        [nextPage] {
            if (nextPage)
                nextPage->run();
        },
        owner);
    auto* capture = new CaptureCommand(session, browser, *output, owner, limits.rowsArrivalMs);
    new ClipboardMonitor(controls, variables, session, *output, owner);
    auto* collector = new AutoCollector(session, browser, *capture, *waits, owner);
    auto* harvester = new LinkHarvester(
        session, browser,
        [&dialogs] { return dialogs.askText(LinkHarvester::promptText(), LinkHarvester::promptTitle(), QString()); },
        *pageTurner, *waits, owner);
    auto* recovery = new LoadRecovery(session, browser, *waits, limits, owner);
    if (runStepDone) {
        QObject::connect(output, &OutputFile::appended, owner, runStepDone);
        QObject::connect(harvester, &LinkHarvester::harvested, owner, runStepDone);
    }

    // A run that finds its page again, or a page already collected, goes on from there.
    QObject::connect(capture, &CaptureCommand::samePageAgain, pageTurner, &PageTurner::samePageAgain);
    QObject::connect(collector, &AutoCollector::pageAlreadyCollected, pageTurner, &PageTurner::run);
    QObject::connect(capture, &CaptureCommand::pageAlreadyCollected, pageTurner, &PageTurner::run);
    // Queued, as a load's end is: the window's filter pass, connected directly, comes first.
    QObject::connect(pageTurner, &PageTurner::turnedInPlace, collector, &AutoCollector::pageTurnedInPlace,
                     Qt::QueuedConnection);
    const QPointer<LinkHarvester> harvesting(harvester);
    hookCollectingButtons(controls, {capture, output, pageTurner, harvester}, owner);
    recovery->setHarvestWaiting([harvesting] { return harvesting && harvesting->waitingForNextPage(); });
    return CollectingCommands{pageTurner};
}

}  // namespace vintrel
