/*
 * Delivers termination signals to the event loop through a non-blocking pipe: each signal in
 * kSignals runs writeToPipe, which writes its number as one byte, and a QSocketNotifier on the
 * read end calls readPipe to emit received.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace quillet::app {

namespace {

constexpr std::array<int, 4> kSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};
int g_pipe[2] = {-1, -1};

extern "C" void writeToPipe(int signalNumber) {
    // errno is saved and restored because write inside a handler may change it under the code the
    // signal interrupted.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up; the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("The termination signal pipe cannot be created.");
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    for (int signalNumber : kSignals)
        setHandler(signalNumber, writeToPipe);
}

TerminationSignals::~TerminationSignals() {
    // Default handling comes back before the pipe closes, so no handler writes to a closed
    // descriptor.
    for (int signalNumber : kSignals)
        setHandler(signalNumber, SIG_DFL);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    // The pipe is non-blocking, so this drains every queued byte and stops once read finds it
    // empty.
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace quillet::app
