/*
 * Types on KDE Plasma through KWin's fake input device, using the seat's keymap to turn virtual
 * keys and characters into evdev key codes. The constructor binds the fake input device, then
 * waits for the seat keyboard's keymap, which keymapArrived compiles and readKeys turns into the
 * current layout's key table. keys() rebuilds that table whenever the layout watch reports a
 * switch. A character with no plain key is bound to a spare virtual key, and sendKeyEvent presses
 * that key together with the level modifiers it needs. m_held tracks every key sent down, so
 * held() and isKeyDown can answer from it and the destructor can release what is left.
 */
#include "platform/wayland/KdeKeyboard.h"

#include "kde-fake-input-client-protocol.h"
#include "platform/RuntimeError.h"
#include "platform/TypingHint.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyQueries.h"
#include "platform/wayland/WaylandKeymap.h"
#include "platform/wayland/WaylandLog.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace quillet::platform {

namespace {

// keyboard_key came with version 4.
constexpr std::uint32_t kFakeInputVersion = 4;
// Set above the 8-bit virtual key in keyForCharacter's result, to ask for Shift with that key.
constexpr std::uint16_t kShift = 0x100;
// Returned for a character that no key is made for.
constexpr std::uint16_t kNoKey = 0xFFFF;
// How long KWin may take to send the keymap of a new keyboard.
constexpr int kKeymapWaitMs = 5000;

} // namespace

// The seat keyboard's events: only its keymap matters, as no surface of this connection
// ever has the focus.
struct KdeKeyboard::KeymapEvents {
    // The compositor passes ownership of fd to this client, so it is closed whatever the format.
    // Non-XKB formats are ignored, which leaves the constructor waiting.
    static void keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
            static_cast<KdeKeyboard*>(data)->keymapArrived(fd, size);
        close(fd);
    }
    static void enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t) {}
    static void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t, std::uint32_t) {}
    static void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
    // Its fields must follow the order of wl_keyboard_listener's members.
    static constexpr wl_keyboard_listener listener{&keymap, &enter,     &leave,
                                                   &key,    &modifiers, &repeatInfo};
};

KdeKeyboard::KdeKeyboard(WaylandConnection& connection)
    : m_connection(connection),
      m_context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref),
      m_keymap(nullptr, &xkb_keymap_unref) {
    // keyboard_key requires version 4, and the keymap comes from the seat, so either one missing
    // makes typing impossible.
    if (m_connection.offeredVersion(org_kde_kwin_fake_input_interface) < kFakeInputVersion ||
        !m_connection.seat())
        throw RuntimeError(QStringLiteral(
            "KWin does not let Quillet type: it offers org_kde_kwin_fake_input version 4 only "
            "to programs whose desktop entry asks for it."));
    m_input = static_cast<org_kde_kwin_fake_input*>(
        m_connection.bind(org_kde_kwin_fake_input_interface, kFakeInputVersion));
    org_kde_kwin_fake_input_authenticate(m_input, "Quillet",
                                         "plays back the keys of the user's macros");
    m_keyboard = wl_seat_get_keyboard(m_connection.seat());
    wl_keyboard_add_listener(m_keyboard, &KeymapEvents::listener, this);
    // The keymap event sets m_keys through keymapArrived and readKeys. On a timeout the objects
    // bound so far are destroyed here, because the destructor does not run for a constructor that
    // throws.
    if (!m_connection.dispatchUntil([this] { return m_keys.has_value(); }, kKeymapWaitMs)) {
        wl_keyboard_destroy(m_keyboard);
        org_kde_kwin_fake_input_destroy(m_input);
        throw RuntimeError(
            QStringLiteral("KWin did not tell Quillet the keyboard layout, so it cannot type."));
    }
}

