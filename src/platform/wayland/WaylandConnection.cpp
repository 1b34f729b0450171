/*
 * Opens a Wayland connection of this program's own and keeps, in a Globals list fed by the
 * registry listener, every global the compositor announces. The seat, toplevel, virtual keyboard
 * and virtual pointer managers are bound from that list at the lower of the offered and the known
 * version. The static queries open a throwaway connection, collect the globals in one roundtrip,
 * then disconnect. A live connection is read through a socket notifier, and dispatched and flushed
 * before the event loop blocks. Any failed read, dispatch or flush goes through reportBroken,
 * after which readAndDispatch does nothing.
 */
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
#include <string>
#include <vector>
#include <wayland-client.h>

namespace quillet::platform {

namespace {

// The highest versions this program knows of.
constexpr std::uint32_t kSeatVersion = 7;
constexpr std::uint32_t kToplevelManagerVersion = 3;
constexpr std::uint32_t kVirtualKeyboardManagerVersion = 1;
// How long a write waits for the compositor to read what it was sent before.
constexpr int kFlushWaitMs = 5000;
// Version 1 has every request the playback makes.
constexpr std::uint32_t kVirtualPointerManagerVersion = 1;

} // namespace

// Every global the compositor announced, with its registry name and version.
struct WaylandConnection::Globals {
    struct Global {
        std::string interface;
        std::uint32_t name = 0;
        std::uint32_t version = 0;
    };
    // Kept in announcement order, so find() returns the earliest global of an interface; a removed
    // one is erased by its registry name.
    std::vector<Global> offered;

    static void announced(void* data, wl_registry*, std::uint32_t name, const char* interface,
                          std::uint32_t version) {
        qCDebug(wayland::lcWayland, "global %s version %u", interface, version);
        // Only recorded here: binding happens later, from this list.
        static_cast<Globals*>(data)->offered.push_back({interface, name, version});
    }
    static void removed(void* data, wl_registry*, std::uint32_t name) {
        // Erases every entry with that name; an unknown name changes nothing.
        std::erase_if(static_cast<Globals*>(data)->offered,
                      [name](const Global& global) { return global.name == name; });
    }
    // One static table serves every Globals: data is the instance given to
    // wl_registry_add_listener.
    static constexpr wl_registry_listener listener{&announced, &removed};

    // The first global of that interface, or nullptr.
    const Global* find(const wl_interface& interface) const {
        // Linear scan comparing the stored string with the protocol's interface name.
        const auto found = std::find_if(offered.begin(), offered.end(), [&](const Global& global) {
            return global.interface == interface.name;
        });
        return found != offered.end() ? &*found : nullptr;
    }
    QString missing() const {
        // The same check reachable() makes, here on the live connection's list.
        return missingProtocols(find(wl_seat_interface) != nullptr,
                                find(zwlr_foreign_toplevel_manager_v1_interface) != nullptr,
                                find(zwp_virtual_keyboard_manager_v1_interface) != nullptr);
    }
    QStringList interfaces() const {
        QStringList names;
        for (const Global& global : offered)
            names.append(QString::fromStdString(global.interface));
        return names;
    }
};

namespace {

// The display named by $WAYLAND_DISPLAY, or nullptr with why telling what is wrong.
wl_display* connectDisplay(QString* why) {
    // An unset or empty variable counts as no session at all; no default display is tried.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        if (why)
            *why = QStringLiteral("no Wayland session (WAYLAND_DISPLAY is empty).");
        return nullptr;
    }
    wl_display* display = wl_display_connect(nullptr);
    // errno is read right after the failed connect; why is left untouched when the connect
    // succeeds.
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
    // Each missing global adds its interface name to one list and what is lost to the other, in
    // the same order.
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
    // The virtual pointer manager is not among the checked globals, so lacking it never yields a
    // message.
    if (protocols.isEmpty())
        return {};
    // Example: with only the virtual keyboard manager missing, the text reads "does not offer
    // zwp_virtual_keyboard_manager_v1: macros cannot type." followed by the sentence about
    // wlroots.
    return QStringLiteral("this Wayland compositor does not offer %1: %2. Compositors built on "
                          "wlroots (sway, Hyprland, river, labwc, Wayfire) offer them.")
        .arg(protocols.join(QStringLiteral(", ")), lost.join(QStringLiteral("; ")));
}

std::optional<QStringList> WaylandConnection::offeredInterfaces(QString* why) {
    wl_display* display = connectDisplay(why);
    if (!display)
        return std::nullopt;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Globals::listener, &globals);
    // One roundtrip lets the registry's first announcements be dispatched into globals before the
    // connection closes.
    const bool answered = wl_display_roundtrip(display) >= 0;
    // Registry and display are released before the result is examined, so both paths leave nothing
    // open.
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) {
        if (why)
            *why = QStringLiteral("the Wayland compositor ended the connection.");
        return std::nullopt;
    }
    // Names in announcement order, duplicates kept: two screens give two wl_output entries.
    return globals.interfaces();
}

