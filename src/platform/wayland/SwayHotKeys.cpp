/*
 * Registers system-wide hot keys as sway bindsym bindings and turns sway's binding events back
 * into pressed(id). Ids come from acquireId(). registerHotKey turns modifiers and a virtual key
 * into a sway combination and rejects one already held here. It then takes a per-combination lock
 * file so another process of ours cannot hold the same keys, and binds them unless the
 * configuration does. m_registrations keeps each registration with its lock descriptor and bound
 * state; after a configuration reload, bindAgain() binds them all again.
 */
#include "platform/wayland/SwayHotKeys.h"

#include "platform/wayland/SwayBindings.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/WaylandLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMetaObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillet::platform {

using wayland::SwayIpc;

std::unique_ptr<SwayHotKeys> SwayHotKeys::open(const QString& path) {
    auto commands = SwayIpc::connectTo(path);
    auto events = SwayIpc::connectTo(path);
    if (!commands || !events)
        return nullptr;
    return std::make_unique<SwayHotKeys>(std::move(commands), std::move(events), path);
}

SwayHotKeys::SwayHotKeys(std::unique_ptr<SwayIpc> commands, std::unique_ptr<SwayIpc> events,
                         const QString& path, QObject* parent)
    : HotKeys(parent), m_commands(std::move(commands)), m_events(std::move(events)) {
    // The claims of one sway session: its socket's name carries sway's process id.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    // For a socket path "/run/x/s.sock" the prefix is "<runtime>/quillet-hotkey-s.sock-", so
    // claims under different sockets never collide.
    m_claimPrefix =
        runtime + QStringLiteral("/quillet-hotkey-") + QFileInfo(path).fileName() + u'-';
    // The process id tells processes apart, the address objects of one process.
    m_markerPrefix = QStringLiteral("quillet-%1-%2-")
                         .arg(QCoreApplication::applicationPid())
                         .arg(reinterpret_cast<quintptr>(this), 0, 16);
    connect(m_events.get(), &SwayIpc::received, this, &SwayHotKeys::handleEvent);
    // sway reports a configuration reload as a workspace event whose change is "reload", so that
    // event type is subscribed as well.
    if (!m_events->subscribe({QStringLiteral("binding"), QStringLiteral("workspace")}))
        qCDebug(wayland::lcWayland, "sway does not report key bindings: no hot key will fire");
}

// Each registration's binding is removed and its claim closed.
SwayHotKeys::~SwayHotKeys() {
    for (auto& [id, registration] : m_registrations)
        release(registration);
}

// Ids count up from 1 and are not handed out twice by one object.
int SwayHotKeys::acquireId() {
    const int id = m_nextId++;
    m_liveIds.insert(id);
    return id;
}

// erase returns 0 for an id never acquired or already released, so a repeated release does
// nothing.
void SwayHotKeys::releaseId(int id) {
    if (m_liveIds.erase(id) != 0)
        unregisterHotKey(id);
}

// Compares the text swayCombination produced, so the same modifiers and key give the same text.
bool SwayHotKeys::heldHere(const QString& combination) const {
    for (const auto& [id, registration] : m_registrations)
        if (registration.combination == combination)
            return true;
    return false;
}

// The file name is the prefix plus the first 16 hex digits of the combination's SHA-1, which keeps
// the combination's own characters out of the path.
std::optional<int> SwayHotKeys::claim(const QString& combination) const {
    const QByteArray name =
        (m_claimPrefix + QString::fromLatin1(QCryptographicHash::hash(combination.toUtf8(),
                                                                      QCryptographicHash::Sha1)
                                                 .toHex()
                                                 .left(16)))
            .toLocal8Bit();
    // O_CREAT leaves an existing file in place; only its lock matters, never its content.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // The hot key still works; only another process of ours could take it as well.
        qCDebug(wayland::lcWayland, "claim %s cannot be made: %s", name.constData(),
                std::strerror(errno));
        // -1 holds nothing: registration goes on, and release() skips closing it.
        return -1;
    }
    // LOCK_NB makes a lock held through another open file fail at once instead of waiting; the
    // lock lasts while fd stays open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

