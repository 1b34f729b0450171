#pragma once

#include "journal/JournalFormat.h"
#include "platform/JournalControl.h"

#include <deque>

namespace quillet::journal {

class JournalPlayer;

// The playback side of a back end's journal control.
//
// Playbacks run one at a time: one asked for while another runs waits for its turn, so
// nothing is mixed and every call still gets its own finished(). The user's cancel key
// ends the running playback and every waiting one (each reports a user cancel), because
// the user wants the input to stop. Each playback takes its file and speed as they were
// at the call.
class QueuedJournal : public platform::JournalControl {
    Q_OBJECT
public:
    using JournalControl::JournalControl;

    void playBack() override;
    bool playbackPending() const override;

protected:
    // The back end's player, made when first asked for; nullptr with error set (the
    // reason only) when the display cannot be reached.
    virtual JournalPlayer* player(QString* error) = 0;
    // Nothing is playing and nothing waits (a back end may let go of what playing needs).
    virtual void queueEmptied() {}

private:
    struct Request {
        QString path;
        JournalRead read;
        bool hiSpeed = false;
    };

    void startNextLater();
    void startNext();
    void playbackEnded(bool userCancel);
    void playbackBroke(const QString& reason);

    std::deque<Request> m_waiting;
    bool m_startQueued = false;
    JournalPlayer* m_player = nullptr; // the last one player() gave
    QString m_playing;                 // the file of the running playback
};

} // namespace quillet::journal
