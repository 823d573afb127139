// SIGINT and SIGTERM as Qt signals: the handler only writes the signal's number into a pipe,
// which the event loop reads, so a run stops between two of its steps, never inside one.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace vintrel {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void received(int signalNumber);

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace vintrel
