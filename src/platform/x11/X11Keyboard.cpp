#include "platform/x11/X11Keyboard.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Log.h"

#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <xkbcommon/xkbcommon.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace quillet::platform {

namespace {

constexpr std::uint16_t kNoKey = 0xFFFF;
constexpr unsigned kMapParts =
    XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask | XkbExplicitComponentsMask;

} // namespace

X11Keyboard::X11Keyboard(X11Connection& connection)
    : m_connection(connection), m_spare(connection.display()) {
    Display* display = m_connection.display();
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &m_xkbEventBase, &error, &major, &minor)) {
        const unsigned long mapEvents = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
        XkbSelectEvents(display, XkbUseCoreKbd, mapEvents, mapEvents);
        XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask,
                              XkbGroupStateMask);
    }
    m_handlerId = m_connection.addHandler([this](XEvent& event) { handleEvent(event); });
    m_restoreTimer.setSingleShot(true);
    QObject::connect(&m_restoreTimer, &QTimer::timeout, &m_restoreTimer, [this] {
        if (x11::SpareKeys::Clock::now() < restoreDueAt())
            scheduleRestore();
        else
            restoreSpareKeys();
    });
    m_lockTimer.setSingleShot(true);
    QObject::connect(&m_lockTimer, &QTimer::timeout, &m_lockTimer, [this] {
        const auto quietUntil = m_lastEvent + std::chrono::milliseconds(LockRestoreDelayMs);
        const auto now = x11::SpareKeys::Clock::now();
        if (quietUntil > now)
            m_lockTimer.start(std::chrono::ceil<std::chrono::milliseconds>(quietUntil - now));
        else
            restoreLocks();
    });
}

X11Keyboard::~X11Keyboard() {
    m_connection.removeHandler(m_handlerId);
    restoreLocks();
    // A client may not have read the last characters typed yet: the keys keep them until
    // it surely has. The wait is at most SpareKeys::SafeQuiet.
    if (m_spare.anyBound()) {
        XSync(m_connection.display(), False);
        std::this_thread::sleep_until(m_spare.restoreSafeAt());
        restoreSpareKeys();
    }
}

void X11Keyboard::handleEvent(XEvent& event) {
    if (event.type == MappingNotify && event.xmapping.request != MappingPointer)
        m_stale = true;
    if (m_xkbEventBase < 0 || event.type != m_xkbEventBase)
        return;
    const auto& xkbEvent = reinterpret_cast<const XkbEvent&>(event);
    switch (xkbEvent.any.xkb_type) {
    case XkbMapNotify:
    case XkbNewKeyboardNotify:
    case XkbStateNotify:
        m_stale = true;
        break;
    default:
        break;
    }
}

void X11Keyboard::refresh() {
    if (!m_stale)
        return;
    m_stale = false;
    Display* display = m_connection.display();
    XkbDescPtr xkb = XkbGetMap(display, kMapParts, XkbUseCoreKbd);
    if (!xkb || !xkb->map || !xkb->server) {
        if (xkb)
            XkbFreeKeyboard(xkb, 0, True);
        m_map = {};
        return;
    }
    XkbStateRec state{};
    const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    qCDebug(x11::lcX11, "keyboard map read again, group %d", group);
    m_map = x11::X11KeyMap(xkb, group,
                           [&](unsigned keycode) { return m_spare.holdsOnlyOurs(xkb, keycode); });
    m_spare.adopt(xkb, m_map.spareKeycodes());
    XkbFreeKeyboard(xkb, 0, True);
}

unsigned X11Keyboard::keycodeOf(std::uint8_t virtualKey) {
    refresh();
    return x11::isSpareVirtualKey(virtualKey) ? m_spare.keycodeOf(virtualKey)
                                              : m_map.keycodeOf(virtualKey);
}

void X11Keyboard::sendKeyEvent(std::uint8_t virtualKey, std::uint8_t, std::uint32_t flags) {
    const unsigned keycode = keycodeOf(virtualKey);
    if (keycode == 0)
        return; // a key the layout does not have is not pressed
    Display* display = m_connection.display();
    unlockForTyping();
    const bool up = (flags & KeyEventKeyUp) != 0;
    XTestFakeKeyEvent(display, keycode, up ? False : True, CurrentTime);
    // Every key string ends with a release: one write for the events of a key.
    if (up)
        XFlush(display);
    // The timers are started, not restarted, at every event: they look at the time of the
    // last event when they fire.
    m_lastEvent = x11::SpareKeys::Clock::now();
    if (!m_lockTimer.isActive())
        m_lockTimer.start(LockRestoreDelayMs);
    if (x11::isSpareVirtualKey(virtualKey)) {
        m_spare.used(virtualKey, m_lastEvent);
        m_lastSpareActivity = m_lastEvent;
        if (!m_restoreTimer.isActive())
            scheduleRestore();
    }
}

// The lock state is part of every key event, so clients read the events typed meanwhile
// unlocked however late they read them.
void X11Keyboard::unlockForTyping() {
    if (m_typing)
        return;
    m_typing = true;
    Display* display = m_connection.display();
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return;
    m_unlocked = state.locked_mods;
    if (m_unlocked != 0)
        XkbLockModifiers(display, XkbUseCoreKbd, m_unlocked, 0);
}

