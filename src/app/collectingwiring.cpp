#include "app/collectingwiring.h"

#include "app/addressbar.h"
#include "app/clipboardmonitor.h"
#include "app/commandbuttons.h"
#include "capture/outputfile.h"
#include "collecting/runcommands.h"
#include "paging/linkharvester.h"
#include "ui/dialogs.h"
#include "ui/maincontrols.h"

namespace vintrel {

// The run's commands, and around them the window's parts: the address bar, the clipboard
// monitor and the buttons.
CollectingCommands wireCollectingCommands(MainControls& controls, WindowVariables& variables, CollectionSession& session,
                                          Dialogs& dialogs, QObject* owner, const TimeLimits& limits,
                                          std::function<void()> runStepDone)
{
    BrowserHost& browser = *controls.WebBrowser1;
    new AddressBar(controls, browser, owner);
    AppendedHook appended;
    if (runStepDone)
        appended = [runStepDone](const QString&) { runStepDone(); };
    const RunCommands run = makeRunCommands(
        session, browser, limits,
        [&dialogs] { return dialogs.askText(LinkHarvester::promptText(), LinkHarvester::promptTitle(), QString()); },
        owner, appended);
    new ClipboardMonitor(controls, variables, session, *run.output, owner);
    if (runStepDone)
        QObject::connect(run.harvester, &LinkHarvester::harvested, owner, runStepDone);
    hookCollectingButtons(controls, run, owner);
    return CollectingCommands{run.pageTurner, run.output};
}

}  // namespace vintrel
