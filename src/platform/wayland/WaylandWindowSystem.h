#pragma once

#include "platform/WindowSystem.h"
#include "platform/wayland/TriggerWatchLock.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace quillet::platform {

class WaylandConnection;

// The toplevel windows of a Wayland session, as the compositor's foreign-toplevel list
// announces them: every window of every client, this program's own included.
//
// The list is kept from the compositor's events, read from the event loop and, should
// the loop not have run since they came, at each search: a search sends no request. A
// window's title, application id and states change together at its "done" event; a
// window is listed from its first one on, so that its title is known. Windows the
// compositor does not show (unmapped ones) are not announced at all; a listed window is
// visible unless it is minimized.
//
// The protocol gives no stacking order. Windows are listed most recently activated first,
// then those never activated, newest first: with stacking compositors that is the order
// from the top, and with tiling ones the order in which the user went to them.
class WaylandWindowSystem : public WindowSystem {
public:
    // How long setForegroundWindow waits for the compositor to activate the window.
    static constexpr int ActivationWaitMs = 1000;

    // Reads the windows that are open now before it returns.
    explicit WaylandWindowSystem(WaylandConnection& connection);
    ~WaylandWindowSystem() override;
    WaylandWindowSystem(const WaylandWindowSystem&) = delete;
    WaylandWindowSystem& operator=(const WaylandWindowSystem&) = delete;

    QList<TopLevelWindow> topLevelWindows() override;
    WindowId findWindowByTitle(const QString& title) override;
    bool isWindowVisible(WindowId window) override;
    // The activated window, or 0.
    WindowId foregroundWindow() override;
    // Asks the compositor to activate the window on the seat, and waits until it has
    // unless the window is minimized. Compositors may refuse.
    void setForegroundWindow(WindowId window) override;
    // See TriggerWatchLock.
    bool claimTriggerWatch() override;

    // The file whose lock is the trigger watch of this session.
    static QString triggerWatchFile() { return TriggerWatchLock::file(); }

private:
    struct Toplevel;
    friend struct ToplevelEvents;

    Toplevel* find(WindowId window) const;
    void announce(zwlr_foreign_toplevel_handle_v1* handle);
    void commit(Toplevel& toplevel);
    void close(Toplevel& toplevel);

    WaylandConnection& m_connection;
    // Listed order: most recently activated first.
    std::vector<std::unique_ptr<Toplevel>> m_toplevels;
    WindowId m_nextId = 1;
    TriggerWatchLock m_watch;
};

} // namespace quillet::platform
