#pragma once

#include "platform/Desktop.h"
#include "platform/DesktopShell.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quillet::journal {
class JournalControl;
}

namespace quillet::platform {

// Every service of one X display. The synthesized keys and the window search share one
// connection, read from the Qt event loop; the hot keys and the journal open their own.
class X11Desktop : public Desktop {
public:
    // Whether the display can be opened, asked before Qt starts (Qt ends the process
    // without a word when it finds none); why tells the user what is wrong.
    static bool reachable(QString* why);
    // nullptr, with error telling why, when the display cannot be opened (empty: $DISPLAY).
    static std::unique_ptr<X11Desktop> open(const QByteArray& display, QString* error);
    ~X11Desktop() override;

    Platform platform(Dialogs& dialogs) override;

    X11Keyboard& keyboard() { return m_keyboard; }

private:
    X11Desktop(const QByteArray& display, std::unique_ptr<X11Connection> connection,
               std::unique_ptr<X11HotKeys> hotKeys);

    // Gone in reverse order: the journal and the keyboard give back the keys they hold
    // down or bound while their connections are still open.
    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<X11HotKeys> m_hotKeys;
    DesktopShell m_shell;
    X11Keyboard m_keyboard;
    X11WindowSystem m_windows;
    std::unique_ptr<journal::JournalControl> m_journal;
};

} // namespace quillet::platform
