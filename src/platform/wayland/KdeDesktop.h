#pragma once

#include "platform/Desktop.h"
#include "platform/DesktopShell.h"
#include "platform/wayland/KdeJournal.h"
#include "platform/wayland/KdeKeyboard.h"
#include "platform/wayland/KdeWindowSystem.h"
#include "platform/wayland/WaylandConnection.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace quillet::platform {

class HotKeys;

// Every service of a KDE Plasma Wayland session: typing through KWin's fake input device,
// the windows through its window management. KWin offers both only to programs whose
// installed desktop entry asks for them (X-KDE-Wayland-Interfaces) and whose executable
// is the entry's Exec, looked up when the program connects. The windows and the keyboard
// share one connection, read from the Qt event loop. System-wide shortcuts are actions
// of KDE's global shortcut service; journals play through the fake input device too.
class KdeDesktop : public Desktop {
public:
    // Whether the session is KWin's and offers both protocols to this program, asked
    // before Qt starts; why tells what is missing and what the user can do.
    static bool reachable(QString* why);
    // What the user is told, given the interfaces the compositor offers; empty when it
    // offers all KDE Plasma needs.
    static QString missingProtocols(const QStringList& offered);
    // nullptr, with error telling why, when the desktop cannot be used.
    static std::unique_ptr<KdeDesktop> open(QString* error);
    explicit KdeDesktop(std::unique_ptr<WaylandConnection> connection);
    ~KdeDesktop() override;

    Platform platform(Dialogs& dialogs) override;

    WaylandConnection& connection() { return *m_connection; }
    KdeWindowSystem& windows() { return m_windows; }
    KdeKeyboard& keyboard() { return m_keyboard; }
    HotKeys& hotKeys() { return *m_hotKeys; }
    KdeJournal& journal() { return m_journal; }

private:
    // Gone in reverse order: the windows and the keyboard give their objects back while
    // the connection is open.
    std::unique_ptr<WaylandConnection> m_connection;
    DesktopShell m_shell;
    KdeWindowSystem m_windows;
    KdeKeyboard m_keyboard;
    std::unique_ptr<HotKeys> m_hotKeys;
    KdeJournal m_journal;
};

} // namespace quillet::platform
