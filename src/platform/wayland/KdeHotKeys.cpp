/*
 * Registers system-wide shortcuts as actions of KDE's global shortcut service over the session
 * bus. A registration turns a virtual key and modifiers into a Qt key code, registers an action
 * with an id unique to this process, and sets the code as that action's shortcut. If the service
 * does not report the code as set, the action is given back at once. m_keys maps each live
 * registration id to its code: it rejects duplicate codes, lets presses be matched back to ids,
 * and lets the destructor give every action back. At construction, actions left behind by ended
 * processes are unregistered.
 */
#include "platform/wayland/KdeHotKeys.h"

#include "platform/wayland/WaylandLog.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

namespace quillet::platform {

namespace {

// The service's well-known name, object path and interface for registering and unregistering
// actions.
const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponent = QStringLiteral("quillet");
// The service names a component's object after the component.
const QString kComponentPath = QStringLiteral("/component/quillet");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
// setShortcut: make the shortcut present now, and not from the user's saved settings.
constexpr uint kSetPresent = 2;
// Combined with kSetPresent in every setShortcut call.
constexpr uint kNoAutoloading = 4;

// Qt's codes of the keys whose virtual keys are not their codes.
constexpr std::pair<std::uint8_t, int> kKeys[] = {
    {0x08, Qt::Key_Backspace},   {0x09, Qt::Key_Tab},       {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},       {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},      {0x22, Qt::Key_PageDown},  {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},        {0x25, Qt::Key_Left},      {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},       {0x28, Qt::Key_Down},      {0x2C, Qt::Key_Print},
    {0x2D, Qt::Key_Insert},      {0x2E, Qt::Key_Delete},    {0xBA, Qt::Key_Semicolon},
    {0xBB, Qt::Key_Equal},       {0xBC, Qt::Key_Comma},     {0xBD, Qt::Key_Minus},
    {0xBE, Qt::Key_Period},      {0xBF, Qt::Key_Slash},     {0xC0, Qt::Key_QuoteLeft},
    {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe},
};

// Gives 0 for any key that has no mapping. For example, 0x74 falls in the F-key range and becomes
// Qt::Key_F1 + 4, which is F5; 0x63 becomes Qt::KeypadModifier | Qt::Key_3.
int qtKey(std::uint8_t virtualKey) {
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey; // Qt's codes of letters and digits are their ASCII codes
    if (virtualKey >= 0x70 && virtualKey <= 0x87) // F1 to F24
        return Qt::Key_F1 + (virtualKey - 0x70);
    if (virtualKey >= 0x60 && virtualKey <= 0x69) // the keypad's digits
        return Qt::KeypadModifier | (Qt::Key_0 + (virtualKey - 0x60));
    const auto found =
        std::find_if(std::begin(kKeys), std::end(kKeys),
                     [virtualKey](const auto& key) { return key.first == virtualKey; });
    return found != std::end(kKeys) ? found->second : 0;
}

// A blocking call on the session bus. On failure the returned message is an error reply, which
// callers detect by type or through QDBusReply.
QDBusMessage call(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

} // namespace

std::unique_ptr<KdeHotKeys> KdeHotKeys::open() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Without the service on the bus the caller falls back to another HotKeys, so no object is
    // made.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService))
        return nullptr;
    return std::make_unique<KdeHotKeys>();
}

KdeHotKeys::KdeHotKeys(QObject* parent) : HotKeys(parent) {
    // The old-style SLOT string must match the private slot's signature exactly, or no press is
    // ever delivered.
    QDBusConnection::sessionBus().connect(kService, kComponentPath, kComponentInterface,
                                          QStringLiteral("globalShortcutPressed"), this,
                                          SLOT(shortcutPressed(QString, QString, qlonglong)));
    giveBackLeftovers();
}

// Lists every action of the component "quillet", including those of other running processes of
// this program, and unregisters only those whose name carries the pid of a process that no longer
// exists.
void KdeHotKeys::giveBackLeftovers() {
    const QDBusMessage reply =
        call(QStringLiteral("allActionsForComponent"), {QStringList{kComponent}});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return; // no action of ours is known
    QList<QStringList> actions;
    // The reply is an array of string lists, each being one action's id; element 1 is the action's
    // unique name.
    reply.arguments().first().value<QDBusArgument>() >> actions;
    static const QRegularExpression ours(QStringLiteral("^hot key \\d+ of process (\\d+)$"));
    for (const QStringList& action : actions) {
        const QRegularExpressionMatch match = ours.match(action.value(1));
        // A process that ended without giving its actions back (it was killed) still
        // holds their combinations in the service.
        if (match.hasMatch() && ::kill(match.captured(1).toInt(), 0) != 0 && errno == ESRCH) {
            qCDebug(wayland::lcWayland, "hot key \"%s\" of an ended process given back",
                    qPrintable(action.value(1)));
            call(QStringLiteral("unRegister"), {action});
        }
    }
}

// unregisterHotKey erases the entry it is given, so each pass shrinks the map and the loop ends.
KdeHotKeys::~KdeHotKeys() {
    while (!m_keys.empty())
        unregisterHotKey(m_keys.begin()->first);
}

// Only Control, Alt and Shift are added to the code; any other modifier bit is dropped. For
// example, Control+Alt with the virtual key 'K' (0x4B) gives Qt::Key_K | ControlModifier |
// AltModifier.
int KdeHotKeys::keyCode(std::uint32_t modifiers, std::uint8_t virtualKey) {
    const int key = qtKey(virtualKey);
    if (key == 0)
        return 0;
    int code = key;
    if (modifiers & ModControl)
        code |= Qt::ControlModifier;
    if (modifiers & ModAlt)
        code |= Qt::AltModifier;
    if (modifiers & ModShift)
        code |= Qt::ShiftModifier;
    return code;
}

// Returns the service's four-part action id, with the names at positions 0 and 1 followed by their
// texts for the user. For example, id 3 in process 4242 is named "hot key 3 of process 4242",
// which is the form giveBackLeftovers matches.
QStringList KdeHotKeys::actionId(int id) const {
    // Unique among the processes of this program, as its registration ids are not.
    const QString action =
        QStringLiteral("hot key %1 of process %2").arg(id).arg(QCoreApplication::applicationPid());
    return {kComponent, action, QStringLiteral("Quillet"), action};
}

bool KdeHotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) {
    const int code = keyCode(modifiers, virtualKey);
    // A code that one of this object's registrations already holds is refused without any bus
    // call.
    if (code == 0 || std::any_of(m_keys.begin(), m_keys.end(),
                                 [code](const auto& held) { return held.second == code; }))
        return false;
    // Registering an id again first gives back the action it held.
    unregisterHotKey(id);
    const QStringList action = actionId(id);
    // The reply is not checked; the result of setShortcut decides success.
    call(QStringLiteral("doRegister"), {action});
    const QDBusReply<QList<int>> set =
        call(QStringLiteral("setShortcut"),
             {action, QVariant::fromValue(QList<int>{code}), kSetPresent | kNoAutoloading});
    // The id is recorded before the check, so that the unregisterHotKey below finds it and also
    // gives back the action the service has just registered.
    m_keys[id] = code;
    // The service leaves out a combination another action holds.
    if (!set.isValid() || !set.value().contains(code)) {
        qCDebug(wayland::lcWayland, "hot key %d (code 0x%x) refused: %s", id, code,
                qPrintable(set.error().message()));
        unregisterHotKey(id);
        return false;
    }
    return true;
}

void KdeHotKeys::unregisterHotKey(int id) {
    // An id without a registration, such as one already released, makes no bus call.
    if (m_keys.erase(id) == 0)
        return;
    call(QStringLiteral("unRegister"), {actionId(id)});
}

// Only presses of this component are handled. The action name is rebuilt for each held id until
// one matches, and the timestamp is ignored.
void KdeHotKeys::shortcutPressed(const QString& component, const QString& action, qlonglong) {
    if (component != kComponent)
        return;
    for (const auto& [id, code] : m_keys)
        if (actionId(id).at(1) == action) {
            emit pressed(id);
            return;
        }
}

} // namespace quillet::platform
