#pragma once

#include "journal/HeldInputs.h"
#include "journal/JournalEvent.h"
#include "platform/x11/X11RecordContext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace quillet::platform {
class X11Connection;
}

namespace quillet::platform::x11 {

// Plays a journal with XTest from the Qt event loop: at the recorded timing, or as fast
// as the server takes the events. The user's Esc cancels; whatever ends a playback lets
// go of every key and button it holds.
class X11Player : public QObject {
    Q_OBJECT
public:
    explicit X11Player(X11Connection& control, QObject* parent = nullptr);
    ~X11Player() override;

    // False with error set (the reason only) when the server cannot play input.
    bool play(journal::Journal journal, bool hiSpeed, QString* error);
    bool playing() const { return m_state != State::Idle; }

signals:
    // Once per successful play(), when the server has taken the last event.
    void ended(bool userCancel);

private:
    enum class State { Idle, Arming, Playing, Draining };

    void begin();
    void playDue();
    void playBatch();
    void send(const journal::JournalEvent& event);
    bool sendable(const journal::JournalEvent& event) const;
    void releaseHeld();
    void requestMark();
    void markSeen();
    void watchKey(const InterceptedInput& input);
    void finish(bool userCancel);

    X11Connection& m_control;
    X11RecordContext m_cancelWatch;
    QTimer m_timer;
    QElapsedTimer m_clock;
    State m_state = State::Idle;
    bool m_hiSpeed = false;
    bool m_settleAfterMark = false; // the batch ended with a button press
    journal::Journal m_journal;
    size_t m_next = 0;
    std::int64_t m_previousNs = 0; // when the event before m_next went out, on m_clock
    journal::HeldInputs m_held;
    journal::CancelKeyWatch m_cancelKeys;
    int m_minKeyCode = 0;
    int m_maxKeyCode = 0;
    int m_buttonCount = 0;
    unsigned long m_markWindow = 0;
    unsigned long m_markAtom = 0;
    int m_markHandler = 0;
    // Marks are counted, not matched: one left over from a cancelled playback is simply
    // one more seen.
    std::uint64_t m_marksSent = 0;
    std::uint64_t m_marksSeen = 0;
};

} // namespace quillet::platform::x11
