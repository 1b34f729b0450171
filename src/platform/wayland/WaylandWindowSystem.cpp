/*
 * Keeps a list of the compositor's toplevel windows, built only from foreign-toplevel events. The
 * static handlers in ToplevelEvents receive those events: a new handle becomes a Toplevel with a
 * fresh id at the front of m_toplevels, its title, app id and states collect in pending fields,
 * and commit copies them over at "done" and moves a newly activated window to the front. A
 * "closed" event destroys the handle and drops the entry. Each public query first handles events
 * that have already arrived and reads only windows that have had a "done". setForegroundWindow
 * sends an activate request and dispatches until the window is activated or gone.
 */
#include "platform/wayland/WaylandWindowSystem.h"

#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandLog.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <algorithm>
#include <cstring>
#include <wayland-client.h>

namespace quillet::platform {

// One announced window. What arrives before a "done" waits in the pending fields.
struct WaylandWindowSystem::Toplevel {
    Toplevel(WaylandWindowSystem& system, zwlr_foreign_toplevel_handle_v1* toplevelHandle,
             WindowId identity)
        : owner(&system), handle(toplevelHandle), id(identity) {}

    // The handlers get only the Toplevel as their user data, so this pointer leads them back to
    // commit and close.
    WaylandWindowSystem* owner;
    zwlr_foreign_toplevel_handle_v1* handle;
    // Taken from m_nextId, which starts at 1, so 0 is left free to mean no window.
    WindowId id;
    QString title;
    QString appId;
    bool minimized = false;
    bool activated = false;
    bool done = false; // listed from its first "done" on
    // Pending values persist between "done" events: a title the compositor did not resend is still
    // copied unchanged by commit.
    QString pendingTitle;
    QString pendingAppId;
    bool pendingMinimized = false;
    bool pendingActivated = false;
};

// The handlers of the protocol's events, with the window system's private parts.
struct ToplevelEvents {
    using Toplevel = WaylandWindowSystem::Toplevel;
    // Casts the user data given in announce back to its Toplevel; it stays valid because close
    // destroys the handle before the entry is freed.
    static Toplevel& of(void* data) { return *static_cast<Toplevel*>(data); }

    static void title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* text) {
        of(data).pendingTitle = QString::fromUtf8(text);
    }
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* text) {
        of(data).pendingAppId = QString::fromUtf8(text);
    }
    static void outputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void outputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    // The array is the whole state set, so both flags are cleared first; states other than
    // minimized and activated are ignored.
    static void state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        Toplevel& toplevel = of(data);
        toplevel.pendingMinimized = false;
        toplevel.pendingActivated = false;
        // The size is in bytes: an 8-byte array holds two states.
        const std::size_t count = states->size / sizeof(std::uint32_t);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t value = 0;
            // memcpy reads each value without relying on the array's data being aligned for
            // uint32_t.
            std::memcpy(&value, static_cast<const char*>(states->data) + i * sizeof value,
                        sizeof value);
            if (value == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED)
                toplevel.pendingMinimized = true;
            else if (value == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                toplevel.pendingActivated = true;
        }
    }
    static void done(void* data, zwlr_foreign_toplevel_handle_v1*) {
        of(data).owner->commit(of(data));
    }
    // close frees the Toplevel, so data must not be used after this call.
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1*) {
        of(data).owner->close(of(data));
    }
    static void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
    // The order must match the fields of the protocol's listener: title, app_id, output_enter,
    // output_leave, state, done, closed, parent.
    static constexpr zwlr_foreign_toplevel_handle_v1_listener listener{
        &title, &appId, &outputEnter, &outputLeave, &state, &done, &closed, &parent};

    // data is the window system given to add_listener in the constructor.
    static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                         zwlr_foreign_toplevel_handle_v1* handle) {
        static_cast<WaylandWindowSystem*>(data)->announce(handle);
    }
    static void finished(void*, zwlr_foreign_toplevel_manager_v1*) {
        // Only logged; the entries already held stay in the list.
        qCWarning(wayland::lcWayland, "the compositor no longer announces windows");
    }
    static constexpr zwlr_foreign_toplevel_manager_v1_listener managerListener{&toplevel,
                                                                               &finished};
};

// The listener must be set before the roundtrip, or the announcements it brings in would go
// unhandled.
WaylandWindowSystem::WaylandWindowSystem(WaylandConnection& connection) : m_connection(connection) {
    zwlr_foreign_toplevel_manager_v1_add_listener(m_connection.toplevelManager(),
                                                  &ToplevelEvents::managerListener, this);
    // The open windows and their first properties are announced right after the bind.
    m_connection.roundtrip();
}

