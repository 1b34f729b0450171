#pragma once

#include "platform/WindowSystem.h"
#include "platform/wayland/TriggerWatchLock.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

namespace quillet::platform {

class WaylandConnection;

// The windows of a KDE Plasma session, as KWin's window management protocol (the one
// Plasma's task manager uses) announces them: every window of every client, this
// program's own included.
//
// The list is kept from KWin's events, read from the event loop and, should the loop not
// have run since they came, at each search: a search sends no request. A window is listed
// once KWin has sent its first properties, so that its title is known, until it is
// unmapped; it is visible unless it is minimized. Windows are listed in KWin's stacking
// order, the top one first; a window KWin has not stacked yet comes first.
class KdeWindowSystem : public WindowSystem {
public:
    // How long setForegroundWindow waits for KWin to activate the window.
    static constexpr int ActivationWaitMs = 1000;

    // Reads the windows that are open now before it returns. A RuntimeError tells the
    // user when KWin does not offer its window management to this program.
    explicit KdeWindowSystem(WaylandConnection& connection);
    ~KdeWindowSystem() override;
    KdeWindowSystem(const KdeWindowSystem&) = delete;
    KdeWindowSystem& operator=(const KdeWindowSystem&) = delete;

    QList<TopLevelWindow> topLevelWindows() override;
    WindowId findWindowByTitle(const QString& title) override;
    bool isWindowVisible(WindowId window) override;
    // The active window, or 0.
    WindowId foregroundWindow() override;
    // Asks KWin to make the window active (and to restore it when minimized), and waits
    // until it is.
    void setForegroundWindow(WindowId window) override;
    bool claimTriggerWatch() override { return m_watch.claim(); }

    // The application id KWin gives a window, empty when it gives none.
    QString applicationId(WindowId window);

private:
    struct Window;
    friend struct PlasmaWindowEvents;

    void announce(const char* uuid);
    void unmap(Window& window);
    Window* find(WindowId window) const;
    // The listed windows in listing order.
    std::vector<const Window*> listed();

    WaylandConnection& m_connection;
    org_kde_plasma_window_management* m_manager = nullptr;
    std::vector<std::unique_ptr<Window>> m_windows; // newest first
    QStringList m_stacking;                         // uuids, the bottom one first
    WindowId m_nextId = 1;
    TriggerWatchLock m_watch;
};

} // namespace quillet::platform
