/*
 * Binds hot keys through the portal with an asynchronous state machine. registerHotKey and
 * unregisterHotKey edit m_registrations and restart a zero-interval timer. rebind then compares
 * the wanted triggers with m_bound, closes the old session and walks Step::Creating and
 * Step::Binding through request(), whose Response lands in responded(). finish() returns to Idle,
 * records what was bound, refuses still-wanted registrations the portal left out and replays a
 * rebind that came in meanwhile. The Activated, ShortcutsChanged and Closed signals only act when
 * they name m_session.
 */
#include "platform/wayland/PortalHotKeys.h"

#include "platform/wayland/PortalShortcut.h"
#include "platform/wayland/WaylandLog.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>

#include <utility>

namespace quillet::platform {

namespace wayland {

void registerPortalShortcutTypes() {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
}

// Modifiers are written in the fixed order CTRL, ALT, SHIFT, and other bits are dropped: Control
// and Shift with the symbol named k give "CTRL+SHIFT+k".
QString shortcutTrigger(std::uint32_t modifiers, std::uint32_t keysym) {
    const std::string name = keysymName(keysym);
    if (name.empty())
        return {};
    QString trigger;
    if (modifiers & ModControl)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & ModAlt)
        trigger += QStringLiteral("ALT+");
    if (modifiers & ModShift)
        trigger += QStringLiteral("SHIFT+");
    return trigger + QString::fromStdString(name);
}

} // namespace wayland

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kDescription = QStringLiteral("Runs the Quillet macro of this hot key");
// A portal that has not answered by then counts as absent: Quillet is starting.
constexpr int kVersionAnswerMs = 5000;

using wayland::PortalShortcut;
using wayland::PortalShortcuts;

// The portal names the request object of a call after the caller's unique name and the
// token it was given, so a caller can listen before it calls.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    // A unique name such as ":1.42" loses its colon and its dots become underscores, giving
    // ".../request/1_42/quillet3" for token quillet3.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// The shortcuts of a list that have a trigger. A shortcut can be bound without one (what
// another program holds may come back so, and the user can clear a trigger later); a
// shortcut whose trigger the list does not tell is taken at its word.
QStringList triggeredIds(const QVariant& shortcuts) {
    PortalShortcuts list;
    // The variant carries a QDBusArgument of type a(sa{sv}), decoded by the operator>> registered
    // in registerPortalShortcutTypes.
    shortcuts.value<QDBusArgument>() >> list;
    QStringList ids;
    for (const PortalShortcut& shortcut : list) {
        const QVariant trigger = shortcut.properties.value(QStringLiteral("trigger_description"));
        // A missing trigger_description keeps the id; a present but empty one drops it.
        if (!trigger.isValid() || !trigger.toString().isEmpty())
            ids << shortcut.id;
    }
    return ids;
}

} // namespace

std::optional<unsigned> PortalHotKeys::portalVersion(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({kInterface, QStringLiteral("version")});
    // Blocks up to kVersionAnswerMs; an error, a timeout or a value that does not convert to
    // unsigned gives nullopt.
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, kVersionAnswerMs);
    if (!reply.isValid())
        return std::nullopt;
    bool ok = false;
    const unsigned version = reply.value().variant().toUInt(&ok);
    return ok ? std::optional(version) : std::nullopt;
}

PortalHotKeys::PortalHotKeys(const QDBusConnection& bus, QObject* parent)
    : HotKeys(parent), m_bus(bus) {
    // Must precede any shortcut list this object sends or decodes.
    wayland::registerPortalShortcutTypes();
    // The registrations of one pass of the event loop (the bank rebinds every slot at
    // once) are bound together.
    m_rebind.setSingleShot(true);
    // Each registration restarts the timer, pushing the rebind to the end of the current pass, so
    // a burst of registrations yields one rebind.
    m_rebind.setInterval(0);
    connect(&m_rebind, &QTimer::timeout, this, &PortalHotKeys::rebind);
    // These listen on the portal's own path for every session; the slots pick out m_session.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(activated(QDBusMessage)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ShortcutsChanged"), this,
                  SLOT(shortcutsChanged(QDBusMessage)));
}

PortalHotKeys::~PortalHotKeys() {
    // Closing the session releases whatever the portal still holds for this object.
    closeSession();
}

