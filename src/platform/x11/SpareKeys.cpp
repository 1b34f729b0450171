#include "platform/x11/SpareKeys.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyMap.h"

#include <QChar>

#include <algorithm>
#include <thread>
#include <xkbcommon/xkbcommon.h>

#include <X11/XKBlib.h>

namespace quillet::platform::x11 {

namespace {

constexpr unsigned kMapParts = XkbKeyTypesMask | XkbKeySymsMask | XkbExplicitComponentsMask;

} // namespace

namespace {

// The two characters a spare key bound to ch types: a letter's lower and upper case, or
// ch twice.
std::pair<char32_t, char32_t> caseOf(char32_t ch) {
    const auto lower = static_cast<char32_t>(QChar::toLower(ch));
    const auto upper = static_cast<char32_t>(QChar::toUpper(lower));
    if (lower != upper && static_cast<char32_t>(QChar::toLower(upper)) == lower &&
        (ch == lower || ch == upper))
        return {lower, upper};
    return {ch, ch};
}

KeySym keysymOf(char32_t ch) {
    return ch == 0 ? NoSymbol : xkb_utf32_to_keysym(ch);
}

} // namespace

bool SpareKeys::holdsOnlyOurs(const _XkbDesc* constXkb, unsigned keycode) const {
    auto* xkb = const_cast<XkbDescPtr>(constXkb);
    const auto key = std::find_if(m_keys.begin(), m_keys.end(),
                                  [keycode](const SpareKey& k) { return k.keycode == keycode; });
    if (key == m_keys.end() || XkbKeyNumGroups(xkb, keycode) != 1 ||
        XkbKeyGroupWidth(xkb, keycode, 0) != 2)
        return false;
    const Binding& binding = m_bindings[static_cast<std::size_t>(key - m_keys.begin())];
    return binding.plain != 0 && XkbKeySymEntry(xkb, keycode, 0, 0) == keysymOf(binding.plain) &&
           XkbKeySymEntry(xkb, keycode, 1, 0) == keysymOf(binding.shifted);
}

void SpareKeys::adopt(const _XkbDesc* constXkb, const std::vector<unsigned>& spareKeycodes) {
    auto* xkb = const_cast<XkbDescPtr>(constXkb);
    std::vector<SpareKey> keys;
    std::vector<Binding> bindings;
    for (const unsigned keycode : spareKeycodes) {
        if (std::ssize(keys) == SpareVirtualKeyCount)
            break;
        const auto old = std::find_if(m_keys.begin(), m_keys.end(), [keycode](const SpareKey& k) {
            return k.keycode == keycode;
        });
        if (old != m_keys.end() && holdsOnlyOurs(xkb, keycode)) {
            keys.push_back(*old);
            bindings.push_back(m_bindings[static_cast<std::size_t>(old - m_keys.begin())]);
            continue;
        }
        const XkbSymMapRec& symbols = xkb->map->key_sym_map[keycode];
        keys.push_back(
            {keycode, symbols.kt_index[0], symbols.group_info, symbols.width,
             xkb->server ? xkb->server->c_explicit[keycode] : static_cast<unsigned char>(0)});
        bindings.emplace_back();
    }
    m_keys = std::move(keys);
    m_bindings = std::move(bindings);
}

std::uint16_t SpareKeys::keyFor(char32_t ch) const {
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        if (!m_bindings[i].types(ch))
            continue;
        const bool shifted = ch != m_bindings[i].plain;
        return static_cast<std::uint16_t>((shifted ? 0x100 : 0) | (FirstSpareVirtualKey + i));
    }
    return 0;
}

unsigned SpareKeys::keycodeOf(std::uint8_t virtualKey) const {
    const std::size_t index = virtualKey - FirstSpareVirtualKey;
    return isSpareVirtualKey(virtualKey) && index < m_keys.size() ? m_keys[index].keycode : 0;
}

