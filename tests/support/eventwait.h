// Waiting in tests for something the event loop brings about, without sleeping.
//
// QTest::qWaitFor() polls: it processes the waiting events, sleeps 10 ms and looks again, so
// a browser whose work needs many quick turns of the loop (Qt WebEngine's) crawls under it -
// a page load takes seconds. waitUntil() runs a real event loop, which sleeps only in the
// system's wait for events, and looks at the condition every few milliseconds.
//
//     ASSERT_TRUE(vintrel::waitUntil([&] { return !dialogs.informed.isEmpty(); }, 60000));
#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace vintrel {

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer look;
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    look.start(5);
    loop.exec();
    return condition();
}

}  // namespace vintrel
