/*
 * Builds the journal's refusals for this desktop. A recording fails at once through the failed
 * signal. A playback only counts itself pending, then reports its failure and an unsuccessful end
 * later, from the event loop. The refusal text is shared so that WaylandJournal gives the same
 * message.
 */
#include "platform/wayland/UnavailableJournal.h"

#include <QDir>

namespace quillet::platform {

QString UnavailableJournal::recordingRefused(const QString& file) {
    return QStringLiteral("Keyboard and mouse activity cannot be recorded on this Wayland "
                          "desktop yet: the recording \"%1\" was not made.")
        .arg(QDir::toNativeSeparators(file));
}

void UnavailableJournal::startRecording() {
    emit failed(recordingRefused(recordFileName()));
}

void UnavailableJournal::playBack() {
    ++m_pending;
    // As every playback: the end is reported from the event loop, never from inside this call.
    QMetaObject::invokeMethod(
        this,
        [this, file = playBackFileName()] {
            // Lowered before the signals, so a slot reacting to finished sees no pending playback
            // once this was the last one queued.
            --m_pending;
            emit failed(QStringLiteral("Recorded keyboard and mouse activity cannot be played "
                                       "back on this Wayland desktop yet: the journal file "
                                       "\"%1\" was not played.")
                            .arg(QDir::toNativeSeparators(file)));
            // False after failed, so listeners that only watch finished still learn that nothing
            // was played.
            emit finished(false);
        },
        Qt::QueuedConnection);
}

} // namespace quillet::platform
