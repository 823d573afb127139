/*
 * Builds the run's commands for one window and attaches the window's parts to them. The address
 * bar and the clipboard monitor are made as children of owner. makeRunCommands gets a prompt that
 * asks for the link pattern and an append hook that reports each step. The buttons are then hooked
 * to the commands. Two menus are added as well: the delay bar's context menu sets the pace, and
 * the record-key item sets the key after checking it. Only the page turner and the output file are
 * returned to the caller.
 */
#include "app/collectingwiring.h"

#include "app/addressbar.h"
#include "app/clipboardmonitor.h"
#include "app/commandbuttons.h"
#include "capture/outputfile.h"
#include "session/collectionsession.h"
#include "collecting/runcommands.h"
#include "paging/linkharvester.h"
#include "ui/dialogs.h"
#include "ui/maincontrols.h"
#include "ui/outputchoices.h"
#include "ui/sessionbinding.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>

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
    // With no runStepDone there is no append hook; the wrapper ignores the appended text.
    if (runStepDone)
        appended = [runStepDone](const QString&) { runStepDone(); };
    const RunCommands run = makeRunCommands(
        session, browser, limits,
        [&dialogs] { return dialogs.askText(LinkHarvester::promptText(), LinkHarvester::promptTitle(), QString()); },
        owner, appended);
    // The monitor appends through the same output file as the run.
    new ClipboardMonitor(controls, variables, session, *run.output, owner);
    if (runStepDone)
        QObject::connect(run.harvester, &LinkHarvester::harvested, owner, runStepDone);
    hookCollectingButtons(controls, run, owner);
    // The pace, where the delay is set: the delay bar's context menu asks for it.
    if (QScrollBar* delayBar = controls.HScroll1) {
        delayBar->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(delayBar, &QWidget::customContextMenuRequested, owner, [delayBar, &session, &dialogs](const QPoint& at) {
            // A fresh menu is made for each request and deleted on close, so repeated right clicks
            // leave no menus behind.
            auto* menu = new QMenu(delayBar);
            menu->setObjectName(QStringLiteral("HScroll1Menu"));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            const int pace = session.settings().paceMs;
            // A pace of 0 shows the caption without a number.
            QAction* item = menu->addAction(pace > 0 ? QStringLiteral("每页至少间隔%1秒(&P)…").arg(paceText(pace))
                                                     : QStringLiteral("每页至少间隔几秒(&P)…"));
            item->setObjectName(QStringLiteral("menuPace"));
            item->setToolTip(QStringLiteral("上一次请求结束到下一次请求至少隔这么久（延时计在其中，重新载入也照此）；网站答得慢时随之放慢"));
            QObject::connect(item, &QAction::triggered, delayBar, [&session, &dialogs] {
                const QString answer = dialogs.askText(QStringLiteral("两次请求之间至少间隔几秒？（从上一页载入完毕算起，延时计在其中；0 即不限，最多3600）"),
                                                       QStringLiteral("采集的节奏"), paceText(session.settings().paceMs)).trimmed();
                // A blank answer is treated like Cancel, so the pace stays as it was.
                if (answer.isEmpty())
                    return;  // Cancel
                const std::optional<int> paceMs = paceMsOf(answer);
                // An answer that paceMsOf cannot take is reported, and the pace is left unchanged.
                if (!paceMs) {
                    dialogs.inform(QStringLiteral("“%1”不是0到3600之间的秒数").arg(answer), noticeTitle());
                    return;
                }
                session.editSettings([&paceMs](CollectionSettings& s) { s.paceMs = *paceMs; });
            });
            menu->popup(delayBar->mapToGlobal(at));
        });
    }
    // The key of only new records: asked for, and told when it names no column of the field
    // list's records. Cancel
    // keeps it; 0 is the whole record.
    if (QAction* keyItem = controls.menuRecordKey) {
        // A copy of the controls struct is captured, so the handler does not depend on the
        // caller's reference.
        const MainControls c = controls;
        QObject::connect(keyItem, &QAction::triggered, owner, [c, &dialogs] {
            const QString current = c.menuRecordKey->data().toString();
            // Offers the current key, or 0 when no key is set.
            const QString answer = dialogs.askText(recordKeyPrompt(), QStringLiteral("记录的键"), current.isEmpty() ? QStringLiteral("0") : current).trimmed();
            if (answer.isEmpty())
                return;
            // "0" clears the key before any parsing is done.
            if (answer == QLatin1String("0")) {
                showRecordKey(c, QString());
                return;
            }
            const Result<RecordKey, QString> key = RecordKey::parse(answer);
            if (!key) {
                dialogs.inform(key.error(), noticeTitle());
                return;
            }
            // The key is checked against the field list as List1 holds it at this moment.
            if (const Result<void, QString> fits = checkKeyFits(*key, fieldEntries(c.List1)); !fits) {
                dialogs.inform(fits.error(), noticeTitle());
                return;
            }
            showRecordKey(c, key->text());
        });
    }
    return CollectingCommands{run.pageTurner, run.output};
}

}  // namespace vintrel
