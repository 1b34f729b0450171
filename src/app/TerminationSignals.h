#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace quillet::app {

// Turns SIGTERM and SIGHUP (the session ending, a kill without force), SIGINT and SIGQUIT
// (Ctrl+C and Ctrl+\ in the terminal that started the program) into a signal on the event
// loop, so that every way of ending the process short of a forced kill lets go of held
// input. The handler only writes one byte into a pipe; everything else happens when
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
