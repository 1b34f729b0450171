/*
 * Keeps a cached copy of the window list that the GNOME Shell extension reports and answers every
 * WindowSystem query by searching that copy. A windowsChanged signal from the extension only marks
 * the copy stale, and the next query refetches it over the bus, so a session where nothing changes
 * costs no bus calls. Activation asks the extension to raise a window, then runs nested event
 * loops until the refreshed list shows it focused or a deadline passes.
 */
#include "platform/wayland/GnomeWindowSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace quillet::platform {

GnomeWindowSystem::GnomeWindowSystem(wayland::GnomeShellExtension& extension)
    : m_extension(extension) {
    // The extension is the connection's context object, so the lambda stays connected for as long
    // as the extension exists; it only sets a flag, and the work happens in the next windows()
    // call.
    QObject::connect(&m_extension, &wayland::GnomeShellExtension::windowsChanged, &m_extension,
                     [this] { m_stale = true; });
}

// Delivers the events already posted to the extension object, such as a queued change report, so
// that m_stale is up to date before it is read.
const QList<wayland::GnomeShellExtension::Window>& GnomeWindowSystem::windows() {
    // A change reported while the event loop has not run yet counts too.
    QCoreApplication::sendPostedEvents(&m_extension);
    if (m_stale) {
        const auto listed = m_extension.windows();
        // A failed call leaves an empty list, so every search then finds nothing: find gives
        // nullptr, and the id lookups give 0.
        m_windows = listed.value_or(QList<wayland::GnomeShellExtension::Window>{});
        m_stale = !listed; // asked again while the extension does not answer
    }
    return m_windows;
}

// The pointer points into m_windows and is only valid until the next refetch replaces the list.
const wayland::GnomeShellExtension::Window* GnomeWindowSystem::find(WindowId window) {
    for (const auto& candidate : windows())
        if (candidate.id == window)
            return &candidate;
    return nullptr;
}

QList<TopLevelWindow> GnomeWindowSystem::topLevelWindows() {
    QList<TopLevelWindow> list;
    for (const auto& window : windows())
        list.append({window.id, window.title, window.visible});
    return list;
}

WindowId GnomeWindowSystem::findWindowByTitle(const QString& title) {
    for (const auto& window : windows())
        if (window.title == title)
            return window.id;
    return 0;
}

bool GnomeWindowSystem::isWindowVisible(WindowId window) {
    const auto* found = find(window);
    return found && found->visible;
}

WindowId GnomeWindowSystem::foregroundWindow() {
    for (const auto& window : windows())
        if (window.focused)
            return window.id;
    return 0;
}

void GnomeWindowSystem::setForegroundWindow(WindowId window) {
    // Id 0 is the "no window" answer of the lookups here, so it is never sent to the shell; if the
    // shell refuses, nothing waits.
    if (window == 0 || !m_extension.activate(window))
        return;
    m_stale = true;
    // The shell says when the focus has moved.
    const QDeadlineTimer deadline(ActivationWaitMs);
    // Each pass refetches the list and then runs a local event loop until the next change report
    // or the deadline. A report that does not yet show the window focused starts another pass, and
    // once the deadline has passed the loop is not entered.
    while (foregroundWindow() != window && !deadline.hasExpired()) {
        QEventLoop loop;
        QObject::connect(&m_extension, &wayland::GnomeShellExtension::windowsChanged, &loop,
                         &QEventLoop::quit);
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Only delegates to the TriggerWatchLock member.
bool GnomeWindowSystem::claimTriggerWatch() {
    return m_watch.claim();
}

} // namespace quillet::platform
