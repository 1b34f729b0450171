#include "platform/wayland/KdeWindowSystem.h"

#include "kde-plasma-window-management-client-protocol.h"
#include "platform/RuntimeError.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandLog.h"

#include <QRegularExpression>

#include <algorithm>
#include <wayland-client.h>

namespace quillet::platform {

namespace {

// Windows are announced with their uuids from version 13 on; from 17 on the stacking order
// must be asked for, which this program does not do.
constexpr std::uint32_t kLowestVersion = 13;
constexpr std::uint32_t kHighestVersion = 16;
constexpr std::uint32_t kActive = 0x1;
constexpr std::uint32_t kMinimized = 0x2;

// KWin tells windows of one title apart by a mark it adds to the titles of all but the
// first, " <2>" for the second: the window's own title is the one without it. (A window
// whose own title ends so loses that end too; KWin does not say which it added.)
QString ownTitle(const QString& title) {
    static const QRegularExpression mark(QStringLiteral(" <[1-9][0-9]*>$"));
    QString own = title;
    return own.remove(mark);
}

} // namespace

struct KdeWindowSystem::Window {
    KdeWindowSystem* owner = nullptr;
    org_kde_plasma_window* handle = nullptr;
    WindowId id = 0;
    QString uuid;
    QString title;
    QString appId;
    std::uint32_t state = 0;
    bool listed = false; // from its first properties on
};

// The handlers of the protocol's events, with the window system's private parts.
struct PlasmaWindowEvents {
    using Window = KdeWindowSystem::Window;
    static Window& of(void* data) { return *static_cast<Window*>(data); }

    static void title(void* data, org_kde_plasma_window*, const char* text) {
        of(data).title = ownTitle(QString::fromUtf8(text));
    }
    static void appId(void* data, org_kde_plasma_window*, const char* text) {
        of(data).appId = QString::fromUtf8(text);
    }
    static void state(void* data, org_kde_plasma_window*, std::uint32_t flags) {
        of(data).state = flags;
    }
    static void unmapped(void* data, org_kde_plasma_window*) { of(data).owner->unmap(of(data)); }
    static void initialState(void* data, org_kde_plasma_window*) {
        Window& window = of(data);
        window.listed = true;
        qCDebug(wayland::lcWayland, "window %llu (%s): \"%s\"",
                static_cast<unsigned long long>(window.id), qUtf8Printable(window.appId),
                qUtf8Printable(window.title));
    }
    static void ignoreInt(void*, org_kde_plasma_window*, std::int32_t) {}
    static void ignoreUint(void*, org_kde_plasma_window*, std::uint32_t) {}
    static void ignoreString(void*, org_kde_plasma_window*, const char*) {}
    static void ignoreStrings(void*, org_kde_plasma_window*, const char*, const char*) {}
    static void ignore(void*, org_kde_plasma_window*) {}
    static void ignoreParent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
    static void ignoreGeometry(void*, org_kde_plasma_window*, std::int32_t, std::int32_t,
                               std::uint32_t, std::uint32_t) {}
    static constexpr org_kde_plasma_window_listener listener{
        .title_changed = &title,
        .app_id_changed = &appId,
        .state_changed = &state,
        .virtual_desktop_changed = &ignoreInt,
        .themed_icon_name_changed = &ignoreString,
        .unmapped = &unmapped,
        .initial_state = &initialState,
        .parent_window = &ignoreParent,
        .geometry = &ignoreGeometry,
        .icon_changed = &ignore,
        .pid_changed = &ignoreUint,
        .virtual_desktop_entered = &ignoreString,
        .virtual_desktop_left = &ignoreString,
        .application_menu = &ignoreStrings,
        .activity_entered = &ignoreString,
        .activity_left = &ignoreString,
        .resource_name_changed = &ignoreString,
    };

