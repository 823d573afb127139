// A window of plain widgets holding every named control with its start-up value, around a
// FakeBrowserHost: what the commands see of the main window, without the real one.
#pragma once

#include "fakebrowserhost.h"
#include "qstringprinter.h"
#include "recordingdialogs.h"
#include "document/showndocument.h"
#include "session/collectionsession.h"
#include "ui/maincontrols.h"

#include <QWidget>

#include <memory>

namespace vintrel {

class PlainWindow {
public:
    PlainWindow();
    ~PlainWindow();

    // The window: tests may close or delete it.
    QWidget* window() const { return m_window; }

    MainControls controls;
    WindowVariables variables;
    FakeBrowserHost browser;
    ShownDocument shown{browser, nullptr};  // the document the browser shows, as a run knows it
    RecordingDialogs dialogs;
    CollectionSession session;  // bound to the controls, as the real window's

    // Field list entries, replacing the list.
    void setFields(const QStringList& entries);

private:
    QWidget* m_window;  // deleted by the destructor unless a test deleted it first
    QObject* m_guard;   // notices the window's deletion
    bool m_windowDeleted = false;
};

}  // namespace vintrel
