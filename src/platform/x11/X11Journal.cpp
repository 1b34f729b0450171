#include "platform/x11/X11Journal.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Player.h"
#include "platform/x11/X11Recorder.h"

namespace quillet::platform::x11 {

X11Journal::X11Journal(QByteArray display, QObject* parent)
    : QueuedJournal(parent), m_displayName(std::move(display)) {}

// A recording still running is written, so that quitting does not lose it; the player
// lets go of what it holds.
X11Journal::~X11Journal() {
    if (m_recorder) {
        QString error;
        m_recorder->stop(&error);
    }
    m_player.reset();
    m_recorder.reset();
}

X11Connection* X11Journal::connection(QString* error) {
    if (!m_connection)
        m_connection = X11Connection::open(m_displayName, error);
    return m_connection.get();
}

void X11Journal::startRecording() {
    stopRecording();
    const QString problem = recordTargetProblem(recordFileName());
    if (!problem.isEmpty()) {
        emit failed(problem);
        return;
    }
    QString reason;
    if (!connection(&reason)) {
        emit failed(recordingFailure(recordFileName(), reason));
        return;
    }
    if (!m_recorder)
        m_recorder = std::make_unique<X11Recorder>(*m_connection);
    QString error;
    if (!m_recorder->start(recordFileName(), keyStrokesOnly(), &error))
        emit failed(error);
}

void X11Journal::stopRecording() {
    if (!m_recorder || !m_recorder->recording())
        return;
    QString error;
    if (!m_recorder->stop(&error, stopKeys()))
        emit failed(error);
}

journal::JournalPlayer* X11Journal::player(QString* error) {
    if (!m_player && connection(error))
        m_player = std::make_unique<X11Player>(*m_connection);
    return m_player.get();
}

} // namespace quillet::platform::x11

namespace quillet::platform {

std::unique_ptr<JournalControl> createX11Journal() {
    return std::make_unique<x11::X11Journal>();
}

} // namespace quillet::platform
