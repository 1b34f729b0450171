#pragma once

#include "platform/WindowSystem.h"

namespace quillet::platform {

// A desktop of windows that tests open, retitle, show, hide and close.
class FakeWindowSystem : public WindowSystem {
public:
    QList<TopLevelWindow> topLevelWindows() override;
    WindowId findWindowByTitle(const QString& title) override;
    bool isWindowVisible(WindowId window) override;
    WindowId foregroundWindow() override;
    void setForegroundWindow(WindowId window) override;
    bool claimTriggerWatch() override { return !triggerWatchHeldElsewhere; }

    WindowId openWindow(const QString& title, bool visible = true);
    void closeWindow(WindowId window);
    void setVisible(WindowId window, bool visible);
    void setTitle(WindowId window, const QString& title);

    // Every window that setForegroundWindow was asked to bring up, in order.
    QList<WindowId> foregroundRequests;
    int enumerations = 0;
    // Another process of the desktop holds the trigger watch.
    bool triggerWatchHeldElsewhere = false;

private:
    TopLevelWindow* find(WindowId window);

    QList<TopLevelWindow> m_windows;
    WindowId m_nextId = 1000;
    WindowId m_foreground = 0;
};

} // namespace quillet::platform
