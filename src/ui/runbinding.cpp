/*
 * Links the CheckAuto box to the session's run flag and tells a run's end either in a dialog or in
 * the status label.
 */
#include "ui/runbinding.h"

#include "ui/dialogs.h"

#include <QCheckBox>
#include <QLabel>

namespace vintrel {

void bindRunToWindow(CollectionSession& session, QCheckBox* checkAuto, QLabel* status, Dialogs& dialogs)
{
    // The box's state is taken first, so both sides start out agreeing.
    session.setRunning(checkAuto->isChecked());
    // Each side changes the other only when they differ, so neither echoes back.
    QObject::connect(checkAuto, &QCheckBox::toggled, &session, &CollectionSession::setRunning);
    // The box is the context, so the connection ends when the box is destroyed.
    QObject::connect(&session, &CollectionSession::runningChanged, checkAuto, [checkAuto](bool on) {
        if (checkAuto->isChecked() != on)
            checkAuto->setChecked(on);
    });
    QObject::connect(&session, &CollectionSession::runEnded, checkAuto, [&dialogs, status](const RunEnd& end) {
        // A boxed end goes to a dialog. Otherwise any words replace the status, and an empty
        // message leaves the status as it is.
        if (end.boxed)
            dialogs.inform(end.message, NoticeTitle());
        else if (!end.message.isEmpty())
            status->setText(end.message);
    });
}

void endRunOrTell(CollectionSession& session, Dialogs& dialogs, const RunEnd& end)
{
    // Inside a run, the session ends it. Outside a run, only a boxed outcome is shown, and one
    // without a box is dropped.
    if (session.running())
        session.endRun(end);
    else if (end.boxed)
        dialogs.inform(end.message, NoticeTitle());
}

}  // namespace vintrel
