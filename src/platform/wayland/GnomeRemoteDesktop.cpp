/*
 * Wraps one mutter remote-desktop session on the session bus. Events go out asynchronously through
 * notify(), which counts them and, after kBatch unanswered ones, blocks on a round trip before
 * sending more. Refusals and the session's Closed signal both lead to broke(), which records the
 * first failure and emits failed() once. After that, every notify() and sync() throws a
 * RuntimeError, and the destructor no longer calls Stop.
 */
#include "platform/wayland/GnomeRemoteDesktop.h"

#include "platform/RuntimeError.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>

namespace quillet::platform::wayland {

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
// Events sent before waiting for mutter to answer them all; far below the bus's limit.
constexpr int kBatch = 32;

QDBusMessage sessionCall(const QString& path, const QString& method) {
    return QDBusMessage::createMethodCall(kService, path, kSessionInterface, method);
}

// A call mutter answers from the loop that handles the events, after those before it.
// (The bus library answers a Ping from a thread of its own, before the events are handled.)
QDBusMessage roundTrip(const QString& path) {
    // The answer carries the session id, which sessionId() reads; sync() and mark() ignore the
    // value.
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << kSessionInterface << QStringLiteral("SessionId");
    return message;
}

} // namespace

// This is also false when the connection has no bus daemon interface.
bool GnomeRemoteDesktop::reachable(const QDBusConnection& bus) {
    const QDBusConnectionInterface* daemon = bus.interface();
    return daemon && daemon->isServiceRegistered(kService).value();
}

// When create() fails, it has already set error. When Start fails, the session is discarded, and
// because start() recorded the failure, its destructor skips Stop.
std::unique_ptr<GnomeRemoteDesktop> GnomeRemoteDesktop::open(QString* error) {
    auto desktop = create(QStringLiteral("typing"), error);
    QString why;
    if (desktop && !desktop->start(&why)) {
        if (error)
            *error = QStringLiteral("GNOME does not start the remote-desktop session for "
                                    "typing: %1")
                         .arg(why);
        return nullptr;
    }
    return desktop;
}

std::unique_ptr<GnomeRemoteDesktop> GnomeRemoteDesktop::create(const QString& purpose,
                                                               QString* error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusReply<QDBusObjectPath> session = bus.call(
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                       kService, QStringLiteral("CreateSession")));
    if (!session.isValid()) {
        if (error)
            *error = QStringLiteral("GNOME refuses a remote-desktop session for %1: %2")
                         .arg(purpose, session.error().message());
        return nullptr;
    }
    return std::unique_ptr<GnomeRemoteDesktop>(new GnomeRemoteDesktop(bus, session.value().path()));
}

bool GnomeRemoteDesktop::start(QString* error) {
    const QDBusMessage started = m_bus.call(sessionCall(m_path, QStringLiteral("Start")));
    // Any reply other than an error counts as started.
    if (started.type() != QDBusMessage::ErrorMessage)
        return true;
    // mutter has closed the session.
    m_failure = started.errorMessage();
    *error = started.errorMessage();
    return false;
}

QString GnomeRemoteDesktop::sessionId() const {
    const QDBusReply<QDBusVariant> id = m_bus.call(roundTrip(m_path));
    // The id is empty when the round trip fails.
    return id.isValid() ? id.value().variant().toString() : QString();
}

GnomeRemoteDesktop::GnomeRemoteDesktop(QDBusConnection bus, QString path)
    : m_bus(std::move(bus)), m_path(std::move(path)) {
    // The Closed signal from mutter becomes a failure through closed().
    m_bus.connect(kService, m_path, kSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(closed()));
}

GnomeRemoteDesktop::~GnomeRemoteDesktop() {
    // Stop is skipped once the session is known to be broken, whether closed, refused or never
    // started.
    if (m_failure.isEmpty())
        m_bus.call(sessionCall(m_path, QStringLiteral("Stop")));
}

void GnomeRemoteDesktop::refused(const QDBusError& error) {
    broke(error.message());
}

void GnomeRemoteDesktop::closed() {
    broke(QStringLiteral("GNOME ended the session"));
}

void GnomeRemoteDesktop::broke(const QString& why) {
    // Only the first failure is kept and signalled; later ones are dropped.
    if (!m_failure.isEmpty())
        return;
    m_failure = why;
    emit failed(why);
}

void GnomeRemoteDesktop::throwIfBroken() {
    if (!m_failure.isEmpty())
        throw RuntimeError(QStringLiteral("GNOME does not take the keys typed: %1").arg(m_failure));
}

void GnomeRemoteDesktop::keycode(unsigned evdev, bool down) {
    notify(QStringLiteral("NotifyKeyboardKeycode"), {static_cast<std::uint32_t>(evdev), down});
}

void GnomeRemoteDesktop::notify(const QString& method, const QList<QVariant>& arguments) {
    // A full batch first waits for mutter, which throws if a failure has been recorded by then.
    // The failure check comes before counting, so a throw sends nothing.
    if (m_unanswered >= kBatch)
        sync();
    throwIfBroken();
    ++m_unanswered;
    QDBusMessage message = sessionCall(m_path, method);
    message.setArguments(arguments);
    // The answer comes back in the event loop. accepted() ignores it and refused() records the
    // failure, so a refusal surfaces only from a later call.
    m_bus.callWithCallback(message, this, SLOT(accepted()), SLOT(refused(QDBusError)));
}

void GnomeRemoteDesktop::sync() {
    // Blocks until mutter answers the round trip, which comes after the earlier events.
    m_unanswered = 0;
    m_bus.call(roundTrip(m_path));
    throwIfBroken();
}

void GnomeRemoteDesktop::mark(QObject* context, std::function<void()> seen) {
    // A mark is also a barrier, so the batch count starts over.
    m_unanswered = 0;
    // Because the watcher is parented to context, it and its callback go away if context is
    // destroyed first. Otherwise the lambda frees the watcher after running seen.
    auto* answer = new QDBusPendingCallWatcher(m_bus.asyncCall(roundTrip(m_path)), context);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, context,
                     [answer, seen = std::move(seen)] {
                         answer->deleteLater();
                         seen();
                     });
}

} // namespace quillet::platform::wayland
