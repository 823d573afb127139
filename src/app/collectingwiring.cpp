#include "app/collectingwiring.h"

#include "app/addressbar.h"
#include "app/clipboardmonitor.h"
#include "app/commandbuttons.h"
#include "capture/outputfile.h"
#include "collecting/runcommands.h"
#include "paging/linkharvester.h"
#include "ui/dialogs.h"
#include "ui/maincontrols.h"
#include "ui/outputchoices.h"

#include <QAction>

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
    // The key of only new records: asked for, and told when it names no field position. Cancel
    // keeps it; 0 is the whole record.
    if (QAction* keyItem = controls.menuRecordKey) {
        const MainControls c = controls;
        QObject::connect(keyItem, &QAction::triggered, owner, [c, &dialogs] {
            const QString current = c.menuRecordKey->data().toString();
            const QString answer = dialogs.askText(recordKeyPrompt(), QStringLiteral("记录的键"), current.isEmpty() ? QStringLiteral("0") : current).trimmed();
            if (answer.isEmpty())
                return;
            if (answer == QLatin1String("0")) {
                showRecordKey(c, QString());
                return;
            }
            const Result<RecordKey, QString> key = RecordKey::parse(answer);
            if (!key) {
                dialogs.inform(key.error(), noticeTitle());
                return;
            }
            showRecordKey(c, key->text());
        });
    }
    return CollectingCommands{run.pageTurner, run.output};
}

}  // namespace vintrel
