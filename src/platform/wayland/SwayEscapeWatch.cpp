/*
 * Turns Esc into a sway key binding for as long as watch() holds, and reports each press as
 * pressed(). m_commands carries get_config, bindsym and unbindsym; m_events carries the subscribed
 * "binding" events, which handleEvent filters by the marker in the binding's command. m_watching
 * records what the caller asked for, and m_bound records whether sway holds our binding now.
 * pause() clears only the binding, so resume() can restore it while m_watching stays set.
 */
#include "platform/wayland/SwayEscapeWatch.h"

#include "platform/wayland/SwayBindings.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/WaylandLog.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace quillet::platform::wayland {

namespace {

// The one registration id this object puts into its binding command; handleEvent accepts only
// events carrying it with m_markerPrefix.
constexpr int kWatchId = 0;

} // namespace

// Both connections must answer; if either fails, the other is dropped with its unique_ptr.
std::unique_ptr<SwayEscapeWatch> SwayEscapeWatch::open(const QString& path) {
    auto commands = SwayIpc::connectTo(path);
    auto events = SwayIpc::connectTo(path);
    if (!commands || !events)
        return nullptr;
    return std::make_unique<SwayEscapeWatch>(std::move(commands), std::move(events));
}

// The marker joins the process id with this object's address in hex, so each watch's binding
// command differs from every other watch's.
SwayEscapeWatch::SwayEscapeWatch(std::unique_ptr<SwayIpc> commands, std::unique_ptr<SwayIpc> events,
                                 QObject* parent)
    : QObject(parent), m_commands(std::move(commands)), m_events(std::move(events)),
      m_combination(swayCombination(0, XKB_KEY_Escape)),
      m_markerPrefix(QStringLiteral("quillet-%1-%2-escape-")
                         .arg(QCoreApplication::applicationPid())
                         .arg(reinterpret_cast<quintptr>(this), 0, 16)) {
    connect(m_events.get(), &SwayIpc::received, this, &SwayEscapeWatch::handleEvent);
    // A failed subscription is only logged: watch() can still bind, but no press will be reported.
    if (!m_events->subscribe({QStringLiteral("binding")}))
        qCDebug(lcWayland, "sway does not report key bindings: Esc cannot cancel a playback");
}

SwayEscapeWatch::~SwayEscapeWatch() {
    stop();
}

// A refused bind leaves watching() false, so resume() does not retry it.
bool SwayEscapeWatch::watch() {
    m_watching = bind();
    return m_watching;
}

void SwayEscapeWatch::stop() {
    m_watching = false;
    unbind();
}

// m_watching is left set, which tells resume() to bind again.
void SwayEscapeWatch::pause() {
    unbind();
}

// If binding fails here, for instance because the configuration now binds Esc, watching ends.
void SwayEscapeWatch::resume() {
    if (m_watching && !m_bound)
        m_watching = bind();
}

// Already bound returns true without asking sway again.
bool SwayEscapeWatch::bind() {
    if (m_bound)
        return true;
    // The configuration is fetched on every bind, so a binding the loaded configuration gained
    // since the last bind is noticed.
    const auto config = m_commands->request(SwayIpc::GetConfig, {});
    if (!config)
        return false;
    // Binding it here would replace the user's own binding, and unbinding would lose it.
    if (configBinds(config->object().value(QLatin1String("config")).toString(), m_combination,
                    includedFiles)) {
        qCDebug(lcWayland, "the configuration binds %s: it does not cancel playbacks",
                qPrintable(m_combination));
        return false;
    }
    // --no-repeat keeps a held Esc from firing again; m_bound is set only when sway reports
    // success.
    m_bound =
        m_commands->runCommand(QStringLiteral("bindsym --no-repeat %1 %2")
                                   .arg(m_combination, bindingCommand(m_markerPrefix, kWatchId)));
    return m_bound;
}

// Only a binding made here is removed; when the configuration binds Esc, m_bound is false and that
// binding stays.
void SwayEscapeWatch::unbind() {
    if (m_bound)
        m_commands->runCommand(QStringLiteral("unbindsym --no-repeat %1").arg(m_combination));
    m_bound = false;
}

// boundIdOfEvent yields nullopt for other holders' bindings, which never equals kWatchId.
void SwayEscapeWatch::handleEvent(std::uint32_t type, const QJsonObject& body) {
    if (type != SwayIpc::BindingEvent || boundIdOfEvent(body, m_markerPrefix) != kWatchId)
        return;
    // Delivered after the socket is read: the receiver's handlers may run for a long time.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked when the queued call runs, so a stop() between the event and now suppresses
            // the signal.
            if (m_watching)
                emit pressed();
        },
        Qt::QueuedConnection);
}

} // namespace quillet::platform::wayland