bool WaylandConnection::reachable(QString* why) {
    const std::optional<QStringList> offered = offeredInterfaces(why);
    if (!offered)
        return false;
    // Matches names in the returned list; one global of an interface is enough.
    const auto has = [&](const wl_interface& interface) {
        return offered->contains(QLatin1String(interface.name));
    };
    QString missing =
        missingProtocols(has(wl_seat_interface), has(zwlr_foreign_toplevel_manager_v1_interface),
                         has(zwp_virtual_keyboard_manager_v1_interface));
    // why is overwritten even on success, then with an empty string.
    if (why)
        *why = missing;
    return missing.isEmpty();
}

std::unique_ptr<WaylandConnection> WaylandConnection::open(QString* error) {
    // A connection missing a required global is destroyed when it goes out of scope here, its
    // destructor closing registry and display.
    auto connection = connect(error);
    if (!connection)
        return nullptr;
    if (QString missing = connection->m_globals->missing(); !missing.isEmpty()) {
        if (error)
            *error = missing;
        return nullptr;
    }
    return connection;
}

std::unique_ptr<WaylandConnection> WaylandConnection::connect(QString* error) {
    wl_display* display = connectDisplay(error);
    if (!display)
        return nullptr;
    // The registry's listener keeps its data for as long as the connection lives.
    auto globals = std::make_unique<Globals>();
    wl_registry* registry = wl_display_get_registry(display);
    // The Globals lives on the heap, so the address handed to the listener stays the same when the
    // unique_ptr moves into the connection; later announcements and removals keep updating it.
    wl_registry_add_listener(registry, &Globals::listener, globals.get());
    // On failure, registry and display are gone before globals is freed on return, so no callback
    // can reach freed data.
    if (wl_display_roundtrip(display) < 0) {
        if (error)
            *error = QStringLiteral("the Wayland compositor ended the connection.");
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return nullptr;
    }
    // Built with new because the constructor is private.
    return std::unique_ptr<WaylandConnection>(
        new WaylandConnection(display, registry, std::move(globals)));
}

std::uint32_t WaylandConnection::offeredVersion(const wl_interface& interface) const {
    // Version of the earliest announced global of the interface.
    const Globals::Global* global = m_globals->find(interface);
    return global ? global->version : 0;
}

void* WaylandConnection::bind(const wl_interface& interface, std::uint32_t highestVersion) {
    const Globals::Global* global = m_globals->find(interface);
    if (!global)
        return nullptr;
    // Example: a seat offered at 9 binds at kSeatVersion, 7; one offered at 5 binds at 5.
    return wl_registry_bind(m_registry, global->name, &interface,
                            std::min(global->version, highestVersion));
}

std::vector<void*> WaylandConnection::bindEach(const wl_interface& interface,
                                               std::uint32_t highestVersion) {
    std::vector<void*> bound;
    // Walks the whole list, one bound object per matching global in announcement order; an empty
    // vector means none is offered.
    for (const Globals::Global& global : m_globals->offered)
        if (global.interface == interface.name)
            bound.push_back(wl_registry_bind(m_registry, global.name, &interface,
                                             std::min(global.version, highestVersion)));
    return bound;
}

WaylandConnection::WaylandConnection(wl_display* display, wl_registry* registry,
                                     std::unique_ptr<Globals> globals)
    : m_display(display), m_registry(registry), m_globals(std::move(globals)),
      m_notifier(
          std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read)) {
    // Each bind gives nullptr for an absent global: open() has already refused a missing required
    // one, while connect() leaves it null.
    m_seat = static_cast<wl_seat*>(bind(wl_seat_interface, kSeatVersion));
    m_toplevelManager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        bind(zwlr_foreign_toplevel_manager_v1_interface, kToplevelManagerVersion));
    m_virtualKeyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        bind(zwp_virtual_keyboard_manager_v1_interface, kVirtualKeyboardManagerVersion));
    m_virtualPointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        bind(zwlr_virtual_pointer_manager_v1_interface, kVirtualPointerManagerVersion));
    // A readable socket leads to readEvents, so events are dispatched as they arrive.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    // Without an event dispatcher no pre-sleep dispatch and flush is installed; requests then go
    // out only through explicit flushes.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            // Events a roundtrip read past what it waited for, and requests not yet sent.
            if (wl_display_dispatch_pending(m_display) < 0 || wl_display_flush(m_display) < 0)
                if (errno != EAGAIN)
                    reportBroken();
        });
}