bool SpareKeys::bind(const std::vector<char32_t>& characters) {
    const auto wanted = [&characters](const Binding& binding) {
        return std::any_of(characters.begin(), characters.end(),
                           [&binding](char32_t ch) { return binding.types(ch); });
    };
    std::vector<std::pair<char32_t, char32_t>> unbound;
    for (const char32_t ch : characters) {
        const auto pair = caseOf(ch);
        if (keyFor(ch) == 0 && std::find(unbound.begin(), unbound.end(), pair) == unbound.end())
            unbound.push_back(pair);
    }
    // Free keys first, then the ones used longest ago; wanted characters stay.
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < m_bindings.size(); ++i)
        if (!wanted(m_bindings[i]))
            places.push_back(i);
    std::stable_sort(places.begin(), places.end(), [this](std::size_t a, std::size_t b) {
        const bool freeA = m_bindings[a].plain == 0;
        const bool freeB = m_bindings[b].plain == 0;
        if (freeA != freeB)
            return freeA;
        return m_bindings[a].lastUse < m_bindings[b].lastUse;
    });
    places.resize(std::min(places.size(), unbound.size()));
    if (places.empty())
        return unbound.empty();

    // A client may still hold events of a replaced binding unread: give it time.
    Clock::time_point lastUse{};
    for (const std::size_t place : places)
        if (m_bindings[place].plain != 0)
            lastUse = std::max(lastUse, m_bindings[place].lastUse);
    if (lastUse != Clock::time_point{}) {
        XSync(m_display, False);
        std::this_thread::sleep_until(lastUse + RebindGrace);
    }

    for (std::size_t i = 0; i < places.size(); ++i)
        m_bindings[places[i]] = {unbound[i].first, unbound[i].second, {}};
    return change(places);
}

void SpareKeys::used(std::uint8_t virtualKey) {
    const std::size_t index = virtualKey - FirstSpareVirtualKey;
    if (isSpareVirtualKey(virtualKey) && index < m_bindings.size())
        m_bindings[index].lastUse = Clock::now();
}

bool SpareKeys::anyBound() const {
    return std::any_of(m_bindings.begin(), m_bindings.end(),
                       [](const Binding& b) { return b.plain != 0; });
}

bool SpareKeys::restore() {
    std::vector<std::size_t> changedKeys;
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings[i].plain != 0)
            changedKeys.push_back(i);
        m_bindings[i] = {};
    }
    return changedKeys.empty() || change(changedKeys);
}

// Sends the keys' bindings in one request, with the rest of the map in their range as the
// server has it.
bool SpareKeys::change(const std::vector<std::size_t>& changedKeys) {
    XkbDescPtr xkb = XkbGetMap(m_display, kMapParts, XkbUseCoreKbd);
    if (!xkb || !xkb->map || !xkb->server) {
        if (xkb)
            XkbFreeKeyboard(xkb, 0, True);
        return false;
    }
    unsigned first = xkb->max_key_code;
    unsigned last = xkb->min_key_code;
    for (const std::size_t index : changedKeys) {
        const SpareKey& key = m_keys[index];
        const KeySym plain = keysymOf(m_bindings[index].plain);
        const KeySym shifted = keysymOf(m_bindings[index].shifted);
        XkbSymMapRec& symbols = xkb->map->key_sym_map[key.keycode];
        if (plain == NoSymbol && shifted == NoSymbol) {
            symbols.kt_index[0] = key.typeIndex;
            symbols.group_info = key.groupInfo;
            symbols.width = key.width;
            xkb->server->c_explicit[key.keycode] = key.explicitComponents;
        } else {
            XkbResizeKeySyms(xkb, static_cast<int>(key.keycode), 2);
            // Two levels, the second one with Shift alone; Caps Lock leaves them be.
            symbols.kt_index[0] = XkbTwoLevelIndex;
            symbols.group_info = XkbSetGroupInfo(1, XkbWrapIntoRange, 0);
            symbols.width = 2;
            KeySym* syms = XkbKeySymsPtr(xkb, key.keycode);
            syms[0] = plain;
            syms[1] = shifted;
            xkb->server->c_explicit[key.keycode] |= XkbExplicitKeyType1Mask;
        }
        first = std::min(first, key.keycode);
        last = std::max(last, key.keycode);
    }
    XkbMapChangesRec changes{};
    changes.changed = XkbKeySymsMask | XkbExplicitComponentsMask;
    changes.first_key_sym = static_cast<KeyCode>(first);
    changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
    changes.first_key_explicit = changes.first_key_sym;
    changes.num_key_explicit = changes.num_key_syms;
    X11ErrorTrap trap(m_display);
    XkbChangeMap(m_display, xkb, &changes);
    ++m_mapChanges;
    const bool ok = !trap.failed();
    XkbFreeKeyboard(xkb, 0, True);
    return ok;
}

} // namespace quillet::platform::x11
