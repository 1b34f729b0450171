#include "platform/wayland/WaylandDesktop.h"

#include "platform/Keyboard.h"

namespace quillet::platform {

std::unique_ptr<WaylandDesktop> WaylandDesktop::open(QString* error) {
    auto connection = WaylandConnection::open(error);
    if (!connection)
        return nullptr;
    // KEYBOARD SLOT: the keyboard that types through the compositor's virtual keyboard
    // (WaylandKeyboard on *connection) is made here. Until it is built in, the program
    // cannot run on this desktop.
    std::unique_ptr<Keyboard> keyboard;
    if (!keyboard) {
        if (error)
            *error = QStringLiteral("typing through the Wayland compositor is not built in yet.");
        return nullptr;
    }
    return std::make_unique<WaylandDesktop>(std::move(connection), std::move(keyboard));
}

WaylandDesktop::WaylandDesktop(std::unique_ptr<WaylandConnection> connection,
                               std::unique_ptr<Keyboard> keyboard)
    : m_connection(std::move(connection)), m_windows(*m_connection),
      m_keyboard(std::move(keyboard)) {}

WaylandDesktop::~WaylandDesktop() = default;

Platform WaylandDesktop::platform(Dialogs& dialogs) {
    return {*m_keyboard, m_hotKeys, m_windows, m_shell, m_journal, dialogs, false};
}

} // namespace quillet::platform
