#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct wl_display;
struct wl_interface;
struct wl_registry;
struct wl_seat;
struct zwlr_foreign_toplevel_manager_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_virtual_pointer_manager_v1;

class QSocketNotifier;

namespace quillet::platform {

// One connection to the Wayland compositor, of this program's own (Qt's windows use
// another), with the globals the desktop back end needs bound. Its events are read and
// dispatched from the Qt event loop as soon as they arrive, without polling; requests are
// flushed before the loop goes to sleep.
//
// The protocol objects are bound but carry no listener: their users add theirs before
// the connection next dispatches (the toplevel manager announces the existing windows
// right after the bind).
class WaylandConnection : public QObject {
    Q_OBJECT
public:
    // nullptr when the compositor cannot be reached ($WAYLAND_DISPLAY) or lacks one of
    // the wlroots protocols; error tells which.
    static std::unique_ptr<WaylandConnection> open(QString* error);
    // The connection to any compositor, with the globals it offers of those above bound
    // (the others are nullptr); nullptr, error telling why, when it cannot be reached.
    static std::unique_ptr<WaylandConnection> connect(QString* error);
    // The interfaces of the globals the compositor offers this program, asked before Qt
    // starts; nothing, why telling why, when it cannot be reached.
    static std::optional<QStringList> offeredInterfaces(QString* why);
    // Whether the compositor can be reached and offers every protocol, asked before Qt
    // starts; why names what is missing and what cannot work without it.
    static bool reachable(QString* why);
    // What the user is told when the compositor lacks some of the globals: which, and
    // what cannot work without them; empty when it has them all.
    static QString missingProtocols(bool seat, bool toplevelManager, bool virtualKeyboardManager);
    ~WaylandConnection() override;
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return m_display; }
    wl_seat* seat() const { return m_seat; }
    zwlr_foreign_toplevel_manager_v1* toplevelManager() const { return m_toplevelManager; }
    zwp_virtual_keyboard_manager_v1* virtualKeyboardManager() const {
        return m_virtualKeyboardManager;
    }
    // nullptr when the compositor has no virtual pointers: only the playback of recorded
    // mouse activity needs them.
    zwlr_virtual_pointer_manager_v1* virtualPointerManager() const {
        return m_virtualPointerManager;
    }

    // The version of the global of that interface the compositor offers, 0 when none.
    std::uint32_t offeredVersion(const wl_interface& interface) const;
    // Binds the global of that interface at its version, at most highestVersion; nullptr
    // when the compositor offers none. The caller destroys the object.
    void* bind(const wl_interface& interface, std::uint32_t highestVersion);
    // Binds every global of that interface (outputs come one per screen), as bind() does.
    std::vector<void*> bindEach(const wl_interface& interface, std::uint32_t highestVersion);

    // Sends the requests made so far.
    void flush();
    // Sends the requests made so far, waiting (some seconds at most) while the compositor
    // has not read what it was sent before: a client whose requests outgrow the
    // connection's buffer is cut off.
    void flushWaiting();
    // Waits until the compositor has handled every request sent so far, dispatching the
    // events it sent meanwhile. False when the connection is broken.
    bool roundtrip();
    // Reads and dispatches events until done() holds, for at most timeoutMs; whether it
    // came to hold. The Qt event loop does not run meanwhile.
    bool dispatchUntil(const std::function<bool()>& done, int timeoutMs);
    // Reads and dispatches the events that have arrived, without waiting: the event loop
    // may not have run since the compositor sent them.
    void dispatchArrived();

private:
    struct Globals;
    WaylandConnection(wl_display* display, wl_registry* registry, std::unique_ptr<Globals> globals);
    // Reads what the socket holds and dispatches it.
    void readEvents();
    // One read of the socket, waiting at most timeoutMs, and the dispatch of what came.
    bool readAndDispatch(qint64 timeoutMs);
    void reportBroken();

    wl_display* m_display;
    wl_registry* m_registry;
    std::unique_ptr<Globals> m_globals; // the registry listener's data
    wl_seat* m_seat = nullptr;
    zwlr_foreign_toplevel_manager_v1* m_toplevelManager = nullptr;
    zwp_virtual_keyboard_manager_v1* m_virtualKeyboardManager = nullptr;
    zwlr_virtual_pointer_manager_v1* m_virtualPointerManager = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_reportedBroken = false;
};

} // namespace quillet::platform
