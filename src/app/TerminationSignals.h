#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace quillet::app {

// Turns SIGTERM and SIGHUP (the session ending, a kill without force) into a signal on the
// event loop. The handler only writes one byte into a pipe; everything else happens when
// the event loop reads it. One instance at a time; the default handling returns with its
// destruction.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quillet::app
