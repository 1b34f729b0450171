// A desktop's side of the portal's global shortcuts, for tests: the back end the real
// desktop portal (xdg-desktop-portal) hands the GlobalShortcuts calls to, as a desktop's
// own back end would take them. It keeps what the sessions bound and lets a test press a
// bound trigger, hold a trigger for "another program", have the user decline, take their
// time to answer or clear a trigger, and end every session, over a control interface of
// its own (ShortcutPortalRig drives it).
//
// Like a real desktop it binds a session's shortcuts once: a second BindShortcuts on a
// session fails.

#include "platform/wayland/PortalShortcut.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>

#include <map>
#include <memory>
#include <utility>

using quillet::platform::wayland::PortalShortcut;
using quillet::platform::wayland::PortalShortcuts;

namespace {

const QString kName = QStringLiteral("org.freedesktop.impl.portal.desktop.quillettest");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");
const QString kSessionInterface = QStringLiteral("org.freedesktop.impl.portal.Session");
constexpr uint kSuccess = 0;
constexpr uint kCancelled = 1;
constexpr uint kFailed = 2;

struct Session {
    bool bound = false;
    std::map<QString, QString> triggers; // shortcut id -> trigger, empty when it has none
};

class Desktop;

// org.freedesktop.impl.portal.Session of one session: the portal closes it here.
class SessionObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Session")
public:
    SessionObject(Desktop& desktop, QString path) : m_desktop(desktop), m_path(std::move(path)) {}

public slots:
    void Close();

private:
    Desktop& m_desktop;
    QString m_path;
};

class Desktop {
public:
    explicit Desktop(QDBusConnection bus) : m_bus(std::move(bus)) {}

    uint createSession(const QString& path) {
        auto object = std::make_unique<SessionObject>(*this, path);
        if (!m_bus.registerObject(path, object.get(), QDBusConnection::ExportAllSlots))
            return kFailed;
        m_sessions[path] = Session{};
        m_objects[path] = std::move(object);
        return kSuccess;
    }

    uint bind(const QString& path, const PortalShortcuts& shortcuts, QVariantMap& results) {
        const auto session = m_sessions.find(path);
        if (session == m_sessions.end() || session->second.bound)
            return kFailed;
        session->second.bound = true;
        ++m_binds;
        if (std::exchange(m_declineNext, false))
            return kCancelled;
        for (const PortalShortcut& shortcut : shortcuts) {
            const QString trigger =
                shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
            session->second.triggers[shortcut.id] =
                m_heldElsewhere.contains(trigger) || isHeld(trigger) ? QString() : trigger;
        }
        results[QStringLiteral("shortcuts")] = QVariant::fromValue(describe(session->second));
        return kSuccess;
    }

    void close(const QString& path) {
        m_sessions.erase(path);
        m_bus.unregisterObject(path);
        // Its Close may be what runs now.
        if (const auto object = m_objects.find(path); object != m_objects.end()) {
            object->second.release()->deleteLater();
            m_objects.erase(object);
        }
    }

    QStringList held() const {
        QStringList triggers;
        for (const auto& [path, session] : m_sessions)
            for (const auto& [id, trigger] : session.triggers)
                if (!trigger.isEmpty())
                    triggers << trigger;
        triggers.sort();
        return triggers;
    }

    bool press(const QString& trigger) {
        for (const auto& [path, session] : m_sessions)
            for (const auto& [id, held] : session.triggers)
                if (held == trigger) {
                    const auto now = static_cast<qulonglong>(QDateTime::currentMSecsSinceEpoch());
                    emitSignal(
                        QStringLiteral("Activated"),
                        {QVariant::fromValue(QDBusObjectPath(path)), id, now, QVariantMap()});
                    emitSignal(
                        QStringLiteral("Deactivated"),
                        {QVariant::fromValue(QDBusObjectPath(path)), id, now, QVariantMap()});
                    return true;
                }
        return false;
    }

    // The user clears a trigger in the desktop's settings.
    void clear(const QString& trigger) {
        for (auto& [path, session] : m_sessions)
            for (auto& [id, held] : session.triggers)
                if (held == trigger) {
                    held.clear();
                    emitSignal(QStringLiteral("ShortcutsChanged"),
                               {QVariant::fromValue(QDBusObjectPath(path)),
                                QVariant::fromValue(describe(session))});
                }
    }

