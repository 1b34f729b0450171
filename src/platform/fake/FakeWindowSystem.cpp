/*
 * Keeps windows in opening order and a foreground id; tests change them with openWindow,
 * closeWindow, setVisible and setTitle, while the logic reads them through WindowSystem.
 */
#include "platform/fake/FakeWindowSystem.h"

namespace quillet::platform {

QList<TopLevelWindow> FakeWindowSystem::topLevelWindows() {
    // Each call is counted in enumerations.
    ++enumerations;
    return m_windows;
}

WindowId FakeWindowSystem::findWindowByTitle(const QString& title) {
    for (const auto& window : m_windows)
        if (window.title == title)
            return window.id;
    return 0;
}

bool FakeWindowSystem::isWindowVisible(WindowId window) {
    const auto* found = find(window);
    return found && found->visible;
}

WindowId FakeWindowSystem::foregroundWindow() {
    return m_foreground;
}

void FakeWindowSystem::setForegroundWindow(WindowId window) {
    // Every request is logged, 0 and unknown ids too, but only a listed window becomes the
    // foreground.
    foregroundRequests.append(window);
    if (find(window))
        m_foreground = window;
}

WindowId FakeWindowSystem::openWindow(const QString& title, bool visible) {
    // Ids start at 1000 and are never reused; a visible new window takes the foreground.
    const WindowId id = m_nextId++;
    m_windows.append({id, title, visible});
    if (visible)
        m_foreground = id;
    return id;
}

void FakeWindowSystem::closeWindow(WindowId window) {
    m_windows.removeIf([window](const TopLevelWindow& w) { return w.id == window; });
    // Closing the foreground window leaves no window in the foreground.
    if (m_foreground == window)
        m_foreground = 0;
}

void FakeWindowSystem::setVisible(WindowId window, bool visible) {
    if (auto* found = find(window))
        found->visible = visible;
}

void FakeWindowSystem::setTitle(WindowId window, const QString& title) {
    if (auto* found = find(window))
        found->title = title;
}

TopLevelWindow* FakeWindowSystem::find(WindowId window) {
    for (auto& w : m_windows)
        if (w.id == window)
            return &w;
    return nullptr;
}

} // namespace quillet::platform