WaylandConnection::~WaylandConnection() {
    // The notifier goes first so no readEvents runs during teardown; the bound objects are
    // destroyed before the registry and the display they came from.
    m_notifier.reset();
    if (m_virtualKeyboardManager)
        zwp_virtual_keyboard_manager_v1_destroy(m_virtualKeyboardManager);
    // Only dropped here: the destroy request came after the first version of the protocol,
    // and the connection closes next anyway.
    if (m_virtualPointerManager)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_virtualPointerManager));
    if (m_toplevelManager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_toplevelManager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandConnection::flush() {
    // EAGAIN means the socket buffer is full and the rest stays queued for a later flush; only
    // other errors count as a broken connection.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN)
        reportBroken();
}

void WaylandConnection::flushWaiting() {
    // Loops while the buffer is full, each pass waiting at most kFlushWaitMs for the socket to
    // take more.
    while (wl_display_flush(m_display) < 0 && errno == EAGAIN) {
        pollfd socket{wl_display_get_fd(m_display), POLLOUT, 0};
        // A timeout or poll error stops waiting; the closing flush() then sends what it can.
        if (poll(&socket, 1, kFlushWaitMs) <= 0)
            break;
    }
    flush(); // reports a broken connection
}

bool WaylandConnection::roundtrip() {
    // Blocks until the compositor answers, dispatching the events that arrive meanwhile.
    if (wl_display_roundtrip(m_display) >= 0)
        return true;
    reportBroken();
    return false;
}

bool WaylandConnection::dispatchUntil(const std::function<bool()>& done, int timeoutMs) {
    // Example: with timeoutMs 200 and nothing arriving, the single poll waits about 200 ms, then
    // hasExpired ends the loop with false; a done() that already holds returns true without
    // reading.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired() || !readAndDispatch(deadline.remainingTime()))
            return false;
    }
    return true;
}

void WaylandConnection::dispatchArrived() {
    // Zero timeout: the poll returns at once, so only data already in the socket is read.
    readAndDispatch(0);
}

bool WaylandConnection::readAndDispatch(qint64 timeoutMs) {
    // After a reported break nothing is read again, so dispatchUntil returns false at once.
    if (m_reportedBroken)
        return false;
    // Nothing may be read while events already queued wait for their dispatch.
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0) {
            reportBroken();
            return false;
        }
    // Queued requests go out before waiting, so the compositor has what an awaited answer depends
    // on.
    wl_display_flush(m_display);
    pollfd socket{wl_display_get_fd(m_display), POLLIN, 0};
    // A negative remaining time becomes 0; on a timeout or poll error the prepared read is
    // cancelled, as each prepared read must end in a read or a cancel.
    if (poll(&socket, 1, static_cast<int>(std::max<qint64>(0, timeoutMs))) > 0) {
        if (wl_display_read_events(m_display) < 0) {
            reportBroken();
            return false;
        }
    } else {
        wl_display_cancel_read(m_display);
    }
    // Runs in both branches, dispatching what the read queued or what was already waiting.
    if (wl_display_dispatch_pending(m_display) < 0) {
        reportBroken();
        return false;
    }
    return true;
}

void WaylandConnection::readEvents() {
    // Called from the notifier and never waits: it reads only because the socket reported data.
    if (wl_display_prepare_read(m_display) != 0) {
        // Queued events first; the socket is still readable and announces itself again.
        if (wl_display_dispatch_pending(m_display) < 0)
            reportBroken();
        return;
    }
    // Read and dispatch as one step; either failing marks the connection broken.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
        reportBroken();
}

void WaylandConnection::reportBroken() {
    // Once only: later failures neither log again nor touch the notifier.
    if (m_reportedBroken)
        return;
    m_reportedBroken = true;
    // Qt's own connection to the same compositor ends the program; until then the
    // desktop's services see no more changes.
    m_notifier->setEnabled(false);
    // wl_display_get_error gives an errno value, hence strerror.
    qCWarning(wayland::lcWayland, "the connection to the Wayland compositor broke: %s",
              std::strerror(wl_display_get_error(m_display)));
}

} // namespace quillet::platform