KdeKeyboard::~KdeKeyboard() {
    // Keys left down (an error in the middle of a key string) go up with the keyboard.
    for (auto key = m_held.rbegin(); key != m_held.rend(); ++key)
        org_kde_kwin_fake_input_keyboard_key(m_input, *key, WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_keyboard_release(m_keyboard);
    org_kde_kwin_fake_input_destroy(m_input);
    // KWin drops the requests of a connection that closes before it has read them.
    m_connection.roundtrip();
}

// A mapping or compile failure only logs and keeps the previous keymap, if there was one.
void KdeKeyboard::keymapArrived(int fd, std::uint32_t size) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED) {
        qCWarning(wayland::lcWayland, "the keymap of the seat cannot be read");
        return;
    }
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap(
        xkb_keymap_new_from_buffer(m_context.get(), static_cast<const char*>(text),
                                   strnlen(static_cast<const char*>(text), size),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    munmap(text, size);
    if (!keymap) {
        qCWarning(wayland::lcWayland, "the keymap of the seat cannot be compiled");
        return;
    }
    m_keymap = std::move(keymap);
    qCDebug(wayland::lcWayland, "keymap of the seat, %u bytes", size);
    readKeys();
}

// The optional's emplace replaces any older table. Character keys whose base key is still down are
// kept, so that their release still sends the keys that were pressed.
void KdeKeyboard::readKeys() {
    m_layout = m_layoutWatch.layout();
    m_keys.emplace(m_keymap.get(), m_layout);
    // Keys bound on the old layout type something else now; the ones held go up as bound.
    std::erase_if(m_characterKeys,
                  [this](const CharacterKey& key) { return !held(key.stroke.key); });
    qCDebug(wayland::lcWayland, "typing with layout %u, \"%s\"", m_layout,
            xkb_keymap_layout_get_name(m_keymap.get(), m_layout));
}

// Rebuilt only when the layout watch reports a layout other than the one the table was built for.
const wayland::KdeLayoutKeys& KdeKeyboard::keys() {
    if (m_layoutWatch.layout() != m_layout)
        readKeys();
    return *m_keys;
}

QString KdeKeyboard::cannotTypeMessage(char32_t ch) {
    return QStringLiteral("The character \"%1\" (U+%2) cannot be typed: no key of the "
                          "keyboard layout types it. Add a layout that has it in the System "
                          "Settings (Input Devices, Keyboard, Layouts) and make it the "
                          "current one.")
        .arg(QString::fromUcs4(&ch, 1),
             QString::number(static_cast<unsigned>(ch), 16).toUpper().rightJustified(4, u'0'));
}

// Tries four things in order: a key of the layout reachable with Shift alone, a spare key bound to
// the full stroke, a control character's key, and finally kNoKey or a RuntimeError, as
// keyMayBeMadeFor decides. For example, a stroke needing only Shift on virtual key 0x41 gives
// 0x141.
std::uint16_t KdeKeyboard::keyForCharacter(char32_t ch) {
    m_connection.dispatchArrived(); // a new layout, should the user have changed it
    const wayland::KdeLayoutKeys& layoutKeys = keys();
    if (const std::optional<wayland::KeyStroke> stroke = layoutKeys.strokeFor(ch)) {
        // True when the stroke's only modifier is Shift, or when it needs no modifier at all.
        const bool shiftOnly = stroke->modifiers.size() == (stroke->shift ? 1u : 0u);
        if (const std::uint8_t virtualKey = layoutKeys.virtualKeyOf(stroke->key);
            shiftOnly && virtualKey)
            return static_cast<std::uint16_t>((stroke->shift ? kShift : 0) | virtualKey);
        return characterKeyFor(ch, *stroke);
    }
    if (const std::uint16_t control = wayland::controlCharacterKey(ch))
        return control;
    if (!keyMayBeMadeFor(ch))
        return kNoKey;
    throw RuntimeError(cannotTypeMessage(ch));
}

// Reuses the key already bound to the character, else takes a free spare virtual key. Failing
// that, it rebinds the least recently used binding whose keys are all up. Each use stamps lastUse
// from the running m_uses counter that decides which binding is oldest.
std::uint8_t KdeKeyboard::characterKeyFor(char32_t ch, const wayland::KeyStroke& stroke) {
    const auto bound = std::find_if(m_characterKeys.begin(), m_characterKeys.end(),
                                    [ch](const CharacterKey& key) { return key.ch == ch; });
    if (bound != m_characterKeys.end()) {
        bound->lastUse = ++m_uses;
        return bound->virtualKey;
    }
    // A free spare key, or the one used longest ago that is not down.
    for (const std::uint8_t virtualKey : wayland::spareVirtualKeys())
        if (!characterKey(virtualKey)) {
            m_characterKeys.push_back({virtualKey, ch, stroke, {}, ++m_uses});
            return virtualKey;
        }
    CharacterKey* oldest = nullptr;
    for (CharacterKey& key : m_characterKeys)
        if (key.pressedModifiers.empty() && !held(key.stroke.key) &&
            (!oldest || key.lastUse < oldest->lastUse))
            oldest = &key;
    if (!oldest)
        throw RuntimeError(cannotTypeMessage(ch)); // every spare key is held down
    *oldest = {oldest->virtualKey, ch, stroke, {}, ++m_uses};
    return oldest->virtualKey;
}

KdeKeyboard::CharacterKey* KdeKeyboard::characterKey(std::uint8_t virtualKey) {
    const auto found = std::find_if(
        m_characterKeys.begin(), m_characterKeys.end(),
        [virtualKey](const CharacterKey& key) { return key.virtualKey == virtualKey; });
    return found != m_characterKeys.end() ? &*found : nullptr;
}

// The second argument is ignored. A key bound to a character presses the level modifiers that are
// not already down, then the key; on release it lifts the key and then, in reverse order, only the
// modifiers it pressed itself.
void KdeKeyboard::sendKeyEvent(std::uint8_t virtualKey, std::uint8_t, std::uint32_t flags) {
    const bool up = (flags & KeyEventKeyUp) != 0;
    if (CharacterKey* key = characterKey(virtualKey)) {
        if (!up) {
            // The level keys the character needs and the key, in this order.
            for (const unsigned modifier : key->stroke.modifiers)
                if (!held(modifier)) {
                    press(modifier);
                    key->pressedModifiers.push_back(modifier);
                }
            press(key->stroke.key);
        } else {
            release(key->stroke.key);
            for (auto modifier = key->pressedModifiers.rbegin();
                 modifier != key->pressedModifiers.rend(); ++modifier)
                release(*modifier);
            key->pressedModifiers.clear();
        }
    } else if (const unsigned code = keys().keyOf(virtualKey)) {
        up ? release(code) : press(code);
    } else {
        // Returns before flushing, since nothing was sent.
        return; // a key the layout does not have is not pressed
    }
    // Sends the requests now rather than when the event loop next flushes the connection.
    m_connection.flushWaiting();
}

// A key pressed twice is recorded once in m_held, and a single release removes it.
void KdeKeyboard::press(unsigned key) {
    org_kde_kwin_fake_input_keyboard_key(m_input, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    if (!held(key))
        m_held.push_back(key);
}

void KdeKeyboard::release(unsigned key) {
    org_kde_kwin_fake_input_keyboard_key(m_input, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    std::erase(m_held, key);
}

bool KdeKeyboard::held(unsigned key) const {
    return std::find(m_held.begin(), m_held.end(), key) != m_held.end();
}

std::uint32_t KdeKeyboard::scanCodeOf(std::uint8_t virtualKey) {
    return keys().keyOf(virtualKey);
}

// A virtual key counts as down only if its layout code is among the keys this object has sent
// down; keys pressed on real keyboards are not seen.
bool KdeKeyboard::isKeyDown(std::uint8_t virtualKey) {
    return wayland::isVirtualKeyDown(virtualKey, [this](std::uint8_t key) {
        const unsigned code = keys().keyOf(key);
        return code != 0 && held(code);
    });
}

bool KdeKeyboard::anyKeyDown() {
    return !m_held.empty();
}

QString KdeKeyboard::keyName(std::uint8_t virtualKey) {
    return wayland::keyCapText(keys().keysymOf(virtualKey));
}

} // namespace quillet::platform
