#include "platform/wayland/WaylandKeyboard.h"

#include "platform/RuntimeError.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyQueries.h"
#include "platform/wayland/WaylandLog.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>

namespace quillet::platform {

namespace {

constexpr std::uint16_t kNoKey = 0xFFFF;
// How many key events may go at once before the pace holds them back.
constexpr int kEventBurst = 64;
// Key events are written when this many have been made, or this long after the first of
// them: the request buffer of the connection (4 KiB) holds a batch.
constexpr int kBatchEvents = 150;
constexpr std::chrono::milliseconds kBatchDelay{8};

// A file in memory holding text and its terminating zero, as the keymap request takes it.
int keymapFile(const std::string& text) {
    const int fd = memfd_create("quillet-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const char* at = text.c_str();
    std::size_t left = text.size() + 1;
    while (left > 0) {
        const ssize_t written = write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            close(fd);
            return -1;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return fd;
}

} // namespace

WaylandKeyboard::WaylandKeyboard(WaylandConnection& connection) : m_connection(connection) {
    m_flushTimer.setSingleShot(true);
    QObject::connect(&m_flushTimer, &QTimer::timeout, &m_flushTimer, [this] { flush(); });
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        m_connection.virtualKeyboardManager(), m_connection.seat());
    sendKeymap();
    // The compositor has the keyboard and its keymap before the first key.
    m_connection.roundtrip();
}

WaylandKeyboard::~WaylandKeyboard() {
    // Keys left down (an error in the middle of a key string) go up with the keyboard.
    for (const unsigned keycode : m_held)
        zwp_virtual_keyboard_v1_key(m_keyboard, 0, keycode - wayland::WaylandKeymap::EvdevOffset,
                                    WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_destroy(m_keyboard);
    // A compositor that sees the connection close drops the requests it has not read yet:
    // the last keys typed before the program ends arrive only once it has handled them.
    m_flushTimer.stop();
    m_connection.roundtrip();
}

void WaylandKeyboard::sendKeymap() {
    const std::string text = m_keymap.text();
    const int fd = keymapFile(text);
    if (fd < 0)
        throw RuntimeError(QStringLiteral("The keymap of the virtual keyboard cannot be made: %1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // The request takes a copy of the file descriptor.
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(text.size() + 1));
    close(fd);
    m_lastKeymap = std::chrono::steady_clock::now();
    ++m_keymapChanges;
    qCDebug(wayland::lcWayland, "keymap %d sent, %zu bytes", m_keymapChanges, text.size());
    // A new keymap starts from no modifiers.
    if (m_modifiers != 0)
        sendModifiers();
}

void WaylandKeyboard::sendModifiers() {
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, m_modifiers, 0, 0, 0);
}

bool WaylandKeyboard::held(unsigned keycode) const {
    return std::find(m_held.begin(), m_held.end(), keycode) != m_held.end();
}

void WaylandKeyboard::sendKeyEvent(std::uint8_t virtualKey, std::uint8_t, std::uint32_t flags) {
    const unsigned keycode = m_keymap.keycodeOf(virtualKey);
    if (keycode == 0)
        return; // a key the keymap does not have is not pressed
    m_keymap.used(virtualKey);
    sendKeycode(keycode, (flags & KeyEventKeyUp) != 0);
}

bool WaylandKeyboard::sendLayoutKey(unsigned keycode, bool down) {
    if (!wayland::WaylandKeymap::isLayoutKeycode(keycode))
        return false;
    sendKeycode(keycode, !down);
    return true;
}

void WaylandKeyboard::sendKeycode(unsigned keycode, bool up) {
    keepPace();
    const auto time = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_start);
    zwp_virtual_keyboard_v1_key(m_keyboard, static_cast<std::uint32_t>(time.count()),
                                keycode - wayland::WaylandKeymap::EvdevOffset,
                                up ? WL_KEYBOARD_KEY_STATE_RELEASED
                                   : WL_KEYBOARD_KEY_STATE_PRESSED);
    // A key pressed twice is down once, as on a keyboard.
    if (up)
        std::erase(m_held, keycode);
    else if (!held(keycode))
        m_held.push_back(keycode);

    if (m_keymap.modifierOf(keycode) != 0) {
        std::uint32_t modifiers = 0;
        for (const unsigned key : m_held)
            modifiers |= m_keymap.modifierOf(key);
        if (modifiers != m_modifiers) {
            m_modifiers = modifiers;
            sendModifiers();
        }
    }
    // Written in batches: the compositor turns each batch into few writes to the client,
    // and a client that stands still can have far fewer writes waiting than events.
    if (++m_unwritten >= kBatchEvents)
        flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start(kBatchDelay);
}

void WaylandKeyboard::keepPace() {
    using namespace std::chrono;
    constexpr auto spacing =
        duration_cast<steady_clock::duration>(seconds(1)) / MaxKeyEventsPerSecond;
    const auto now = steady_clock::now();
    // Time not used for events counts for a few events at most.
    m_nextEventAt = std::max(m_nextEventAt, now - spacing * kEventBurst);
    // Held back in steps of a batch's delay at least, not event by event.
    if (m_nextEventAt > now + kBatchDelay) {
        flush();
        std::this_thread::sleep_until(m_nextEventAt);
    }
    m_nextEventAt += spacing;
}

void WaylandKeyboard::flush() {
    m_flushTimer.stop();
    m_unwritten = 0;
    m_connection.flushWaiting();
}

std::uint16_t WaylandKeyboard::keyForCharacter(char32_t ch) {
    m_hint.advance(ch);
    for (;;) {
        if (const std::uint16_t key = m_keymap.keyForCharacter(ch))
            return key;
        if (!m_keymap.needsCharacterKey(ch))
            return kNoKey;
        const auto now = std::chrono::steady_clock::now();
        if (const auto due = m_lastKeymap + KeymapChangeInterval; now < due) {
            // Meanwhile other macros may type, and change the keymap, too.
            QEventLoop loop;
            QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(due - now), &loop,
                               &QEventLoop::quit);
            loop.exec();
            continue;
        }
        // ch and what the text still needs, in one change of the keymap.
        const std::vector<char32_t> wanted = m_hint.charactersToBind(
            ch, static_cast<std::size_t>(m_keymap.capacity()),
            [this](char32_t next) { return m_keymap.needsCharacterKey(next); });
        if (!m_keymap.bind(wanted))
            return kNoKey;
        sendKeymap();
    }
}

void WaylandKeyboard::prepareToType(std::u32string_view text) {
    m_hint.prepare(text);
}

std::uint32_t WaylandKeyboard::scanCodeOf(std::uint8_t virtualKey) {
    return wayland::evdevCodeOf(m_keymap, virtualKey);
}

bool WaylandKeyboard::isKeyDown(std::uint8_t virtualKey) {
    return wayland::isVirtualKeyDown(virtualKey, [this](std::uint8_t key) {
        const unsigned keycode = m_keymap.keycodeOf(key);
        return keycode != 0 && held(keycode);
    });
}

bool WaylandKeyboard::anyKeyDown() {
    return !m_held.empty();
}

QString WaylandKeyboard::keyName(std::uint8_t virtualKey) {
    return wayland::keyCapText(m_keymap.keysymOf(virtualKey));
}

} // namespace quillet::platform
