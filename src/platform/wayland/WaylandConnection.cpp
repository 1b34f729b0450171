#include "platform/wayland/WaylandConnection.h"

#include "platform/wayland/WaylandLog.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <wayland-client.h>

namespace quillet::platform {

namespace {

// The highest versions this program knows of.
constexpr std::uint32_t kSeatVersion = 7;
constexpr std::uint32_t kToplevelManagerVersion = 3;
constexpr std::uint32_t kVirtualKeyboardManagerVersion = 1;
// Version 1 has every request the playback makes.
constexpr std::uint32_t kVirtualPointerManagerVersion = 1;

} // namespace

// The registry names and versions of the globals the back end binds; 0 when absent.
struct WaylandConnection::Globals {
    std::uint32_t seat = 0, seatVersion = 0;
    std::uint32_t toplevelManager = 0, toplevelManagerVersion = 0;
    std::uint32_t virtualKeyboardManager = 0;
    std::uint32_t virtualPointerManager = 0;

    static void announced(void* data, wl_registry*, std::uint32_t name, const char* interface,
                          std::uint32_t version) {
        auto& globals = *static_cast<Globals*>(data);
        const std::string_view which(interface);
        qCDebug(wayland::lcWayland, "global %s version %u", interface, version);
        if (which == wl_seat_interface.name && globals.seat == 0) {
            globals.seat = name;
            globals.seatVersion = version;
        } else if (which == zwlr_foreign_toplevel_manager_v1_interface.name) {
            globals.toplevelManager = name;
            globals.toplevelManagerVersion = version;
        } else if (which == zwp_virtual_keyboard_manager_v1_interface.name) {
            globals.virtualKeyboardManager = name;
        } else if (which == zwlr_virtual_pointer_manager_v1_interface.name) {
            globals.virtualPointerManager = name;
        }
    }
    static void removed(void*, wl_registry*, std::uint32_t) {}
    static constexpr wl_registry_listener listener{&announced, &removed};

    QString missing() const {
        return missingProtocols(seat != 0, toplevelManager != 0, virtualKeyboardManager != 0);
    }
};

namespace {

// The display named by $WAYLAND_DISPLAY, or nullptr with why telling what is wrong.
wl_display* connectDisplay(QString* why) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        if (why)
            *why = QStringLiteral("no Wayland session (WAYLAND_DISPLAY is empty).");
        return nullptr;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display && why)
        *why = QStringLiteral("the Wayland display \"%1\" cannot be reached: %2.")
                   .arg(qEnvironmentVariable("WAYLAND_DISPLAY"),
                        QString::fromLocal8Bit(std::strerror(errno)));
    return display;
}

} // namespace

QString WaylandConnection::missingProtocols(bool seat, bool toplevelManager,
                                            bool virtualKeyboardManager) {
    QStringList protocols;
    QStringList lost;
    if (!seat) {
        protocols.append(QString::fromLatin1(wl_seat_interface.name));
        lost.append(QStringLiteral("no window can get the focus"));
    }
    if (!toplevelManager) {
        protocols.append(QString::fromLatin1(zwlr_foreign_toplevel_manager_v1_interface.name));
        lost.append(QStringLiteral("window triggers, <<LOOKFOR:>> and <<FOCUS:>> cannot see its "
                                   "windows"));
    }
    if (!virtualKeyboardManager) {
        protocols.append(QString::fromLatin1(zwp_virtual_keyboard_manager_v1_interface.name));
        lost.append(QStringLiteral("macros cannot type"));
    }
    if (protocols.isEmpty())
        return {};
    return QStringLiteral("this Wayland compositor does not offer %1: %2. Compositors built on "
                          "wlroots (sway, Hyprland, river, labwc, Wayfire) offer them.")
        .arg(protocols.join(QStringLiteral(", ")), lost.join(QStringLiteral("; ")));
}

bool WaylandConnection::reachable(QString* why) {
    wl_display* display = connectDisplay(why);
    if (!display)
        return false;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Globals::listener, &globals);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    QString missing = answered ? globals.missing()
                               : QStringLiteral("the Wayland compositor ended the connection.");
    if (why)
        *why = missing;
    return missing.isEmpty();
}

