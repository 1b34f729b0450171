#pragma once

#include "journal/JournalPlayer.h"
#include "platform/wayland/SwayEscapeWatch.h"
#include "platform/wayland/SyncMarks.h"

#include <QElapsedTimer>

#include <memory>

struct zwlr_virtual_pointer_v1;

namespace quillet::platform {

class WaylandConnection;
class WaylandKeyboard;

// Plays a journal on a wlroots compositor (see journal::JournalPlayer for the timing).
// Keys go through the program's one virtual keyboard: a journal holds X key codes, which
// on every evdev X server are the keycodes of the keyboard's US keymap, so each recorded
// key presses the key it was. The pointer is a virtual pointer of its own, made with the
// player and kept, so that the programs have met it before the first click. Positions
// are played as a share of the recorded screen over the whole output layout (see
// wayland::absolutePlace). A sync request tells when the compositor has handled what was
// sent. Where sway's IPC is at hand, the user's Esc cancels (wayland::SwayEscapeWatch).
class WaylandPlayer : public journal::JournalPlayer {
    Q_OBJECT
public:
    // escape may be nullptr: playbacks then cannot be cancelled.
    WaylandPlayer(WaylandConnection& connection, WaylandKeyboard& keyboard,
                  std::unique_ptr<wayland::SwayEscapeWatch> escape, QObject* parent = nullptr);
    ~WaylandPlayer() override;
    WaylandPlayer(const WaylandPlayer&) = delete;
    WaylandPlayer& operator=(const WaylandPlayer&) = delete;

    // False with error set when the journal moves the pointer and the compositor has no
    // virtual pointers.
    bool play(journal::Journal journal, bool hiSpeed, QString* error) override;
    // Whether the user's Esc cancels the playback that runs.
    bool cancellable() const;

protected:
    bool sendable(const journal::JournalEvent& event) const override;
    void deliverKey(int keycode, bool down) override;
    void deliverButton(int xButton, bool down) override;
    void deliverMotion(int x, int y) override;
    void flushDelivered() override;
    void sendMark() override;
    void stopped() override;

private:
    std::uint32_t now() const;

    WaylandConnection& m_connection;
    WaylandKeyboard& m_keyboard;
    std::unique_ptr<wayland::SwayEscapeWatch> m_escape;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
    int m_screenWidth = 1;
    int m_screenHeight = 1;
    SyncMarks m_marks;
    QElapsedTimer m_clock; // the time stamps of the events
};

} // namespace quillet::platform
