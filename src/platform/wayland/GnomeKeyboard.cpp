/*
 * Types into mutter's remote-desktop session. Keys that type no character go out as evdev codes
 * from m_keys and are tracked in m_held. Characters are looked up on the GNOME layout and bound to
 * a pool of virtual keys (m_characterKeys), each carrying its layout key and modifiers until it is
 * rebound. keyForCharacter binds a character and returns its virtual key, which sendKeyEvent
 * presses later; the pool is reused least recently used first, so a binding has to be pressed
 * before enough other characters take its key. isKeyDown and anyKeyDown combine held keys, bound
 * keys and, when watched, the seat's modifiers.
 */
#include "platform/wayland/GnomeKeyboard.h"

#include "platform/RuntimeError.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "platform/wayland/WaylandKeyQueries.h"
#include "platform/wayland/WaylandLog.h"

#include <algorithm>

namespace quillet::platform {

namespace {

// Returned by keyForCharacter when no virtual key can type the character.
constexpr std::uint16_t kNoKey = 0xFFFF;

// Typed by keys whose place is the same on every layout.
bool layoutIndependent(char32_t ch) {
    // Control characters, space and DEL, such as Tab (0x09) or carriage return (0x0D), go through
    // m_keys rather than the layout.
    return ch < 0x20 || ch == U' ' || ch == 0x7F;
}

} // namespace

std::unique_ptr<GnomeKeyboard> GnomeKeyboard::open(QString* error) {
    QString why;
    // The layout opens before the session, so after its round trip hasKeymap tells whether the
    // seat already had a keyboard.
    auto layout = wayland::GnomeLayout::open(&why);
    if (!layout) {
        if (error)
            *error = QStringLiteral("The keyboard layout cannot be read: %1").arg(why);
        return nullptr;
    }
    auto session = wayland::GnomeRemoteDesktop::open(error);
    if (!session)
        return nullptr;
    // mutter gives the seat the session's keyboard when it first uses it: a tap of Shift,
    // which types nothing, makes it come.
    if (!layout->hasKeymap()) {
        // keycode() takes evdev codes, as the subtraction of EvdevOffset elsewhere shows, so no
        // offset is added here.
        constexpr unsigned kLeftShift = 42;
        session->keycode(kLeftShift, true);
        session->keycode(kLeftShift, false);
    }
    // The wait runs even when a keymap came with the first round trip, for the extra round trip
    // waitForKeymap makes; ReadyTimeout turns into 10000 ms.
    if (!layout->waitForKeymap(ReadyTimeout)) {
        if (error)
            *error = QStringLiteral("GNOME gives the session no keyboard: its remote-desktop "
                                    "session started, but no keyboard layout arrived.");
        return nullptr;
    }
    return std::make_unique<GnomeKeyboard>(std::move(session), std::move(layout));
}

GnomeKeyboard::GnomeKeyboard(std::unique_ptr<wayland::GnomeRemoteDesktop> session,
                             std::unique_ptr<wayland::GnomeLayout> layout)
    : m_session(std::move(session)), m_layout(std::move(layout)) {
    // Every key m_keys counts as a character key starts unbound (character 0) with lastUse 0, so
    // the first bindings take them in index order.
    for (int key = 0; key < 256; ++key)
        if (m_keys.isCharacterKey(static_cast<std::uint8_t>(key)))
            m_characterKeys.push_back({static_cast<std::uint8_t>(key), 0, {}, 0, false, {}});
}

GnomeKeyboard::~GnomeKeyboard() {
    // Keys left down (an error in the middle of a key string) go up with the keyboard;
    // the last keys typed arrive before the session ends.
    try {
        // m_held holds xkb keycodes, so EvdevOffset comes off before the session sees them.
        for (const unsigned keycode : m_held)
            m_session->keycode(keycode - wayland::WaylandKeymap::EvdevOffset, false);
        // pressCharacterKey skips keys already up, and lifts the modifiers each held key pressed.
        for (CharacterKey& key : m_characterKeys)
            pressCharacterKey(key, false);
        m_session->sync();
    } catch (const RuntimeError& error) {
        // Nobody is left to tell but the log: the session is gone, and its keys with it.
        qCWarning(wayland::lcWayland, "%s", qPrintable(error.text()));
    }
}

// The code point is upper-case hex padded to at least four digits: é (0xE9) gives "U+00E9".
QString GnomeKeyboard::cannotTypeMessage(char32_t ch) {
    return QStringLiteral("The keyboard layout has no key for \"%1\" (U+%2): GNOME cannot "
                          "type it. Add a layout that has it, or leave it out.")
        .arg(QString::fromUcs4(&ch, 1),
             QString::number(static_cast<uint>(ch), 16).toUpper().rightJustified(4, u'0'));
}

// A linear search of the pool; nullptr for a virtual key that is not a character key, which
// sendKeyEvent then hands to m_keys.
GnomeKeyboard::CharacterKey* GnomeKeyboard::characterKey(std::uint8_t virtualKey) {
    const auto found = std::find_if(
        m_characterKeys.begin(), m_characterKeys.end(),
        [virtualKey](const CharacterKey& key) { return key.virtualKey == virtualKey; });
    return found == m_characterKeys.end() ? nullptr : &*found;
}

std::uint8_t GnomeKeyboard::bindCharacterKey(char32_t ch, wayland::GnomeLayout::Key key) {
    // A key already bound to ch is taken again, so at most one key is ever bound to a character.
    CharacterKey* bound = nullptr;
    for (CharacterKey& candidate : m_characterKeys)
        if (candidate.character == ch)
            bound = &candidate;
    // Else the key used longest ago that is not held down types ch from now on.
    if (!bound)
        for (CharacterKey& candidate : m_characterKeys)
            if (!candidate.down && (!bound || candidate.lastUse < bound->lastUse))
                bound = &candidate;
    // vk::None when every key is held, or when ch's own key is still down: with a and b bound and
    // a held, asking for a again gives vk::None, and its key is not refreshed.
    if (!bound || bound->down)
        return vk::None;
    bound->character = ch;
    bound->key = std::move(key); // as the layout has it now
    // The bump keeps this key from being taken by the very next binding.
    bound->lastUse = ++m_uses;
    return bound->virtualKey;
}

std::uint16_t GnomeKeyboard::keyForCharacter(char32_t ch) {
    // m_keys gives 0 for such a character it lacks, which becomes kNoKey.
    if (layoutIndependent(ch)) {
        const std::uint16_t key = m_keys.keyForCharacter(ch);
        return key != 0 ? key : kNoKey;
    }
    // Without a layoutGroup watcher group stays nullopt, and GnomeLayout::keyFor falls back to the
    // group its own keyboard last heard of.
    std::optional<unsigned> group;
    if (m_layoutGroup)
        group = m_layoutGroup();
    std::optional<wayland::GnomeLayout::Key> key = m_layout->keyFor(ch, group);
    // The throw comes before any binding, so the pool is left as it was.
    if (!key)
        throw RuntimeError(cannotTypeMessage(ch));
    const std::uint8_t virtualKey = bindCharacterKey(ch, std::move(*key));
    return virtualKey == vk::None ? kNoKey : virtualKey;
}

bool GnomeKeyboard::evdevHeld(unsigned evdev) const {
    // m_held stores xkb keycodes, so the evdev code gets EvdevOffset added to compare; a modifier
    // also counts when some character key pressed it.
    if (std::find(m_held.begin(), m_held.end(), evdev + wayland::WaylandKeymap::EvdevOffset) !=
        m_held.end())
        return true;
    return std::any_of(m_characterKeys.begin(), m_characterKeys.end(), [evdev](const auto& key) {
        return std::find(key.pressedModifiers.begin(), key.pressedModifiers.end(), evdev) !=
               key.pressedModifiers.end();
    });
}

// The modifiers the character's level needs go down with its key, those not down already.
void GnomeKeyboard::pressCharacterKey(CharacterKey& key, bool down) {
    // lastUse advances even on a repeated press or release, so a key in use is the last to be
    // rebound.
    key.lastUse = ++m_uses;
    // A second down, or a second up, sends nothing, so no modifier is ever pressed twice by one
    // key.
    if (down == key.down)
        return;
    if (down) {
        // Only modifiers not down already are pressed and recorded, so releasing this key never
        // lifts one that m_held or another key still needs: typing A then B, both with Shift, B
        // finds Shift held through A and presses only its own key.
        for (const unsigned modifier : key.key.modifiers)
            if (!evdevHeld(modifier)) {
                m_session->keycode(modifier, true);
                key.pressedModifiers.push_back(modifier);
            }
        m_session->keycode(key.key.evdev, true);
    } else {
        // The key goes up first, then its modifiers in the reverse order of pressing.
        m_session->keycode(key.key.evdev, false);
        for (auto modifier = key.pressedModifiers.rbegin(); modifier != key.pressedModifiers.rend();
             ++modifier)
            m_session->keycode(*modifier, false);
        key.pressedModifiers.clear();
    }
    key.down = down;
}

void GnomeKeyboard::sendKeyEvent(std::uint8_t virtualKey, std::uint8_t, std::uint32_t flags) {
    // Flags without KeyEventKeyUp count as a press; the scan code plays no part.
    const bool down = (flags & KeyEventKeyUp) == 0;
    if (CharacterKey* key = characterKey(virtualKey)) {
        if (key->character != 0) // else bound to nothing yet: no key
            pressCharacterKey(*key, down);
        return;
    }
    const unsigned keycode = m_keys.keycodeOf(virtualKey);
    if (keycode == 0)
        return; // a key no keyboard has is not pressed
    m_session->keycode(keycode - wayland::WaylandKeymap::EvdevOffset, down);
    // A key pressed twice is down once, as on a keyboard.
    if (!down)
        std::erase(m_held, keycode);
    else if (std::find(m_held.begin(), m_held.end(), keycode) == m_held.end())
        m_held.push_back(keycode);
}

std::uint32_t GnomeKeyboard::scanCodeOf(std::uint8_t virtualKey) {
    return wayland::evdevCodeOf(m_keys, virtualKey);
}

bool GnomeKeyboard::isKeyDown(std::uint8_t virtualKey) {
    // A character key answers with its own flag; the seat's modifiers are not asked.
    if (const CharacterKey* key = characterKey(virtualKey))
        return key->down;
    if (m_seatModifiers) {
        using Extension = wayland::GnomeShellExtension;
        // Only Shift, Control and Menu (Alt) have a seat mask; for them an unknown seat state
        // counts as nothing held, and the check falls through to this keyboard's own keys.
        const std::uint32_t mask = virtualKey == vk::Shift     ? Extension::ShiftMask
                                   : virtualKey == vk::Control ? Extension::ControlMask
                                   : virtualKey == vk::Menu    ? Extension::AltMask
                                                               : 0;
        if (mask != 0 && (m_seatModifiers().value_or(0) & mask) != 0)
            return true;
    }
    // The test given to isVirtualKeyDown looks only at m_held, through the xkb keycode m_keys
    // gives each key it is asked about.
    return wayland::isVirtualKeyDown(virtualKey, [this](std::uint8_t key) {
        const unsigned keycode = m_keys.keycodeOf(key);
        return keycode != 0 && std::find(m_held.begin(), m_held.end(), keycode) != m_held.end();
    });
}

bool GnomeKeyboard::anyKeyDown() {
    using Extension = wayland::GnomeShellExtension;
    // Super counts here, though isKeyDown maps no virtual key to it, so a held Super also makes
    // typing wait.
    constexpr std::uint32_t held =
        Extension::ShiftMask | Extension::ControlMask | Extension::AltMask | Extension::SuperMask;
    return !m_held.empty() ||
           std::any_of(m_characterKeys.begin(), m_characterKeys.end(),
                       [](const CharacterKey& key) { return key.down; }) ||
           (m_seatModifiers && (m_seatModifiers().value_or(0) & held) != 0);
}

QString GnomeKeyboard::keyName(std::uint8_t virtualKey) {
    // The key-cap text comes from m_keys' keysym, not from the GNOME layout.
    return wayland::keyCapText(m_keys.keysymOf(virtualKey));
}

} // namespace quillet::platform