std::unique_ptr<WaylandConnection> WaylandConnection::open(QString* error) {
    wl_display* display = connectDisplay(error);
    if (!display)
        return nullptr;
    // The registry's listener keeps its data for as long as the connection lives.
    auto globals = std::make_unique<Globals>();
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Globals::listener, globals.get());
    QString missing = wl_display_roundtrip(display) >= 0
                          ? globals->missing()
                          : QStringLiteral("the Wayland compositor ended the connection.");
    if (!missing.isEmpty()) {
        if (error)
            *error = missing;
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return nullptr;
    }
    return std::unique_ptr<WaylandConnection>(
        new WaylandConnection(display, registry, std::move(globals)));
}

WaylandConnection::WaylandConnection(wl_display* display, wl_registry* registry,
                                     std::unique_ptr<Globals> globals)
    : m_display(display), m_registry(registry), m_globals(std::move(globals)),
      m_notifier(
          std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read)) {
    m_seat =
        static_cast<wl_seat*>(wl_registry_bind(m_registry, m_globals->seat, &wl_seat_interface,
                                               std::min(m_globals->seatVersion, kSeatVersion)));
    m_toplevelManager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        m_registry, m_globals->toplevelManager, &zwlr_foreign_toplevel_manager_v1_interface,
        std::min(m_globals->toplevelManagerVersion, kToplevelManagerVersion)));
    m_virtualKeyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(wl_registry_bind(
        m_registry, m_globals->virtualKeyboardManager, &zwp_virtual_keyboard_manager_v1_interface,
        kVirtualKeyboardManagerVersion));
    if (m_globals->virtualPointerManager != 0)
        m_virtualPointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
            m_registry, m_globals->virtualPointerManager,
            &zwlr_virtual_pointer_manager_v1_interface, kVirtualPointerManagerVersion));
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            // Events a roundtrip read past what it waited for, and requests not yet sent.
            if (wl_display_dispatch_pending(m_display) < 0 || wl_display_flush(m_display) < 0)
                if (errno != EAGAIN)
                    reportBroken();
        });
}

WaylandConnection::~WaylandConnection() {
    m_notifier.reset();
    zwp_virtual_keyboard_manager_v1_destroy(m_virtualKeyboardManager);
    // Only dropped here: the destroy request came after the first version of the protocol,
    // and the connection closes next anyway.
    if (m_virtualPointerManager)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_virtualPointerManager));
    zwlr_foreign_toplevel_manager_v1_destroy(m_toplevelManager);
    wl_seat_destroy(m_seat);
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandConnection::flush() {
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN)
        reportBroken();
}

bool WaylandConnection::roundtrip() {
    if (wl_display_roundtrip(m_display) >= 0)
        return true;
    reportBroken();
    return false;
}

bool WaylandConnection::dispatchUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired() || !readAndDispatch(deadline.remainingTime()))
            return false;
    }
    return true;
}

void WaylandConnection::dispatchArrived() {
    readAndDispatch(0);
}

bool WaylandConnection::readAndDispatch(qint64 timeoutMs) {
    if (m_reportedBroken)
        return false;
    // Nothing may be read while events already queued wait for their dispatch.
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0) {
            reportBroken();
            return false;
        }
    wl_display_flush(m_display);
    pollfd socket{wl_display_get_fd(m_display), POLLIN, 0};
    if (poll(&socket, 1, static_cast<int>(std::max<qint64>(0, timeoutMs))) > 0) {
        if (wl_display_read_events(m_display) < 0) {
            reportBroken();
            return false;
        }
    } else {
        wl_display_cancel_read(m_display);
    }
    if (wl_display_dispatch_pending(m_display) < 0) {
        reportBroken();
        return false;
    }
    return true;
}

void WaylandConnection::readEvents() {
    if (wl_display_prepare_read(m_display) != 0) {
        // Queued events first; the socket is still readable and announces itself again.
        if (wl_display_dispatch_pending(m_display) < 0)
            reportBroken();
        return;
    }
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
        reportBroken();
}

void WaylandConnection::reportBroken() {
    if (m_reportedBroken)
        return;
    m_reportedBroken = true;
    // Qt's own connection to the same compositor ends the program; until then the
    // desktop's services see no more changes.
    m_notifier->setEnabled(false);
    qCWarning(wayland::lcWayland, "the connection to the Wayland compositor broke: %s",
              std::strerror(wl_display_get_error(m_display)));
}

} // namespace quillet::platform
