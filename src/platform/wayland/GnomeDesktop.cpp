/*
 * Sets up the GNOME Wayland services. It probes for a session, then builds the keyboard, windows
 * and journal on the GNOME Shell extension. On the first platform() call it may offer to enable
 * the extension, then chooses hot keys from the extension or the shortcuts portal. The hot keys
 * are kept for later calls, and the returned Platform neither places windows nor records input.
 */
#include "platform/wayland/GnomeDesktop.h"

#include "platform/Dialogs.h"
#include "platform/wayland/GnomeRemoteDesktop.h"
#include "platform/wayland/PortalHotKeys.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>

namespace quillet::platform {

namespace {

// How long the shell may take to start the extension once enabled.
constexpr int kExtensionStartMs = 5000;

} // namespace

// An absent portal version counts as 0: (false, 1) gives Portal, while (false, none) and (true, 2)
// give ShellExtension.
GnomeHotKeyRoute gnomeHotKeyRoute(bool extensionRuns,
                                  std::optional<unsigned> shortcutPortalVersion) {
    // Version 1 has all that is needed: sessions, binding and the Activated signal.
    return !extensionRuns && shortcutPortalVersion.value_or(0) >= 1
               ? GnomeHotKeyRoute::Portal
               : GnomeHotKeyRoute::ShellExtension;
}

bool GnomeDesktop::reachable(QString* why) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        if (why)
            *why = QStringLiteral("no Wayland session (WAYLAND_DISPLAY is empty).");
        return false;
    }
    // Qt has not started: a connection of its own, let go at once.
    const QString name = QStringLiteral("quillet-gnome-probe");
    bool found = false;
    {
        // The connection lives in its own scope, so it is gone before disconnectFromBus releases
        // the name.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        found = wayland::GnomeRemoteDesktop::reachable(bus);
    }
    QDBusConnection::disconnectFromBus(name);
    if (!found && why)
        *why = QStringLiteral("no GNOME session: mutter's remote-desktop service "
                              "(org.gnome.Mutter.RemoteDesktop) is not on the session bus.");
    return found;
}

std::unique_ptr<GnomeDesktop> GnomeDesktop::open(QString* error) {
    auto keyboard = GnomeKeyboard::open(error);
    if (!keyboard)
        return nullptr;
    return std::make_unique<GnomeDesktop>(std::move(keyboard));
}

GnomeDesktop::GnomeDesktop(std::unique_ptr<GnomeKeyboard> keyboard)
    : m_keyboard(std::move(keyboard)), m_extension(QDBusConnection::sessionBus()),
      m_windows(m_extension), m_journal(m_keyboard->session(), m_extension) {
    // Both callbacks capture this and read the modifiers and the layout group from the extension.
    m_keyboard->watchSeatModifiers([this] { return m_extension.modifiers(); });
    m_keyboard->watchLayoutGroup([this] { return m_extension.layoutGroup(); });
}

Platform GnomeDesktop::platform(Dialogs& dialogs) {
    // The offer is made at most once per object, and only when the extension is not running; while
    // it runs, the portal is never asked for its version.
    if (!m_offered) {
        m_offered = true;
        if (!m_extension.available()) {
            // Asked only here: the question starts the portal, which may be slow to answer.
            m_shortcutPortalVersion = PortalHotKeys::portalVersion(QDBusConnection::sessionBus());
            offerExtension(dialogs);
        }
    }
    if (!m_hotKeys) {
        // Decided after the offer, so an extension enabled just now takes the hot keys; later
        // calls reuse the same object even if things change.
        if (gnomeHotKeyRoute(m_extension.available(), m_shortcutPortalVersion) ==
            GnomeHotKeyRoute::Portal)
            m_hotKeys = std::make_unique<PortalHotKeys>(QDBusConnection::sessionBus());
        else
            m_hotKeys = std::make_unique<GnomeHotKeys>(m_extension);
    }
    return {*m_keyboard, *m_hotKeys, m_windows, m_shell, m_journal, dialogs, false, false};
}

QString GnomeDesktop::enableQuestion(bool hotKeysThroughPortal) {
    return wayland::GnomeShellExtension::missingMessage(hotKeysThroughPortal) +
           QStringLiteral("\n\nEnable the extension now?");
}

QString GnomeDesktop::notEnabledMessage(const QString& why) {
    return QStringLiteral("The extension could not be enabled: %1\n\nIf it was installed "
                          "after you logged in, GNOME Shell finds it once you log out and in "
                          "again; then start Quillet again, or enable it in the Extensions "
                          "application or with: gnome-extensions enable %2")
        .arg(why, QLatin1String(wayland::GnomeShellExtension::Uuid));
}

bool GnomeDesktop::offerExtension(Dialogs& dialogs) {
    // The question says whether hot keys would go through the portal without the extension; a No
    // returns false with no message.
    if (!dialogs.askYesNo(enableQuestion(gnomeHotKeyRoute(false, m_shortcutPortalVersion) ==
                                         GnomeHotKeyRoute::Portal)))
        return false;
    QString why = wayland::GnomeShellExtension::enable();
    // An empty reason from enable() means it was enabled; then wait up to kExtensionStartMs for
    // started, skipping the wait when the extension is already up.
    if (why.isEmpty()) {
        QEventLoop loop;
        QObject::connect(&m_extension, &wayland::GnomeShellExtension::started, &loop,
                         &QEventLoop::quit);
        QTimer::singleShot(kExtensionStartMs, &loop, &QEventLoop::quit);
        if (!m_extension.available())
            loop.exec();
        // Checked again, since the loop also ends on the timer.
        if (m_extension.available())
            return true;
        why = QStringLiteral("GNOME Shell did not start it.");
    }
    dialogs.showError(notEnabledMessage(why));
    return false;
}

} // namespace quillet::platform