    static KdeWindowSystem& system(void* data) { return *static_cast<KdeWindowSystem*>(data); }
    static void showDesktop(void*, org_kde_plasma_window_management*, std::uint32_t) {}
    static void windowById(void*, org_kde_plasma_window_management*, std::uint32_t) {}
    static void stackingById(void*, org_kde_plasma_window_management*, wl_array*) {}
    static void stacking(void* data, org_kde_plasma_window_management*, const char* uuids) {
        system(data).m_stacking = QString::fromUtf8(uuids).split(u';', Qt::SkipEmptyParts);
    }
    static void window(void* data, org_kde_plasma_window_management*, std::uint32_t,
                       const char* uuid) {
        system(data).announce(uuid);
    }
    static constexpr org_kde_plasma_window_management_listener managerListener{
        .show_desktop_changed = &showDesktop,
        .window = &windowById,
        .stacking_order_changed = &stackingById,
        .stacking_order_uuid_changed = &stacking,
        .window_with_uuid = &window,
    };
};

KdeWindowSystem::KdeWindowSystem(WaylandConnection& connection) : m_connection(connection) {
    if (m_connection.offeredVersion(org_kde_plasma_window_management_interface) < kLowestVersion)
        throw RuntimeError(QStringLiteral(
            "KWin does not show Quillet the windows: it offers org_kde_plasma_window_management "
            "only to programs whose desktop entry asks for it."));
    m_manager = static_cast<org_kde_plasma_window_management*>(
        m_connection.bind(org_kde_plasma_window_management_interface, kHighestVersion));
    org_kde_plasma_window_management_add_listener(m_manager, &PlasmaWindowEvents::managerListener,
                                                  this);
    // The open windows are announced right after the bind, their properties after that.
    m_connection.roundtrip();
    m_connection.roundtrip();
}

KdeWindowSystem::~KdeWindowSystem() {
    for (const auto& window : m_windows)
        org_kde_plasma_window_destroy(window->handle);
    // The manager has no request to destroy it with; KWin forgets it with the connection.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_manager));
    m_connection.flush();
}

void KdeWindowSystem::announce(const char* uuid) {
    auto window = std::make_unique<Window>();
    window->owner = this;
    window->handle = org_kde_plasma_window_management_get_window_by_uuid(m_manager, uuid);
    window->id = m_nextId++;
    window->uuid = QString::fromUtf8(uuid);
    org_kde_plasma_window_add_listener(window->handle, &PlasmaWindowEvents::listener, window.get());
    m_windows.insert(m_windows.begin(), std::move(window));
}

void KdeWindowSystem::unmap(Window& window) {
    qCDebug(wayland::lcWayland, "window %llu unmapped", static_cast<unsigned long long>(window.id));
    org_kde_plasma_window_destroy(window.handle);
    std::erase_if(m_windows, [&](const auto& entry) { return entry.get() == &window; });
}

KdeWindowSystem::Window* KdeWindowSystem::find(WindowId window) const {
    const auto found = std::find_if(m_windows.begin(), m_windows.end(), [&](const auto& entry) {
        return entry->id == window && entry->listed;
    });
    return found != m_windows.end() ? found->get() : nullptr;
}

std::vector<const KdeWindowSystem::Window*> KdeWindowSystem::listed() {
    m_connection.dispatchArrived();
    std::vector<const Window*> windows;
    for (const auto& window : m_windows)
        if (window->listed)
            windows.push_back(window.get());
    // Unstacked ones first, then from the top down.
    const auto height = [this](const Window* window) {
        const qsizetype at = m_stacking.lastIndexOf(window->uuid);
        return at < 0 ? m_stacking.size() : at;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const Window* a, const Window* b) { return height(a) > height(b); });
    return windows;
}

QList<TopLevelWindow> KdeWindowSystem::topLevelWindows() {
    QList<TopLevelWindow> windows;
    for (const Window* window : listed())
        windows.append({window->id, window->title, (window->state & kMinimized) == 0});
    return windows;
}

WindowId KdeWindowSystem::findWindowByTitle(const QString& title) {
    for (const Window* window : listed())
        if (window->title == title)
            return window->id;
    return 0;
}

bool KdeWindowSystem::isWindowVisible(WindowId window) {
    m_connection.dispatchArrived();
    const Window* found = find(window);
    return found && (found->state & kMinimized) == 0;
}

WindowId KdeWindowSystem::foregroundWindow() {
    for (const Window* window : listed())
        if (window->state & kActive)
            return window->id;
    return 0;
}

QString KdeWindowSystem::applicationId(WindowId window) {
    m_connection.dispatchArrived();
    const Window* found = find(window);
    return found ? found->appId : QString();
}

void KdeWindowSystem::setForegroundWindow(WindowId window) {
    m_connection.dispatchArrived();
    const Window* found = find(window);
    if (!found)
        return; // gone, or never a window
    org_kde_plasma_window_set_state(found->handle, kActive | kMinimized, kActive);
    // Keys typed next must reach that window. The window may close meanwhile.
    m_connection.dispatchUntil(
        [&] {
            const Window* current = find(window);
            return !current || (current->state & kActive) != 0;
        },
        ActivationWaitMs);
}

} // namespace quillet::platform
