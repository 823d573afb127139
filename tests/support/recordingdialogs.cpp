/*
 * Fakes the dialog boxes: each call is recorded, and the queued answers are used up from the
 * front.
 */
#include "recordingdialogs.h"

namespace vintrel {

QString RecordingDialogs::askText(const QString& prompt, const QString& title, const QString&)
{
    asked.append({prompt, title});
    // The default answer is ignored. With nothing queued, an empty string comes back.
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

void RecordingDialogs::inform(const QString& message, const QString& title)
{
    informed.append({message, title});
    if (onInform)
        onInform(message);
}

bool RecordingDialogs::confirm(const QString& question, const QString& title)
{
    questioned.append({question, title});
    // With no confirmation queued, the answer is false.
    return !confirmations.isEmpty() && confirmations.takeFirst();
}

}  // namespace vintrel
