#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace quillet::platform {

// A top-level window's identity, fixed for its life and never given to another window
// during the life of the process, even when the system reuses its handle.
using WindowId = std::uint64_t;

struct TopLevelWindow {
    WindowId id = 0;
    QString title;
    bool visible = false;
};

// The top-level windows of all programs on the desktop.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Every top-level window, hidden ones included, in the system's order.
    virtual QList<TopLevelWindow> topLevelWindows() = 0;

    // The first window whose title is exactly title (no trimming, case-sensitive), or 0.
    virtual WindowId findWindowByTitle(const QString& title) = 0;

    virtual bool isWindowVisible(WindowId window) = 0;

    // The window that has the keyboard focus, or 0.
    virtual WindowId foregroundWindow() = 0;

    // Brings the window to the foreground and gives it the focus; 0 does nothing.
    virtual void setForegroundWindow(WindowId window) = 0;

    // Whether this process watches the desktop's window triggers. One process of a desktop
    // does, so that another one started meanwhile (a desktop shortcut runs its macro in a
    // process of its own) never runs a trigger's macro again for a window: the first to
    // ask takes the watch and holds it until it ends; the others are refused until then.
    virtual bool claimTriggerWatch() = 0;
};

} // namespace quillet::platform
