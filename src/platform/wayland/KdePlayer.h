#pragma once

#include "journal/JournalPlayer.h"
#include "platform/wayland/SyncMarks.h"

#include <QRect>

namespace quillet::platform {

class KdeKeyboard;
class WaylandConnection;

// Plays a journal on KDE Plasma (see journal::JournalPlayer for the timing), through
// KWin's fake input device: keys with their recorded codes (X key codes are evdev codes
// plus 8), which KWin types with the user's layout as the recording's X server did, and
// the pointer with absolute motions in KWin's global coordinates. A position is played as
// the same share of the output layout as it had of the recorded screen. A sync request
// tells when KWin has handled what was sent. KWin lets no program take a key for itself
// only while a playback runs, so a playback runs to its end.
class KdePlayer : public journal::JournalPlayer {
    Q_OBJECT
public:
    KdePlayer(WaylandConnection& connection, KdeKeyboard& keyboard, QObject* parent = nullptr);
    ~KdePlayer() override;
    KdePlayer(const KdePlayer&) = delete;
    KdePlayer& operator=(const KdePlayer&) = delete;

    // False with error set when KWin tells of no output to move the pointer on.
    bool play(journal::Journal journal, bool hiSpeed, QString* error) override;

protected:
    bool sendable(const journal::JournalEvent& event) const override;
    void deliverKey(int keycode, bool down) override;
    void deliverButton(int xButton, bool down) override;
    void deliverMotion(int x, int y) override;
    void flushDelivered() override;
    void sendMark() override;

private:
    WaylandConnection& m_connection;
    KdeKeyboard& m_keyboard;
    QRect m_layout; // the outputs, read when a playback starts
    int m_screenWidth = 1;
    int m_screenHeight = 1;
    SyncMarks m_marks;
};

} // namespace quillet::platform
