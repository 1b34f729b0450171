#include "platform/wayland/WaylandDesktop.h"

#include "platform/RuntimeError.h"
#include "platform/wayland/SwayEscapeWatch.h"
#include "platform/wayland/SwayHotKeys.h"
#include "platform/wayland/UnavailableHotKeys.h"
#include "platform/wayland/WaylandKeyboard.h"

namespace quillet::platform {

std::unique_ptr<WaylandDesktop> WaylandDesktop::open(QString* error) {
    auto connection = WaylandConnection::open(error);
    if (!connection)
        return nullptr;
    std::unique_ptr<WaylandKeyboard> keyboard;
    try {
        keyboard = std::make_unique<WaylandKeyboard>(*connection);
    } catch (const RuntimeError& failure) {
        if (error)
            *error = failure.text();
        return nullptr;
    }
    return std::make_unique<WaylandDesktop>(std::move(connection), std::move(keyboard));
}

namespace {

// The Esc that cancels a playback, where sway can bind it (as for the hot keys below).
std::unique_ptr<wayland::SwayEscapeWatch> escapeWatch() {
    const QString sway = qEnvironmentVariable("SWAYSOCK");
    return sway.isEmpty() ? nullptr : wayland::SwayEscapeWatch::open(sway);
}

} // namespace

WaylandDesktop::WaylandDesktop(std::unique_ptr<WaylandConnection> connection,
                               std::unique_ptr<WaylandKeyboard> keyboard)
    : m_connection(std::move(connection)), m_windows(*m_connection),
      m_keyboard(std::move(keyboard)), m_journal(*m_connection, *m_keyboard, escapeWatch()) {
    // Only sway lets a program bind keys for the whole session (through its IPC socket);
    // other compositors give no such thing.
    if (const QString sway = qEnvironmentVariable("SWAYSOCK"); !sway.isEmpty())
        m_hotKeys = SwayHotKeys::open(sway);
    if (!m_hotKeys)
        m_hotKeys = std::make_unique<UnavailableHotKeys>();
}

WaylandDesktop::~WaylandDesktop() = default;

Platform WaylandDesktop::platform(Dialogs& dialogs) {
    return {*m_keyboard, *m_hotKeys, m_windows, m_shell, m_journal, dialogs, false, false};
}

} // namespace quillet::platform