void X11Keyboard::restoreLocks() {
    if (!m_typing)
        return;
    m_typing = false;
    m_lockTimer.stop();
    if (m_unlocked != 0) {
        XkbLockModifiers(m_connection.display(), XkbUseCoreKbd, m_unlocked, m_unlocked);
        XFlush(m_connection.display());
    }
    m_unlocked = 0;
}

std::uint16_t X11Keyboard::keyForCharacter(char32_t ch) {
    refresh();
    m_hint.advance(ch);
    if (const std::uint16_t key = m_map.keyForCharacter(ch))
        return key;
    if (!keyMayBeMadeFor(ch))
        return kNoKey;
    return spareKeyFor(ch);
}

void X11Keyboard::prepareToType(std::u32string_view text) {
    m_hint.prepare(text);
}

// Binds ch together with the characters the hint says come next and the layout lacks,
// up to the number of places; those already bound keep their places. When no key may
// take ch yet, events are handled until one may: meanwhile other macros may type, and
// bind keys, too.
std::uint16_t X11Keyboard::spareKeyFor(char32_t ch) {
    using Clock = x11::SpareKeys::Clock;
    for (;;) {
        if (const std::uint16_t key = m_spare.keyFor(ch))
            return key;
        const std::vector<char32_t> wanted = m_hint.charactersToBind(
            ch, static_cast<std::size_t>(m_spare.capacity()), [this](char32_t next) {
                return keyMayBeMadeFor(next) && m_map.keyForCharacter(next) == 0;
            });
        const Clock::time_point now = Clock::now();
        const Clock::time_point freeAt = m_spare.placeFreeAt(wanted, now);
        if (freeAt == Clock::time_point::max())
            return kNoKey; // the map has no spare keys
        if (freeAt > now) {
            QEventLoop loop;
            QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(freeAt - now), &loop,
                               &QEventLoop::quit);
            loop.exec();
            refresh();
            continue;
        }
        if (!m_spare.bind(wanted, now)) {
            m_stale = true; // the map may have changed under the binding
            return kNoKey;
        }
        m_lastSpareActivity = now;
        scheduleRestore();
        const std::uint16_t key = m_spare.keyFor(ch);
        return key != 0 ? key : kNoKey;
    }
}

// The keys are given back once typing with them has been quiet long enough for every key
// to be safe to change; keys bound for text still to come stay until then too.
x11::SpareKeys::Clock::time_point X11Keyboard::restoreDueAt() const {
    return std::max(m_lastSpareActivity + x11::SpareKeys::SafeQuiet, m_spare.restoreSafeAt());
}

void X11Keyboard::scheduleRestore() {
    const auto now = x11::SpareKeys::Clock::now();
    const auto at = restoreDueAt();
    m_restoreTimer.start(at > now ? std::chrono::ceil<std::chrono::milliseconds>(at - now)
                                  : std::chrono::milliseconds(0));
}

void X11Keyboard::restoreSpareKeys() {
    if (!m_spare.anyBound())
        return;
    refresh(); // forgets the bindings another program's change has replaced
    m_spare.restore(x11::SpareKeys::Clock::now());
    XFlush(m_connection.display());
    if (m_spare.anyBound())
        scheduleRestore();
}

std::uint32_t X11Keyboard::scanCodeOf(std::uint8_t virtualKey) {
    const unsigned keycode = keycodeOf(virtualKey);
    return keycode >= 8 ? keycode - 8 : 0;
}

bool X11Keyboard::isKeyDown(std::uint8_t virtualKey) {
    refresh();
    char keys[32] = {};
    XQueryKeymap(m_connection.display(), keys);
    const auto down = [&keys](unsigned keycode) {
        return keycode != 0 && keycode < 256 && ((keys[keycode / 8] >> (keycode % 8)) & 1);
    };
    // The generic modifier keys stand for both keys of their kind.
    const auto either = [&](std::uint8_t left, std::uint8_t right) {
        return down(m_map.keycodeOf(left)) || down(m_map.keycodeOf(right));
    };
    switch (virtualKey) {
    case vk::Shift:
        return either(0xA0, 0xA1) || down(keycodeOf(virtualKey));
    case vk::Control:
        return either(0xA2, 0xA3) || down(keycodeOf(virtualKey));
    case vk::Menu:
        return either(0xA4, 0xA5) || down(keycodeOf(virtualKey));
    default:
        return down(keycodeOf(virtualKey));
    }
}

bool X11Keyboard::anyKeyDown() {
    char keys[32] = {};
    XQueryKeymap(m_connection.display(), keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char byte) { return byte != 0; });
}

QString X11Keyboard::keyName(std::uint8_t virtualKey) {
    refresh();
    if (x11::isSpareVirtualKey(virtualKey))
        return {};
    const unsigned long keysym = m_map.keysymOf(virtualKey);
    if (keysym == NoSymbol)
        return {};
    const char32_t ch = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
    if (keyMayBeMadeFor(ch) && ch != U' ')
        return QString::fromUcs4(&ch, 1).toUpper();
    const char* name = XKeysymToString(keysym);
    return name ? QString::fromLatin1(name) : QString();
}

} // namespace quillet::platform
