/*
 * Builds the services of a KDE Plasma Wayland session from one compositor connection. Before Qt
 * starts, reachable checks the globals the compositor offers and missingProtocols turns any gaps
 * into a message for the user. open then connects and constructs the desktop; a RuntimeError
 * thrown while the members are built is turned into the error text. platform() hands out
 * references to the members, so the desktop must outlive the Platform it returns.
 */
#include "platform/wayland/KdeDesktop.h"

#include "kde-fake-input-client-protocol.h"
#include "kde-plasma-window-management-client-protocol.h"
#include "platform/RuntimeError.h"
#include "platform/wayland/KdeHotKeys.h"
#include "platform/wayland/UnavailableHotKeys.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <wayland-client.h>

namespace quillet::platform {

namespace {

// Globals only KWin offers, to every client: the session is KWin's.
bool isKwin(const QStringList& offered) {
    // Either global is enough to tell KWin apart from other compositors, so a missing-protocol
    // message can say whether the cause is a desktop entry or the wrong compositor.
    return offered.contains(QLatin1String("org_kde_kwin_server_decoration_manager")) ||
           offered.contains(QLatin1String("org_kde_plasma_shell"));
}

// The path KWin compares with the Exec of the desktop entries: this program's executable.
QString executablePath() {
    // Resolves /proc/self/exe to the real path of the running binary; canonicalFilePath gives an
    // empty string when the path cannot be resolved.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

// Keeps two parallel lists, one holding the missing global names and the other what each loss
// costs the user. For example, when only org_kde_kwin_fake_input is absent and KWin is running,
// the message reads "KWin does not offer org_kde_kwin_fake_input to Quillet: macros cannot type.
// …" and ends with this program's path.
QString KdeDesktop::missingProtocols(const QStringList& offered) {
    QStringList protocols;
    QStringList lost;
    if (!offered.contains(QLatin1String(wl_seat_interface.name))) {
        protocols.append(QString::fromLatin1(wl_seat_interface.name));
        lost.append(QStringLiteral("no keyboard layout is known"));
    }
    if (!offered.contains(QLatin1String(org_kde_kwin_fake_input_interface.name))) {
        protocols.append(QString::fromLatin1(org_kde_kwin_fake_input_interface.name));
        lost.append(QStringLiteral("macros cannot type"));
    }
    if (!offered.contains(QLatin1String(org_kde_plasma_window_management_interface.name))) {
        protocols.append(QString::fromLatin1(org_kde_plasma_window_management_interface.name));
        lost.append(QStringLiteral("window triggers, <<LOOKFOR:>> and <<FOCUS:>> cannot see "
                                   "its windows"));
    }
    if (protocols.isEmpty())
        return {};
    // On a compositor that is not KWin, the list of missing globals is left out, because no
    // desktop entry could change it.
    if (!isKwin(offered))
        return QStringLiteral("this Wayland compositor is not KDE Plasma's (KWin).");
    return QStringLiteral(
               "KWin does not offer %1 to Quillet: %2. KWin offers them only to programs whose "
               "installed desktop entry lists them in X-KDE-Wayland-Interfaces and names the "
               "program's full path in Exec. Install Quillet (its quillet.desktop carries the "
               "line) and start it again, or log in again should KWin still refuse; this "
               "quillet (%3) is not the one an entry names.")
        .arg(protocols.join(QStringLiteral(", ")), lost.join(QStringLiteral("; ")),
             executablePath());
}

// When the compositor cannot be asked, why keeps the reason set by offeredInterfaces. Otherwise
// why is overwritten with the missing-protocol text, which is empty when nothing is missing.
bool KdeDesktop::reachable(QString* why) {
    const std::optional<QStringList> offered = WaylandConnection::offeredInterfaces(why);
    if (!offered)
        return false;
    QString missing = missingProtocols(*offered);
    if (why)
        *why = missing;
    return missing.isEmpty();
}

std::unique_ptr<KdeDesktop> KdeDesktop::open(QString* error) {
    auto connection = WaylandConnection::connect(error);
    if (!connection)
        return nullptr;
    try {
        // The members' constructors may throw RuntimeError; KdeKeyboard does so when KWin refuses
        // typing or sends no keymap.
        return std::make_unique<KdeDesktop>(std::move(connection));
    } catch (const RuntimeError& failure) {
        if (error)
            *error = failure.text();
        return nullptr;
    }
}

// Members are built in their declared order, which puts the connection before the window system
// and the keyboard, and the keyboard before the journal that takes it.
KdeDesktop::KdeDesktop(std::unique_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection)), m_windows(*m_connection), m_keyboard(*m_connection),
      m_hotKeys(KdeHotKeys::open()), m_journal(*m_connection, m_keyboard) {
    // The fallback ensures that hotKeys() and platform() never dereference a null pointer when the
    // session bus has no global shortcut service.
    if (!m_hotKeys)
        m_hotKeys = std::make_unique<UnavailableHotKeys>();
}

KdeDesktop::~KdeDesktop() = default;

Platform KdeDesktop::platform(Dialogs& dialogs) {
    return {m_keyboard, *m_hotKeys, m_windows, m_shell, m_journal, dialogs, false, false};
}

} // namespace quillet::platform
