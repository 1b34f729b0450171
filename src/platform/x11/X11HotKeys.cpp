#include "platform/x11/X11HotKeys.h"

#include "platform/x11/VirtualKeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Log.h"

#include <QMetaObject>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace quillet::platform {

namespace {

constexpr unsigned kModifierBits =
    ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

// The mask of the modifier that one of keysyms is bound to, 0 when none is.
unsigned maskOfKeysyms(Display* display, const XModifierKeymap* map,
                       std::initializer_list<KeySym> keysyms) {
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
            if (keycode == 0)
                continue;
            for (int level = 0; level < 2; ++level) {
                const KeySym bound = XkbKeycodeToKeysym(display, keycode, 0, level);
                for (const KeySym wanted : keysyms)
                    if (bound == wanted)
                        return 1u << modifier;
            }
        }
    }
    return 0;
}

} // namespace

std::unique_ptr<X11HotKeys> X11HotKeys::open(const char* displayName) {
    auto connection = X11Connection::open(displayName);
    if (!connection)
        return nullptr;
    return std::make_unique<X11HotKeys>(std::move(connection));
}

X11HotKeys::X11HotKeys(std::unique_ptr<X11Connection> connection, QObject* parent)
    : HotKeys(parent), m_connection(std::move(connection)) {
    m_regrabTimer.setSingleShot(true);
    m_regrabTimer.setInterval(RegrabDelayMs);
    connect(&m_regrabTimer, &QTimer::timeout, this, [this] { applyKeyboardMapping(); });
    m_connection->addHandler([this](XEvent& event) { handleEvent(event); });
    readModifierMasks();
}

X11HotKeys::~X11HotKeys() {
    for (const auto& [id, registration] : m_registrations)
        if (registration.grab)
            ungrabLockStates(*registration.grab, m_lockStates);
    XFlush(m_connection->display());
}

int X11HotKeys::acquireId() {
    // The id of a 1x1 pixmap made for it: the server keeps it unique on the display until
    // the pixmap is freed, and the pixmap costs next to nothing.
    const Pixmap pixmap = XCreatePixmap(m_connection->display(), m_connection->root(), 1, 1, 1);
    const int id = static_cast<int>(pixmap);
    m_liveIds.insert(id);
    return id;
}

void X11HotKeys::releaseId(int id) {
    if (m_liveIds.erase(id) == 0)
        return;
    unregisterHotKey(id);
    XFreePixmap(m_connection->display(), static_cast<Pixmap>(id));
    XFlush(m_connection->display());
}

void X11HotKeys::readModifierMasks() {
    Display* display = m_connection->display();
    XModifierKeymap* map = XGetModifierMapping(display);
    m_altMask = maskOfKeysyms(display, map, {XK_Alt_L, XK_Alt_R});
    if (m_altMask == 0)
        m_altMask = maskOfKeysyms(display, map, {XK_Meta_L, XK_Meta_R});
    const unsigned baseBits = ShiftMask | ControlMask | m_altMask;
    const unsigned locks[] = {LockMask, maskOfKeysyms(display, map, {XK_Num_Lock}),
                              maskOfKeysyms(display, map, {XK_Scroll_Lock})};
    XFreeModifiermap(map);

    m_lockBits = 0;
    m_lockStates = {0};
    for (const unsigned lock : locks) {
        // A lock on a modifier of the combinations themselves, or on one already counted,
        // adds no state of its own.
        if (lock == 0 || (lock & (baseBits | m_lockBits)))
            continue;
        m_lockBits |= lock;
        const std::size_t count = m_lockStates.size();
        for (std::size_t i = 0; i < count; ++i)
            m_lockStates.push_back(m_lockStates[i] | lock);
    }
}

std::optional<X11HotKeys::Grab> X11HotKeys::resolve(std::uint32_t modifiers,
                                                    std::uint8_t virtualKey) const {
    const KeySym keysym = keysymForVirtualKey(virtualKey);
    if (keysym == NoSymbol)
        return std::nullopt;
    const KeyCode keycode = XKeysymToKeycode(m_connection->display(), keysym);
    if (keycode == 0)
        return std::nullopt;
    Grab grab{keycode, 0};
    if (modifiers & ModShift)
        grab.modifiers |= ShiftMask;
    if (modifiers & ModControl)
        grab.modifiers |= ControlMask;
    if (modifiers & ModAlt) {
        if (m_altMask == 0)
            return std::nullopt;
        grab.modifiers |= m_altMask;
    }
    return grab;
}

