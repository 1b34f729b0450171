#pragma once

#include "journal/HeldInputs.h"
#include "journal/JournalEvent.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

namespace quillet::journal {

// Plays a journal from the Qt event loop with one timer, no thread and no busy loop: at
// the recorded timing, or as fast as the display takes the events. A back end says how
// an event is sent and how it learns that the display has handled what was sent (a mark);
// whatever ends a playback lets go of every key and button it holds.
class JournalPlayer : public QObject {
    Q_OBJECT
public:
    explicit JournalPlayer(QObject* parent = nullptr);

    // Starts playing journal; false with error set (the reason only) when the display
    // cannot play it.
    virtual bool play(Journal journal, bool hiSpeed, QString* error) = 0;
    bool playing() const { return m_state != State::Idle; }

signals:
    // Once per successful play(), when the display has handled the last event.
    void ended(bool userCancel);
    // The display stopped taking the events (reason only); ended() follows.
    void broke(const QString& reason);

protected:
    // Takes the journal; the playback begins with begin(), or after readyWithinMs when
    // begin() does not come (a cancel watch that never starts).
    void arm(Journal journal, bool hiSpeed, int readyWithinMs);
    void begin();
    // The display reports one more mark handled (see sendMark()).
    void markSeen();
    // Ends the playback now, letting go of what it holds; ended() follows.
    void finish(bool userCancel);
    // The display stopped taking the events: ends the playback as finish() does.
    void fail(const QString& reason);
    // For the destructors of back ends, whose events cannot be sent from this one's.
    void releaseIfPlaying();
    CancelKeyWatch& cancelKeys() { return m_cancelKeys; }

    // Whether the display has the key or button; events it lacks are left out rather
    // than sent into an error.
    virtual bool sendable(const JournalEvent& event) const = 0;
    // Sends one event: a key by its X key code, an X pointer button, a motion to a place
    // on the recorded screen.
    virtual void deliverKey(int keycode, bool down) = 0;
    virtual void deliverButton(int button, bool down) = 0;
    virtual void deliverMotion(int x, int y) = 0;
    // Writes the events delivered so far to the display.
    virtual void flushDelivered() = 0;
    // Asks the display to report through markSeen() once it has handled everything sent
    // before.
    virtual void sendMark() = 0;
    // The playback has ended (the cancel watch may stop).
    virtual void stopped() {}

private:
    enum class State { Idle, Arming, Playing, Draining };

    void playDue();
    void playBatch();
    void send(const JournalEvent& event);
    void deliver(const JournalEvent& event);
    void releaseHeld();
    void requestMark();

    QTimer m_timer;
    QElapsedTimer m_clock;
    State m_state = State::Idle;
    bool m_hiSpeed = false;
    bool m_settleAfterMark = false; // the batch ended with a button press
    Journal m_journal;
    size_t m_next = 0;
    std::int64_t m_previousNs = 0; // when the event before m_next went out, on m_clock
    HeldInputs m_held;
    CancelKeyWatch m_cancelKeys;
    // Marks are counted, not matched: one left over from a cancelled playback is simply
    // one more seen.
    std::uint64_t m_marksSent = 0;
    std::uint64_t m_marksSeen = 0;
};

} // namespace quillet::journal