// The flush sends the destroy requests, since no later call may send them.
WaylandWindowSystem::~WaylandWindowSystem() {
    for (const auto& toplevel : m_toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    m_connection.flush();
}

void WaylandWindowSystem::announce(zwlr_foreign_toplevel_handle_v1* handle) {
    // Inserted at the front, so a new window comes before older ones until an activation moves
    // another window ahead.
    auto toplevel = std::make_unique<Toplevel>(*this, handle, m_nextId++);
    // The unique_ptr keeps the Toplevel's address stable when the vector reallocates, so it can
    // serve as listener data.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &ToplevelEvents::listener, toplevel.get());
    m_toplevels.insert(m_toplevels.begin(), std::move(toplevel));
}

void WaylandWindowSystem::commit(Toplevel& toplevel) {
    // Computed before activated is overwritten: it is true only on the change from not activated
    // to activated, so a window that stays activated over several "done" events is not moved
    // again.
    const bool activatedNow = toplevel.pendingActivated && !toplevel.activated;
    // Logs the first "done" and later title changes only.
    if (!toplevel.done || toplevel.title != toplevel.pendingTitle)
        qCDebug(wayland::lcWayland, "window %llu (%s): \"%s\"",
                static_cast<unsigned long long>(toplevel.id), qUtf8Printable(toplevel.pendingAppId),
                qUtf8Printable(toplevel.pendingTitle));
    toplevel.title = toplevel.pendingTitle;
    toplevel.appId = toplevel.pendingAppId;
    toplevel.minimized = toplevel.pendingMinimized;
    toplevel.activated = toplevel.pendingActivated;
    toplevel.done = true;
    if (activatedNow) {
        const auto found =
            std::find_if(m_toplevels.begin(), m_toplevels.end(),
                         [&](const auto& entry) { return entry.get() == &toplevel; });
        // Moves the entry to the front and shifts those before it back by one: with [A, B, C],
        // activating C gives [C, A, B].
        std::rotate(m_toplevels.begin(), found, found + 1);
    }
}

void WaylandWindowSystem::close(Toplevel& toplevel) {
    qCDebug(wayland::lcWayland, "window %llu closed", static_cast<unsigned long long>(toplevel.id));
    // The handle is destroyed before the erase frees the Toplevel, because that Toplevel is the
    // handle's listener data.
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    std::erase_if(m_toplevels, [&](const auto& entry) { return entry.get() == &toplevel; });
}

WaylandWindowSystem::Toplevel* WaylandWindowSystem::find(WindowId window) const {
    const auto found = std::find_if(m_toplevels.begin(), m_toplevels.end(), [&](const auto& entry) {
        // A window that has not had its first "done" is not found.
        return entry->id == window && entry->done;
    });
    return found != m_toplevels.end() ? found->get() : nullptr;
}

QList<TopLevelWindow> WaylandWindowSystem::topLevelWindows() {
    // Handles events that have already arrived, so the list is current without sending any
    // request.
    m_connection.dispatchArrived();
    QList<TopLevelWindow> windows;
    windows.reserve(static_cast<qsizetype>(m_toplevels.size()));
    for (const auto& toplevel : m_toplevels)
        if (toplevel->done)
            windows.append({toplevel->id, toplevel->title, !toplevel->minimized});
    return windows;
}

WindowId WaylandWindowSystem::findWindowByTitle(const QString& title) {
    m_connection.dispatchArrived();
    for (const auto& toplevel : m_toplevels)
        if (toplevel->done && toplevel->title == title)
            return toplevel->id;
    return 0;
}

bool WaylandWindowSystem::isWindowVisible(WindowId window) {
    m_connection.dispatchArrived();
    const Toplevel* toplevel = find(window);
    // Unknown, closed and not-yet-done windows all count as not visible.
    return toplevel && !toplevel->minimized;
}

WindowId WaylandWindowSystem::foregroundWindow() {
    m_connection.dispatchArrived();
    for (const auto& toplevel : m_toplevels)
        if (toplevel->done && toplevel->activated)
            return toplevel->id;
    return 0;
}

void WaylandWindowSystem::setForegroundWindow(WindowId window) {
    m_connection.dispatchArrived();
    Toplevel* toplevel = find(window);
    if (!toplevel)
        return; // gone, or never a window
    zwlr_foreign_toplevel_handle_v1_activate(toplevel->handle, m_connection.seat());
    // For a minimized window the request is only sent, with no wait for activation.
    if (toplevel->minimized) {
        m_connection.flush();
        return;
    }
    // Keys typed next must reach that window. The window may close meanwhile.
    m_connection.dispatchUntil(
        [&] {
            // The window is looked up on each check because a "closed" event during dispatch may
            // free it; the wait ends when it is gone, when it is activated, or after
            // ActivationWaitMs.
            const Toplevel* current = find(window);
            return !current || current->activated;
        },
        ActivationWaitMs);
}

bool WaylandWindowSystem::claimTriggerWatch() {
    return m_watch.claim();
}

} // namespace quillet::platform