bool X11HotKeys::heldHere(const Grab& grab) const {
    for (const auto& [id, registration] : m_registrations)
        if (registration.grab == grab)
            return true;
    return false;
}

bool X11HotKeys::grabAllLockStates(const Grab& grab) {
    // The server takes a grab of the same client again without complaint, replacing it:
    // a combination held by another registration here is refused before asking.
    if (heldHere(grab))
        return false;
    Display* display = m_connection->display();
    X11ErrorTrap trap(display);
    for (const unsigned locks : m_lockStates)
        XGrabKey(display, static_cast<int>(grab.keycode), grab.modifiers | locks,
                 m_connection->root(), False, GrabModeAsync, GrabModeAsync);
    // Another client holding any of the states answers with BadAccess: the states that
    // were granted are given back, so that the combination stays wholly the other's.
    if (!trap.failed()) {
        qCDebug(x11::lcX11, "grabbed keycode %u modifiers 0x%x", grab.keycode, grab.modifiers);
        return true;
    }
    qCDebug(x11::lcX11, "grab of keycode %u modifiers 0x%x refused: another client holds it",
            grab.keycode, grab.modifiers);
    ungrabLockStates(grab, m_lockStates);
    return false;
}

void X11HotKeys::ungrabLockStates(const Grab& grab, const std::vector<unsigned>& lockStates) {
    qCDebug(x11::lcX11, "ungrabbed keycode %u modifiers 0x%x", grab.keycode, grab.modifiers);
    Display* display = m_connection->display();
    for (const unsigned locks : lockStates)
        XUngrabKey(display, static_cast<int>(grab.keycode), grab.modifiers | locks,
                   m_connection->root());
}

bool X11HotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) {
    if (!m_liveIds.contains(id) || m_registrations.contains(id))
        return false;
    const auto grab = resolve(modifiers, virtualKey);
    if (!grab || !grabAllLockStates(*grab))
        return false;
    m_registrations[id] = {modifiers, virtualKey, grab};
    return true;
}

void X11HotKeys::unregisterHotKey(int id) {
    const auto found = m_registrations.find(id);
    if (found == m_registrations.end())
        return;
    if (found->second.grab) {
        ungrabLockStates(*found->second.grab, m_lockStates);
        XFlush(m_connection->display());
    }
    m_registrations.erase(found);
}

void X11HotKeys::handleEvent(XEvent& event) {
    if (event.type == MappingNotify) {
        if (event.xmapping.request == MappingPointer)
            return;
        XRefreshKeyboardMapping(&event.xmapping);
        qCDebug(x11::lcX11, "keyboard mapping changed: the grabs follow once it settles");
        m_regrabTimer.start(); // restarted by every further change
        return;
    }
    if (event.type != KeyPress || event.xkey.window != m_connection->root())
        return;
    const Grab pressed{event.xkey.keycode, event.xkey.state & kModifierBits & ~m_lockBits};
    qCDebug(x11::lcX11, "key press on the root: keycode %u state 0x%x", event.xkey.keycode,
            event.xkey.state);
    for (const auto& [id, registration] : m_registrations) {
        if (registration.grab == pressed) {
            // Delivered once the X events are handled: the receiver may run a macro that
            // processes events for a long time, and further presses must reach it.
            QMetaObject::invokeMethod(
                this,
                [this, id = id] {
                    if (m_registrations.contains(id))
                        emit HotKeys::pressed(id);
                },
                Qt::QueuedConnection);
            return;
        }
    }
}

void X11HotKeys::applyKeyboardMapping() {
    // Everything whose key or lock states move is released first, so that two
    // registrations that swap keys do not stand in each other's way.
    const std::vector<unsigned> oldLockStates = m_lockStates;
    readModifierMasks();
    const bool locksMoved = oldLockStates != m_lockStates;
    std::vector<std::pair<Registration*, std::optional<Grab>>> moved;
    for (auto& [id, registration] : m_registrations) {
        auto wanted = resolve(registration.modifiers, registration.virtualKey);
        if (!locksMoved && wanted && wanted == registration.grab)
            continue;
        if (registration.grab) {
            ungrabLockStates(*registration.grab, oldLockStates);
            registration.grab.reset();
        }
        moved.emplace_back(&registration, wanted);
    }
    qCDebug(x11::lcX11, "the grabs follow the keyboard mapping: %zu move", moved.size());
    for (auto& [registration, wanted] : moved)
        if (wanted && grabAllLockStates(*wanted))
            registration->grab = wanted;
    XFlush(m_connection->display());
    emit keyboardMappingApplied();
}

} // namespace quillet::platform
