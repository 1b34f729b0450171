/*
 * Logs each call with the settings it read, and counts the playbacks that finish() has not yet
 * ended.
 */
#include "platform/fake/FakeJournal.h"

namespace quillet::platform {

void FakeJournal::startRecording() {
    calls.append(QStringLiteral("StartRecording %1 keys=%2")
                     .arg(recordFileName())
                     .arg(keyStrokesOnly() ? 1 : 0));
}

void FakeJournal::stopRecording() {
    calls.append(QStringLiteral("StopRecording"));
}

void FakeJournal::playBack() {
    calls.append(QStringLiteral("PlayBack %1 hi=%2 keys=%3")
                     .arg(playBackFileName())
                     .arg(hiSpeedPlayBack() ? 1 : 0)
                     .arg(keyStrokesOnly() ? 1 : 0));
    ++playbacksRunning;
}

void FakeJournal::finish(bool userCancel) {
    // The count drops before the signal, so a handler sees the ended playback as no longer
    // pending.
    if (playbacksRunning > 0)
        --playbacksRunning;
    emit finished(userCancel);
}

} // namespace quillet::platform
