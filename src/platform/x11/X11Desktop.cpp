#include "platform/x11/X11Desktop.h"

#include "platform/x11/X11Journal.h"

#include <X11/Xlib.h>

namespace quillet::platform {

bool X11Desktop::reachable(QString* why) {
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
        return true;
    }
    const char* name = XDisplayName(nullptr);
    if (why)
        *why = name && *name ? QStringLiteral("the X display \"%1\" cannot be opened.")
                                   .arg(QString::fromLocal8Bit(name))
                             : QStringLiteral("no X display is set (DISPLAY is empty).");
    return false;
}

std::unique_ptr<X11Desktop> X11Desktop::open(const QByteArray& display, QString* error) {
    auto connection = X11Connection::open(display, error);
    if (!connection)
        return nullptr;
    auto hotKeyConnection = X11Connection::open(display, error);
    if (!hotKeyConnection)
        return nullptr;
    return std::unique_ptr<X11Desktop>(new X11Desktop(
        display, std::move(connection), std::make_unique<X11HotKeys>(std::move(hotKeyConnection))));
}

X11Desktop::X11Desktop(const QByteArray& display, std::unique_ptr<X11Connection> connection,
                       std::unique_ptr<X11HotKeys> hotKeys)
    : m_connection(std::move(connection)), m_hotKeys(std::move(hotKeys)), m_keyboard(*m_connection),
      m_windows(*m_connection), m_journal(std::make_unique<x11::X11Journal>(display)) {}

X11Desktop::~X11Desktop() = default;

Platform X11Desktop::platform(Dialogs& dialogs) {
    return {m_keyboard, *m_hotKeys, m_windows, m_shell, *m_journal, dialogs};
}

} // namespace quillet::platform
