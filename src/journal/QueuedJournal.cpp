#include "journal/QueuedJournal.h"

#include "journal/JournalPlayer.h"

#include <QDir>

namespace quillet::journal {

void QueuedJournal::playBack() {
    // The file is read now: what plays is what the file held when the playback was asked for.
    m_waiting.push_back(
        {playBackFileName(), readJournalFile(playBackFileName()), hiSpeedPlayBack()});
    startNextLater();
}

bool QueuedJournal::playbackPending() const {
    return !m_waiting.empty() || (m_player && m_player->playing());
}

void QueuedJournal::startNextLater() {
    if (m_startQueued)
        return;
    m_startQueued = true;
    QMetaObject::invokeMethod(this, &QueuedJournal::startNext, Qt::QueuedConnection);
}

// Runs from the event loop, so that finished() never comes from inside playBack().
void QueuedJournal::startNext() {
    m_startQueued = false;
    if (m_player && m_player->playing())
        return;
    if (m_waiting.empty()) {
        queueEmptied();
        return;
    }
    Request request = std::move(m_waiting.front());
    m_waiting.pop_front();
    QString error = request.read.error;
    if (request.read.journal) {
        if (JournalPlayer* found = player(&error)) {
            m_player = found;
            connect(m_player, &JournalPlayer::ended, this, &QueuedJournal::playbackEnded,
                    Qt::UniqueConnection);
            connect(m_player, &JournalPlayer::broke, this, &QueuedJournal::playbackBroke,
                    Qt::UniqueConnection);
            m_playing = request.path;
            if (m_player->play(std::move(*request.read.journal), request.hiSpeed, &error))
                return;
        }
        error = QStringLiteral("The journal file \"%1\" cannot be played: %2.")
                    .arg(QDir::toNativeSeparators(request.path), error);
    }
    emit failed(error);
    emit finished(false);
    startNextLater();
}

void QueuedJournal::playbackBroke(const QString& reason) {
    emit failed(QStringLiteral("The journal file \"%1\" stopped playing: %2.")
                    .arg(QDir::toNativeSeparators(m_playing), reason));
}

void QueuedJournal::playbackEnded(bool userCancel) {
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

} // namespace quillet::journal
