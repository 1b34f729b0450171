#pragma once

#include "platform/JournalControl.h"

namespace quillet::platform {

// The journal on a desktop where this program can neither record other programs' input
// nor play it back: each recording and playback fails with a message saying so, and a
// playback still finishes, as every playback does.
class UnavailableJournal : public platform::JournalControl {
    Q_OBJECT
public:
    using JournalControl::JournalControl;

    // What a recording on a Wayland desktop is told: no protocol lets a program see the
    // input that goes to other programs.
    static QString recordingRefused(const QString& file);

    void startRecording() override;
    void stopRecording() override {}
    void playBack() override;
    bool playbackPending() const override { return m_pending > 0; }

private:
    int m_pending = 0; // playbacks asked for whose failure has yet to be reported
};

} // namespace quillet::platform
