#pragma once

#include "platform/Desktop.h"
#include "platform/DesktopShell.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandJournal.h"
#include "platform/wayland/WaylandWindowSystem.h"

#include <QString>

#include <memory>

namespace quillet::platform {

class HotKeys;
class WaylandKeyboard;

// Every service of one Wayland session, on a compositor with the wlroots protocols for
// windows and typing. The windows and the keyboard share one connection, read from the Qt
// event loop. System-wide shortcuts are sway's key bindings when the session is sway's;
// on other compositors they are not available: their service refuses. Journals play on
// every such compositor; Esc cancels a playback where sway binds it.
class WaylandDesktop : public Desktop {
public:
    // Whether the session's compositor can be reached and offers the protocols, asked
    // before Qt starts; why names what is missing and what cannot work without it.
    static bool reachable(QString* why) { return WaylandConnection::reachable(why); }
    // nullptr, with error telling why, when the desktop cannot be used.
    static std::unique_ptr<WaylandDesktop> open(QString* error);
    // The desktop of connection, typing with keyboard.
    WaylandDesktop(std::unique_ptr<WaylandConnection> connection,
                   std::unique_ptr<WaylandKeyboard> keyboard);
    ~WaylandDesktop() override;

    Platform platform(Dialogs& dialogs) override;

    WaylandConnection& connection() { return *m_connection; }
    WaylandWindowSystem& windows() { return m_windows; }

private:
    // Gone in reverse order: the windows and the keyboard give their objects back while
    // the connection is open.
    std::unique_ptr<WaylandConnection> m_connection;
    DesktopShell m_shell;
    WaylandWindowSystem m_windows;
    std::unique_ptr<WaylandKeyboard> m_keyboard;
    WaylandJournal m_journal;
    std::unique_ptr<HotKeys> m_hotKeys;
};

} // namespace quillet::platform
