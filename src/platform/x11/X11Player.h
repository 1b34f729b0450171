#pragma once

#include "journal/JournalPlayer.h"
#include "platform/x11/X11RecordContext.h"

namespace quillet::platform {
class X11Connection;
}

namespace quillet::platform::x11 {

// Plays a journal with XTest (see journal::JournalPlayer for the timing). The user's Esc
// cancels, seen through a RECORD context; a property change on a window of its own tells
// when the server has handled what was sent.
class X11Player : public journal::JournalPlayer {
    Q_OBJECT
public:
    explicit X11Player(X11Connection& control, QObject* parent = nullptr);
    ~X11Player() override;

    // False with error set (the reason only) when the server cannot play input.
    bool play(journal::Journal journal, bool hiSpeed, QString* error) override;

protected:
    bool sendable(const journal::JournalEvent& event) const override;
    void deliverKey(int keycode, bool down) override;
    void deliverButton(int button, bool down) override;
    void deliverMotion(int x, int y) override;
    void flushDelivered() override;
    void sendMark() override;
    void stopped() override;

private:
    void watchKey(const InterceptedInput& input);

    X11Connection& m_control;
    X11RecordContext m_cancelWatch;
    int m_minKeyCode = 0;
    int m_maxKeyCode = 0;
    int m_buttonCount = 0;
    unsigned long m_markWindow = 0;
    unsigned long m_markAtom = 0;
    int m_markHandler = 0;
};

} // namespace quillet::platform::x11
