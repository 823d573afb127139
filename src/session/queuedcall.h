// Defers a step of a command to the event loop.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace vintrel {

// Runs f from the event loop once the current handler, and the browser callback that may have
// called it, has returned: f may turn the page, show a modal box or run a wait, none of which
// belongs inside the browser's own notification. The call is dropped when context is destroyed
// before it runs (its posted events go with it).
template <typename F>
void callFromEventLoop(QObject* context, F&& f)
{
    QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::QueuedConnection);
}

}  // namespace vintrel
