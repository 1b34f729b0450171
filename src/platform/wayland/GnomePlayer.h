#pragma once

#include "journal/JournalPlayer.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillet::platform {

namespace wayland {
class GnomePointerSession;
class GnomeRemoteDesktop;
class GnomeShellExtension;
} // namespace wayland

// Plays a journal on GNOME (see journal::JournalPlayer for the timing), through mutter's
// remote-desktop API. Keys go by their recorded codes (X key codes are evdev codes plus
// 8) through the keyboard's session, which mutter types with the user's layout as the
// recording's X server did. The pointer needs a session of its own (see
// wayland::GnomePointerSession): it is opened when a journal that uses the mouse starts
// and kept until the queue of playbacks is empty (closePointer()), so that GNOME shows
// the screen as shared only while the mouse is played. A position is played as the same
// share of the monitors' layout as it had of the recorded screen. A round trip to mutter
// after the events tells when it has taken them in, in order. While Quillet's shell extension runs,
// the user's Esc cancels: the extension takes the key while a playback runs, also with
// the modifiers the journal may hold (mutter applies them to every keyboard's keys).
class GnomePlayer : public journal::JournalPlayer {
    Q_OBJECT
public:
    GnomePlayer(wayland::GnomeRemoteDesktop& keys, wayland::GnomeShellExtension& extension,
                QObject* parent = nullptr);
    ~GnomePlayer() override;
    GnomePlayer(const GnomePlayer&) = delete;
    GnomePlayer& operator=(const GnomePlayer&) = delete;

    // False with error set when the journal uses the mouse and GNOME gives no session
    // that moves it.
    bool play(journal::Journal journal, bool hiSpeed, QString* error) override;
    // Whether the user's Esc cancels the playback that runs.
    bool cancellable() const { return !m_escapes.empty(); }
    // Ends the pointer's session; the next journal that uses the mouse opens another.
    void closePointer();

protected:
    bool sendable(const journal::JournalEvent& event) const override;
    void deliverKey(int keycode, bool down) override;
    void deliverButton(int xButton, bool down) override;
    void deliverMotion(int x, int y) override;
    void flushDelivered() override {}
    void sendMark() override;
    void stopped() override;

private:
    void sending(const std::function<void()>& send);
    void markAnswered();
    void broken(const QString& why);
    void watchEscape();
    void unwatchEscape();
    void escapePressed(std::uint32_t action);

    wayland::GnomeRemoteDesktop& m_keys;
    wayland::GnomeShellExtension& m_extension;
    std::unique_ptr<wayland::GnomePointerSession> m_pointer;
    QRect m_layout; // the monitors, read when the pointer's session starts
    int m_screenWidth = 1;
    int m_screenHeight = 1;
    std::vector<std::uint32_t> m_escapes; // the extension's actions for Esc while taken
    bool m_escapePaused = false;          // let go for the journal's own Esc
};

} // namespace quillet::platform