bool PortalHotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) {
    // A virtual key with no named symbol gives an empty trigger and is refused at once, as is an
    // id already registered.
    const QString trigger = wayland::shortcutTrigger(modifiers, m_keymap.keysymOf(virtualKey));
    if (trigger.isEmpty() || m_registrations.contains(id))
        return false;
    // Shortcuts are named after their triggers and m_bound maps trigger to id, so a second id
    // asking for the same combination is refused.
    for (const auto& [held, heldTrigger] : m_registrations)
        if (heldTrigger == trigger)
            return false;
    // Accepted in good faith: the portal's answer may still refuse it later through refused(id).
    m_registrations[id] = trigger;
    m_rebind.start();
    return true;
}

void PortalHotKeys::unregisterHotKey(int id) {
    // Unregistering an unknown id removes nothing and schedules no rebind.
    if (m_registrations.erase(id) > 0)
        m_rebind.start();
}

// Inverts id to trigger; registerHotKey keeps triggers unique, so no id is lost.
PortalHotKeys::Triggers PortalHotKeys::wanted() const {
    Triggers triggers;
    for (const auto& [id, trigger] : m_registrations)
        triggers[trigger] = id;
    return triggers;
}

void PortalHotKeys::rebind() {
    // A request is in flight; finish() replays this rebind once it returns to Idle.
    if (m_step != Step::Idle) {
        m_changedMeanwhile = true;
        return;
    }
    const Triggers triggers = wanted();
    // With no session and nothing wanted, this falls through, closeSession does nothing, and the
    // empty check below returns.
    if (!m_session.isEmpty() && triggers == m_bound)
        return;
    // A session binds once, and what it holds would stand in the way of the new one.
    closeSession();
    if (triggers.empty())
        return;
    // A snapshot: registrations changed from here on are told apart in finish() by comparing
    // against it.
    m_asked = triggers;
    // Each request gets a fresh token and so its own request path: the third one uses quillet3.
    const QString token = QStringLiteral("quillet%1").arg(++m_token);
    m_step = Step::Creating;
    // The same token names the request and the session; a refused call ends with nothing bound,
    // refusing each asked trigger still registered.
    if (!request(QStringLiteral("CreateSession"),
                 {QVariantMap{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), token}}},
                 token))
        finish({});
}

// Calls a method that answers through a request object, listening to it first.
bool PortalHotKeys::request(const QString& method, const QVariantList& arguments,
                            const QString& token) {
    // Listening before the call means a Response sent right after the reply is not missed.
    m_request = requestPath(m_bus, token);
    listenTo(m_request, true);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    const QDBusReply<QDBusObjectPath> reply = m_bus.call(call);
    if (!reply.isValid()) {
        qCWarning(wayland::lcWayland, "the shortcut portal refused %s: %s", qPrintable(method),
                  qPrintable(reply.error().message()));
        listenTo(std::exchange(m_request, {}), false);
        return false;
    }
    // The reply names the request object actually used, so the listener moves to it.
    if (reply.value().path() != m_request) { // a portal older than the naming rule
        listenTo(m_request, false);
        m_request = reply.value().path();
        listenTo(m_request, true);
    }
    return true;
}

// Each disconnect must repeat the arguments of its connect to remove that match.
void PortalHotKeys::listenTo(const QString& request, bool on) {
    if (on)
        m_bus.connect(kService, request, kRequestInterface, QStringLiteral("Response"), this,
                      SLOT(responded(QDBusMessage)));
    else
        m_bus.disconnect(kService, request, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(responded(QDBusMessage)));
}

void PortalHotKeys::responded(const QDBusMessage& message) {
    // Answers of other or finished requests, and ones too short to read, are ignored.
    if (message.path() != m_request || message.arguments().size() < 2)
        return;
    // A request answers once; clearing m_request also makes any repeat fail the check above.
    listenTo(std::exchange(m_request, {}), false);
    const uint response = message.arguments().at(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(message.arguments().at(1));
    qCDebug(wayland::lcWayland, "shortcut portal answered %u: %s", response,
            qPrintable(results.keys().join(QLatin1Char(' '))));
    if (response != 0) { // 1: the user declined, 2: something else went wrong
        finish({});
        return;
    }
    // The session answer carries its handle and leads on to binding; the binding answer carries
    // the shortcuts that decide the outcome.
    if (m_step == Step::Creating) {
        bind(results.value(QStringLiteral("session_handle")).toString());
        return;
    }
    finish(triggeredIds(results.value(QStringLiteral("shortcuts"))));
}

void PortalHotKeys::bind(const QString& session) {
    // Set before BindShortcuts, so Closed and Activated for this session are accepted from now on.
    m_session = session;
    m_bus.connect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(sessionClosed(QDBusMessage)));
    PortalShortcuts shortcuts;
    // Each shortcut's id is its trigger and it prefers that same combination.
    for (const auto& [trigger, id] : m_asked)
        shortcuts << PortalShortcut{trigger,
                                    {{QStringLiteral("description"), kDescription},
                                     {QStringLiteral("preferred_trigger"), trigger}}};
    const QString token = QStringLiteral("quillet%1").arg(++m_token);
    m_step = Step::Binding;
    // The arguments are the session, the shortcuts, an empty parent window identifier and the
    // options holding the token.
    if (!request(QStringLiteral("BindShortcuts"),
                 {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
                  QString(), QVariantMap{{QStringLiteral("handle_token"), token}}},
                 token))
        finish({});
}