    // The desktop ends every session, as when it restarts its shortcut service.
    void endSessions() {
        while (!m_sessions.empty()) {
            const QString path = m_sessions.begin()->first;
            m_bus.send(
                QDBusMessage::createSignal(path, kSessionInterface, QStringLiteral("Closed")));
            close(path);
        }
    }

    void holdElsewhere(const QString& trigger) { m_heldElsewhere << trigger; }
    void declineNext() { m_declineNext = true; }

    // The user takes their time: bindings are answered only once the test lets them.
    bool keepsAnswers() const { return m_keepAnswers; }
    void keepAnswers() { m_keepAnswers = true; }
    void keep(const QDBusMessage& reply) { m_keptAnswers << reply; }
    void releaseAnswers() {
        m_keepAnswers = false;
        for (const QDBusMessage& reply : std::exchange(m_keptAnswers, {}))
            m_bus.send(reply);
    }
    int binds() const { return m_binds; }

private:
    bool isHeld(const QString& trigger) const { return held().contains(trigger); }

    static PortalShortcuts describe(const Session& session) {
        PortalShortcuts shortcuts;
        for (const auto& [id, trigger] : session.triggers)
            shortcuts << PortalShortcut{id,
                                        {{QStringLiteral("description"), id},
                                         {QStringLiteral("trigger_description"), trigger}}};
        return shortcuts;
    }

    void emitSignal(const QString& name, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kShortcutsInterface, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    std::map<QString, Session> m_sessions;
    std::map<QString, std::unique_ptr<SessionObject>> m_objects;
    QStringList m_heldElsewhere;
    bool m_declineNext = false;
    bool m_keepAnswers = false;
    QList<QDBusMessage> m_keptAnswers;
    int m_binds = 0;
};

void SessionObject::Close() {
    m_desktop.close(m_path);
}

// org.freedesktop.impl.portal.GlobalShortcuts, as the portal calls it.
class ShortcutsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    ShortcutsAdaptor(QObject* parent, Desktop& desktop)
        : QDBusAbstractAdaptor(parent), m_desktop(desktop) {}
    uint version() const { return 1; }

public slots:
    uint CreateSession(const QDBusObjectPath&, const QDBusObjectPath& session, const QString&,
                       const QVariantMap&, QVariantMap& results) {
        results[QStringLiteral("session_handle")] = session.path();
        return m_desktop.createSession(session.path());
    }
    // The message comes after the inputs and before the outputs.
    uint BindShortcuts(const QDBusObjectPath&, const QDBusObjectPath& session,
                       const QList<quillet::platform::wayland::PortalShortcut>& shortcuts,
                       const QString&, const QVariantMap&, const QDBusMessage& message,
                       QVariantMap& results) {
        const uint response = m_desktop.bind(session.path(), shortcuts, results);
        if (m_desktop.keepsAnswers()) {
            message.setDelayedReply(true);
            m_desktop.keep(message.createReply({response, results}));
        }
        return response;
    }
    uint ListShortcuts(const QDBusObjectPath&, const QDBusObjectPath&, QVariantMap&) {
        return kFailed; // not asked for by Quillet
    }

private:
    Desktop& m_desktop;
};

// What a test does to the desktop.
class ControlAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velmora.Quillet.TestShortcutPortal")
public:
    ControlAdaptor(QObject* parent, Desktop& desktop)
        : QDBusAbstractAdaptor(parent), m_desktop(desktop) {}

public slots:
    QStringList Held() const { return m_desktop.held(); }
    bool Press(const QString& trigger) { return m_desktop.press(trigger); }
    void Clear(const QString& trigger) { m_desktop.clear(trigger); }
    void HoldElsewhere(const QString& trigger) { m_desktop.holdElsewhere(trigger); }
    void DeclineNext() { m_desktop.declineNext(); }
    void KeepAnswers() { m_desktop.keepAnswers(); }
    void ReleaseAnswers() { m_desktop.releaseAnswers(); }
    void EndSessions() { m_desktop.endSessions(); }
    int Binds() const { return m_desktop.binds(); }

private:
    Desktop& m_desktop;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quillet::platform::wayland::registerPortalShortcutTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Desktop desktop(bus);
    QObject root;
    new ShortcutsAdaptor(&root, desktop);
    new ControlAdaptor(&root, desktop);
    if (!bus.registerObject(kPath, &root) || !bus.registerService(kName)) {
        qCritical("the test shortcut portal could not take its name on the session bus");
        return 1;
    }
    return QCoreApplication::exec();
}

#include "ShortcutPortalBackend.moc"
