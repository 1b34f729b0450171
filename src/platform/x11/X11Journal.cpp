#include "platform/x11/X11Journal.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Log.h"
#include "platform/x11/X11Player.h"
#include "platform/x11/X11Recorder.h"

#include <QDir>

namespace quillet::platform::x11 {

X11Journal::X11Journal(QByteArray display, QObject* parent)
    : JournalControl(parent), m_displayName(std::move(display)) {}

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

void X11Journal::playBack() {
    // The file is read now: what plays is what the file held when the playback was asked for.
    m_waiting.push_back(
        {playBackFileName(), journal::readJournalFile(playBackFileName()), hiSpeedPlayBack()});
    startNextLater();
}

bool X11Journal::playbackPending() const {
    return !m_waiting.empty() || (m_player && m_player->playing());
}

void X11Journal::startNextLater() {
    if (m_startQueued)
        return;
    m_startQueued = true;
    QMetaObject::invokeMethod(this, &X11Journal::startNext, Qt::QueuedConnection);
}

// Runs from the event loop, so that finished() never comes from inside playBack().
void X11Journal::startNext() {
    m_startQueued = false;
    if ((m_player && m_player->playing()) || m_waiting.empty())
        return;
    Request request = std::move(m_waiting.front());
    m_waiting.pop_front();
    QString error = request.read.error;
    if (request.read.journal && connection(&error)) {
        if (!m_player) {
            m_player = std::make_unique<X11Player>(*m_connection);
            connect(m_player.get(), &X11Player::ended, this, &X11Journal::playbackEnded);
        }
        if (m_player->play(std::move(*request.read.journal), request.hiSpeed, &error)) {
            qCDebug(lcX11) << "playback of" << request.path << "starts";
            return;
        }
    }
    if (request.read.journal) {
        error = QStringLiteral("The journal file \"%1\" cannot be played: %2.")
                    .arg(QDir::toNativeSeparators(request.path), error);
    }
    emit failed(error);
    emit finished(false);
    startNextLater();
}

void X11Journal::playbackEnded(bool userCancel) {
    qCDebug(lcX11, "playback ends%s", userCancel ? ": cancelled by the user" : "");
    if (userCancel) {
        std::deque<Request> cancelled;
        cancelled.swap(m_waiting);
        emit finished(true);
        for (size_t i = 0; i < cancelled.size(); ++i)
            emit finished(true);
    } else {
        emit finished(false);
    }
    startNextLater();
}

} // namespace quillet::platform::x11

namespace quillet::platform {

std::unique_ptr<JournalControl> createX11Journal() {
    return std::make_unique<x11::X11Journal>();
}

} // namespace quillet::platform