// Each call asks sway for the configuration again, so after a reload the new configuration
// decides.
bool SwayHotKeys::bind(int id, Registration& registration) {
    // Not bound now whatever it was before: a reload drops every run-time binding, and one
    // the configuration makes is not to be removed as if it were ours.
    registration.bound = false;
    const auto config = m_commands->request(SwayIpc::GetConfig, {});
    if (!config)
        return false;
    if (wayland::configBinds(config->object().value(QLatin1String("config")).toString(),
                             registration.combination, wayland::includedFiles)) {
        qCDebug(wayland::lcWayland, "%s is bound by the configuration",
                qPrintable(registration.combination));
        return false;
    }
    // The command carries this object's marker and id, which the binding event later hands back.
    registration.bound = m_commands->runCommand(
        QStringLiteral("bindsym --no-repeat %1 %2")
            .arg(registration.combination, wayland::bindingCommand(m_markerPrefix, id)));
    return registration.bound;
}

void SwayHotKeys::unbind(Registration& registration) {
    if (registration.bound)
        m_commands->runCommand(
            QStringLiteral("unbindsym --no-repeat %1").arg(registration.combination));
    registration.bound = false;
}

// Closing the descriptor drops the lock, so another process may then claim the combination.
void SwayHotKeys::release(Registration& registration) {
    unbind(registration);
    if (registration.claimFd >= 0)
        ::close(registration.claimFd);
}

// The id must be live and not registered yet: one id holds at most one combination.
bool SwayHotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) {
    if (!m_liveIds.contains(id) || m_registrations.contains(id))
        return false;
    // An empty combination means sway has no name for the key symbol.
    Registration registration{wayland::swayCombination(modifiers, m_keymap.keysymOf(virtualKey))};
    if (registration.combination.isEmpty() || heldHere(registration.combination))
        return false;
    // The claim comes before the bindsym, so two processes of ours never bind the same keys, which
    // sway would replace without a word.
    const auto claimFd = claim(registration.combination);
    if (!claimFd) {
        qCDebug(wayland::lcWayland, "%s is held by another process",
                qPrintable(registration.combination));
        return false;
    }
    registration.claimFd = *claimFd;
    // A refused bind gives the claim back before returning.
    if (!bind(id, registration)) {
        release(registration);
        return false;
    }
    // Stored only after success, so a failed registration leaves no trace.
    m_registrations.emplace(id, registration);
    return true;
}

// An id without a registration is ignored.
void SwayHotKeys::unregisterHotKey(int id) {
    const auto found = m_registrations.find(id);
    if (found == m_registrations.end())
        return;
    release(found->second);
    m_registrations.erase(found);
}

void SwayHotKeys::handleEvent(std::uint32_t type, const QJsonObject& body) {
    // Any other workspace change is ignored.
    if (type == SwayIpc::WorkspaceEvent) {
        if (body.value(QLatin1String("change")).toString() == QLatin1String("reload"))
            bindAgain();
        return;
    }
    if (type != SwayIpc::BindingEvent)
        return;
    // nullopt for bindings of other objects or processes.
    const auto id = wayland::boundIdOfEvent(body, m_markerPrefix);
    if (!id)
        return;
    // Delivered after the event is handled: the receiver may run a macro that processes
    // events for a long time, and further presses must reach it.
    QMetaObject::invokeMethod(
        this,
        [this, id = *id] {
            // Checked when the queued call runs, so a press for an id unregistered in between is
            // dropped.
            if (m_registrations.contains(id))
                emit HotKeys::pressed(id);
        },
        Qt::QueuedConnection);
}

// Registrations that fail to bind stay registered, holding their claims, with bound false; the
// signal is emitted whether or not all of them bound.
void SwayHotKeys::bindAgain() {
    // The reload dropped every binding made at run time.
    for (auto& [id, registration] : m_registrations)
        if (!bind(id, registration))
            qCDebug(wayland::lcWayland, "%s is no longer ours after the reload",
                    qPrintable(registration.combination));
    emit configurationReloaded();
}

} // namespace quillet::platform