// The shortcuts are named after their triggers: what the portal bound is what it names.
void PortalHotKeys::finish(const QStringList& boundTriggers) {
    // m_bound is rebuilt wholly from this answer; an empty list leaves it empty.
    m_step = Step::Idle;
    m_bound.clear();
    for (const auto& [trigger, id] : m_asked) {
        const auto held = m_registrations.find(id);
        // A registration removed or given another trigger since the request is not refused for it.
        const bool stillWanted = held != m_registrations.end() && held->second == trigger;
        // A granted trigger is recorded even when no longer wanted; the rebind the change queued
        // then drops it.
        if (boundTriggers.contains(trigger)) {
            m_bound[trigger] = id;
        } else if (stillWanted) {
            qCDebug(wayland::lcWayland, "hot key %d %s not granted", id, qPrintable(trigger));
            m_registrations.erase(held);
            emit refused(id);
        }
    }
    m_asked.clear();
    // The deferred rebind now compares against the new m_bound and may open a fresh session.
    if (m_changedMeanwhile) {
        m_changedMeanwhile = false;
        rebind();
    }
}

void PortalHotKeys::activated(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // Activated carries the session handle and the shortcut id; presses of other sessions are
    // ignored.
    if (arguments.size() < 2 || qdbus_cast<QDBusObjectPath>(arguments.at(0)).path() != m_session)
        return;
    const QString shortcut = arguments.at(1).toString();
    const auto bound = m_bound.find(shortcut);
    if (bound == m_bound.end())
        return;
    // Only a registration that still holds this trigger is pressed; one unregistered since binding
    // stays silent.
    const auto held = m_registrations.find(bound->second);
    if (held != m_registrations.end() && held->second == shortcut)
        emit pressed(bound->second);
}

void PortalHotKeys::sessionClosed(const QDBusMessage& message) {
    if (message.path() != m_session)
        return;
    // The desktop ended the session: nothing is held any more.
    qCDebug(wayland::lcWayland, "the shortcut portal closed the session");
    // The session is already gone, so only the listener is removed; no Close is sent.
    m_bus.disconnect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this,
                     SLOT(sessionClosed(QDBusMessage)));
    m_session.clear();
    // An empty list lets every bound shortcut go and refuses each registration still holding one.
    keepOnly({});
}

void PortalHotKeys::shortcutsChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || qdbus_cast<QDBusObjectPath>(arguments.at(0)).path() != m_session)
        return;
    // Shortcuts that are missing from the new list, or left without a trigger, are let go.
    keepOnly(triggeredIds(arguments.at(1)));
}

void PortalHotKeys::keepOnly(const QStringList& triggers) {
    // erase returns the next element, so the loop stays valid while it removes.
    for (auto bound = m_bound.begin(); bound != m_bound.end();) {
        const auto& [trigger, id] = *bound;
        if (triggers.contains(trigger)) {
            ++bound;
            continue;
        }
        // A bound trigger whose registration has since changed or gone is dropped without a
        // refusal.
        if (const auto held = m_registrations.find(id);
            held != m_registrations.end() && held->second == trigger) {
            qCDebug(wayland::lcWayland, "hot key %d %s lost", id, qPrintable(trigger));
            m_registrations.erase(held);
            emit refused(id);
        }
        bound = m_bound.erase(bound);
    }
}

void PortalHotKeys::closeSession() {
    if (m_session.isEmpty())
        return;
    m_bus.disconnect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this,
                     SLOT(sessionClosed(QDBusMessage)));
    // A blocking call whose reply is not checked.
    m_bus.call(QDBusMessage::createMethodCall(kService, m_session, kSessionInterface,
                                              QStringLiteral("Close")));
    m_session.clear();
    // m_registrations stays as it is, so the next rebind binds them again in a new session.
    m_bound.clear();
}

} // namespace quillet::platform
