#pragma once

#include "platform/JournalControl.h"

#include <QStringList>

namespace quillet::platform {

// Records each call with the settings it saw; tests end playbacks with finish().
class FakeJournal : public JournalControl {
    Q_OBJECT
public:
    using JournalControl::JournalControl;

    void startRecording() override;
    void stopRecording() override;
    void playBack() override;
    bool playbackPending() const override { return playbacksRunning > 0; }

    // Ends the running playback as the real control would.
    void finish(bool userCancel = false);

    // "PlayBack <file> hi=<0|1> keys=<0|1>", "StartRecording <file> keys=<0|1>", "StopRecording".
    QStringList calls;
    int playbacksRunning = 0;
};

} // namespace quillet::platform
