#include "capture/autocollector.h"

#include "browser/browserhost.h"
#include "capture/capturecommand.h"
#include "ui/maincontrols.h"
#include "ui/windowwait.h"

#include <QCheckBox>
#include <QPointer>
#include <QScrollBar>

namespace vintrel {

AutoCollector::AutoCollector(MainControls& controls, BrowserHost& browser, CaptureCommand& capture, WindowWait& waits,
                             QObject* parent)
    : QObject(parent), m_controls(controls), m_capture(capture), m_waits(waits)
{
    // Queued: the wait below runs an event loop, which must not run inside the browser's own
    // notification.
    connect(&browser, &BrowserHost::documentComplete, this, &AutoCollector::DocumentComplete, Qt::QueuedConnection);
}

void AutoCollector::DocumentComplete()
{
    if (!m_controls.CheckAuto->isChecked())
        return;
    if (m_controls.Check1->isChecked() || m_controls.Check2->isChecked())
        return;
    const QPointer<AutoCollector> self(this);
    if (!m_waits.WaitMilliseconds(m_controls.HScroll1->value()) || !self)
        return;  // the window closed during the wait
    m_capture.run();
}

}  // namespace vintrel
