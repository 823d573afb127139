// Kills a process with SIGKILL the instant a file grows: a thread of its own wakes on the
// file's inotify events and sends the signal from there, so that the process is stopped right
// after a write to the file returned, before it can take its next step (the moment a state
// written after an append is not yet written); or a given time after the growth, or after now.
//
//     KillOnGrowth killer(outputPath);
//     killer.arm(pid);                 // the next growth of the file kills pid
//     ... wait for pid to end ...
//     killer.disarm();
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vintrel {

class KillOnGrowth {
public:
    explicit KillOnGrowth(const QString& path) : m_path(path) {}
    ~KillOnGrowth() { disarm(); }
    KillOnGrowth(const KillOnGrowth&) = delete;
    KillOnGrowth& operator=(const KillOnGrowth&) = delete;

    // The next growth of the file past its size now kills pid, delayMs milliseconds after it.
    void arm(qint64 pid, int delayMs = 0) { start(pid, delayMs, true); }
    // The moment delayMs milliseconds from now kills pid, unless it ended first, or, when
    // growths is not 0, the instant the file has grown that often, if that comes first.
    void armAt(qint64 pid, int delayMs, int growths = 0) { start(pid, delayMs, false, growths); }

    // Try number n of a series: in turn at the instant of a growth, a random 1 to 80 ms after
    // one, and at a random instant of the first fromStartMs milliseconds (at the second growth
    // at the latest). No try lets a run append more than a few times, however fast it is: a
    // series of tries over a long enough site always kills as often as it tries.
    void armForTry(qint64 pid, int n, QRandomGenerator& random, int fromStartMs)
    {
        if (n % 3 == 0)
            arm(pid);
        else if (n % 3 == 1)
            arm(pid, 1 + int(random.bounded(80)));
        else
            armAt(pid, int(random.bounded(fromStartMs)), 2);
    }

    void disarm()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void start(qint64 pid, int delayMs, bool afterGrowth, int growths = 0)
    {
        disarm();
        m_stop = false;
        qint64 size = QFileInfo(m_path).size();
        const int events = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (events >= 0)
            ::inotify_add_watch(events, QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), IN_MODIFY | IN_CREATE);
        m_thread = std::thread([this, pid, delayMs, afterGrowth, size, events, growths]() mutable {
            using Clock = std::chrono::steady_clock;
            std::optional<Clock::time_point> due;
            if (!afterGrowth)
                due = Clock::now() + std::chrono::milliseconds(delayMs);
            int grown = 0;
            while (!m_stop) {
                pollfd ready{events, POLLIN, 0};
                ::poll(&ready, 1, 1);
                if (ready.revents & POLLIN) {
                    char buffer[4096];
                    while (::read(events, buffer, sizeof buffer) > 0) {
                    }
                }
                const qint64 now = QFileInfo(m_path).size();
                if (now > size) {
                    size = now;
                    ++grown;
                    if (!due)
                        due = Clock::now() + std::chrono::milliseconds(delayMs);
                    if (growths > 0 && grown >= growths)
                        due = Clock::now();
                }
                if (due && Clock::now() >= *due) {
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
                    break;
                }
            }
            if (events >= 0)
                ::close(events);
        });
    }

    QString m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
};

}  // namespace vintrel
