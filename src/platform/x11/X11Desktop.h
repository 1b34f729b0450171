#pragma once

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quillet::platform {

// The keyboard and the windows of one X display, sharing one connection read from the
// Qt event loop. (The hot keys and the journal open connections of their own.)
class X11Desktop {
public:
    // nullptr, with error telling why, when the display cannot be opened (empty: $DISPLAY).
    static std::unique_ptr<X11Desktop> open(const QByteArray& display, QString* error);

    X11Connection& connection() { return *m_connection; }
    X11Keyboard& keyboard() { return m_keyboard; }
    X11WindowSystem& windows() { return m_windows; }

private:
    explicit X11Desktop(std::unique_ptr<X11Connection> connection);

    std::unique_ptr<X11Connection> m_connection;
    X11Keyboard m_keyboard;
    X11WindowSystem m_windows;
};

} // namespace quillet::platform
