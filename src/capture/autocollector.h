// Automatic collection: every finished page load, while CheckAuto is checked and neither the
// clipboard monitor (Check1) nor link walking (Check2) is, waits the delay set on HScroll1 and
// runs the Capture command; the capture's append turns the page, whose load comes back here.
#pragma once

#include <QObject>

namespace vintrel {

struct MainControls;
class BrowserHost;
class CaptureCommand;
class WindowWait;

class AutoCollector : public QObject {
    Q_OBJECT
public:
    AutoCollector(MainControls& controls, BrowserHost& browser, CaptureCommand& capture, WindowWait& waits,
                  QObject* parent);

    // The handler of a finished top-level page load.
    void DocumentComplete();

private:
    MainControls& m_controls;
    CaptureCommand& m_capture;
    WindowWait& m_waits;
};

}  // namespace vintrel
