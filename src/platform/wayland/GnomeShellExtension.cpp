/*
 * Talks to the program's GNOME Shell extension over D-Bus. A service watcher tracks the
 * extension's bus name: when the extension appears or leaves, the cached layout group is dropped
 * and windowsChanged() is emitted, with started() added on arrival. The extension's own signals
 * reach the changed(), activated() and layoutChanged() slots. Method calls go through call(),
 * which blocks and logs errors, and each query turns a failed reply into nullopt, false or 0. The
 * static enable() and disable() ask GNOME Shell itself to switch the extension on or off.
 */
#include "platform/wayland/GnomeShellExtension.h"

#include "platform/wayland/WaylandLog.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace quillet::platform::wayland {

namespace {

const QString kService = QStringLiteral("com.velmora.Quillet.Shell");
const QString kPath = QStringLiteral("/com/velmora/Quillet/Shell");
const QString kInterface = QStringLiteral("com.velmora.Quillet.Shell");

} // namespace

GnomeShellExtension::GnomeShellExtension(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)),
      m_watcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange) {
    // The windows it listed are gone with it, and there when it comes.
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // The cache is cleared so that the next layoutGroup() asks the new owner.
        m_layoutGroup.reset();
        emit windowsChanged();
        emit started();
    });
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // The windows the extension listed are gone with it, so listeners are told to look again.
        m_layoutGroup.reset();
        emit windowsChanged();
    });
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("WindowsChanged"), this,
                  SLOT(changed()));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("AcceleratorActivated"), this,
                  SLOT(activated(uint)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("LayoutChanged"), this,
                  SLOT(layoutChanged()));
}

bool GnomeShellExtension::available() const {
    const QDBusConnectionInterface* bus = m_bus.interface();
    // This is false as well when the connection has no bus daemon interface.
    return bus && bus->isServiceRegistered(kService).value();
}

QString GnomeShellExtension::missingMessage(bool hotKeysElsewhere) {
    // %1 is the extension's UUID, and %2 ends the sentence according to whether hot keys are
    // handled elsewhere.
    return QStringLiteral(
               "Quillet's GNOME Shell extension (%1) is not running. Without it Quillet "
               "cannot see the windows (window triggers, window searches and <<FOCUS: do "
               "not work)%2")
        .arg(QLatin1String(Uuid), hotKeysElsewhere
                                      ? QStringLiteral("; typing and hot keys work.")
                                      : QStringLiteral(" and cannot use hot keys; typing works."));
}

namespace {

// The shell's own method for extensions, method one of EnableExtension, DisableExtension.
QString changeExtension(const QDBusConnection& bus, const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"), method);
    message << QLatin1String(GnomeShellExtension::Uuid);
    const QDBusMessage reply = bus.call(message);
    // An empty string means success. A D-Bus error and a false or missing answer give different
    // messages.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return QStringLiteral("GNOME Shell does not answer: %1").arg(reply.errorMessage());
    if (reply.arguments().isEmpty() || !reply.arguments().first().toBool())
        return QStringLiteral("GNOME Shell does not know the extension.");
    return {};
}

} // namespace

QString GnomeShellExtension::enable(const QDBusConnection& bus) {
    return changeExtension(bus, QStringLiteral("EnableExtension"));
}

QString GnomeShellExtension::disable(const QDBusConnection& bus) {
    return changeExtension(bus, QStringLiteral("DisableExtension"));
}

QDBusMessage GnomeShellExtension::call(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(message);
    // Errors are only logged at debug level, and the reply is returned either way, so each caller
    // checks it.
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCDebug(lcWayland, "the GNOME Shell extension does not answer %s: %s", qPrintable(method),
                qPrintable(reply.errorMessage()));
    return reply;
}

std::optional<QList<GnomeShellExtension::Window>> GnomeShellExtension::windows() {
    const QDBusMessage reply = call(QStringLiteral("Windows"));
    // nullopt tells a failed call apart from an empty window list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QList<Window> windows;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Window window;
        quint64 id = 0;
        list.beginStructure();
        // Each entry is a structure of an unsigned 64-bit id, the title, the app id, visible and
        // focused. The id is read into a quint64 and then stored in window.id.
        list >> id >> window.title >> window.appId >> window.visible >> window.focused;
        list.endStructure();
        window.id = id;
        windows.append(window);
    }
    list.endArray();
    return windows;
}

std::optional<std::uint32_t> GnomeShellExtension::number(const QString& method) {
    const QDBusMessage reply = call(method);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // A first argument that is not a number gives 0.
    return reply.arguments().first().toUInt();
}

std::optional<std::uint32_t> GnomeShellExtension::modifiers() {
    return number(QStringLiteral("Modifiers"));
}

std::optional<std::uint32_t> GnomeShellExtension::layoutGroup() {
    // The value is cached until the extension's owner changes. A failed query caches nothing, so
    // it is asked again on the next call.
    if (!m_layoutGroup)
        m_layoutGroup = number(QStringLiteral("LayoutGroup"));
    return m_layoutGroup;
}

bool GnomeShellExtension::activate(std::uint64_t id) {
    const QDBusMessage reply =
        call(QStringLiteral("Activate"), {QVariant::fromValue(static_cast<quint64>(id))});
    // This is true only when the extension answers with true.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toBool();
}

std::uint32_t GnomeShellExtension::grab(const QString& accelerator) {
    const QDBusMessage reply = call(QStringLiteral("GrabAccelerator"), {accelerator});
    // 0 stands for a refused or failed grab, and GnomePlayer::watchEscape() keeps only nonzero
    // actions.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().first().toUInt()
               : 0;
}

void GnomeShellExtension::ungrab(std::uint32_t action) {
    // The action goes as a 32-bit unsigned int, and the reply is not checked beyond the logging in
    // call().
    call(QStringLiteral("UngrabAccelerator"), {QVariant::fromValue(static_cast<uint>(action))});
}

} // namespace quillet::platform::wayland
