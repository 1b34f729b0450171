#pragma once

#include "platform/WindowSystem.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "platform/wayland/TriggerWatchLock.h"

#include <QList>

namespace quillet::platform {

// The windows of a GNOME session, as Quillet's GNOME Shell extension lists them: every
// window of every program, topmost first, this program's own included.
//
// The list is asked for again only after the extension has said that it changed (a
// window came or went, a title, a state or the focus changed), so a session where nothing
// happens costs nothing however often the list is searched. While the extension does not
// answer there are no windows, and each search asks it again.
class GnomeWindowSystem : public WindowSystem {
public:
    // How long setForegroundWindow waits for the shell to focus the window.
    static constexpr int ActivationWaitMs = 1000;

    explicit GnomeWindowSystem(wayland::GnomeShellExtension& extension);

    QList<TopLevelWindow> topLevelWindows() override;
    WindowId findWindowByTitle(const QString& title) override;
    bool isWindowVisible(WindowId window) override;
    WindowId foregroundWindow() override;
    // Asks the shell to activate the window (a minimized one comes back), and waits until
    // it has the focus.
    void setForegroundWindow(WindowId window) override;
    // The watch is the session's TriggerWatchLock.
    bool claimTriggerWatch() override;

private:
    const QList<wayland::GnomeShellExtension::Window>& windows();
    const wayland::GnomeShellExtension::Window* find(WindowId window);

    wayland::GnomeShellExtension& m_extension;
    QList<wayland::GnomeShellExtension::Window> m_windows;
    bool m_stale = true;
    TriggerWatchLock m_watch;
};

} // namespace quillet::platform
