/*
 * Binds characters to spare X keycodes and gives the keys back their empty state later. adopt
 * takes the spare keycodes from a reading of the map and keeps the records of keys whose bindings
 * the map still holds. bind chooses keys that may change now, free ones first and then those used
 * longest ago, gives each a character pair, and change writes all of them to the server in one
 * XkbChangeMap. keyFor turns a character into a virtual key plus a shift flag, and used stamps a
 * key's last event, which mayChange tests against SafeQuiet. restore writes the saved empty state
 * back to keys that have been quiet long enough.
 */
#include "platform/x11/SpareKeys.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyMap.h"
#include "platform/x11/X11Log.h"

#include <QChar>

#include <algorithm>
#include <xkbcommon/xkbcommon.h>

#include <X11/XKBlib.h>

namespace quillet::platform::x11 {

namespace {

// The parts change reads and rewrites: the key types that XkbTwoLevelIndex refers to, the symbols
// and the explicit components.
constexpr unsigned kMapParts = XkbKeyTypesMask | XkbKeySymsMask | XkbExplicitComponentsMask;

} // namespace

namespace {

// The two characters a spare key bound to ch types: a letter's lower and upper case, or
// ch twice.
std::pair<char32_t, char32_t> caseOf(char32_t ch) {
    const auto lower = static_cast<char32_t>(QChar::toLower(ch));
    const auto upper = static_cast<char32_t>(QChar::toUpper(lower));
    // 'a' or 'A' gives {'a', 'A'}; '5' has no other case and gives {'5', '5'}; the round-trip test
    // also gives a single character for any letter whose cases do not map back to each other.
    if (lower != upper && static_cast<char32_t>(QChar::toLower(upper)) == lower &&
        (ch == lower || ch == upper))
        return {lower, upper};
    return {ch, ch};
}

KeySym keysymOf(char32_t ch) {
    // 0 becomes NoSymbol, so the empty plain and shifted of a free key compare as a key without
    // symbols.
    return ch == 0 ? NoSymbol : xkb_utf32_to_keysym(ch);
}

} // namespace

bool SpareKeys::holdsOnlyOurs(const _XkbDesc* constXkb, unsigned keycode) const {
    // The Xkb macros take a non-const pointer; the map is only read here.
    auto* xkb = const_cast<XkbDescPtr>(constXkb);
    const auto key = std::find_if(m_keys.begin(), m_keys.end(),
                                  [keycode](const SpareKey& k) { return k.keycode == keycode; });
    // A binding of this object always has the shape change gives it: one group, two levels.
    if (key == m_keys.end() || !key->bound() || XkbKeyNumGroups(xkb, keycode) != 1 ||
        XkbKeyGroupWidth(xkb, keycode, 0) != 2)
        return false;
    return XkbKeySymEntry(xkb, keycode, 0, 0) == keysymOf(key->plain) &&
           XkbKeySymEntry(xkb, keycode, 1, 0) == keysymOf(key->shifted);
}

void SpareKeys::adopt(const _XkbDesc* constXkb, const std::vector<unsigned>& spareKeycodes) {
    auto* xkb = const_cast<XkbDescPtr>(constXkb);
    std::vector<SpareKey> keys;
    for (const unsigned keycode : spareKeycodes) {
        // Further keycodes are ignored, since each key needs its own virtual key number.
        if (std::ssize(keys) == SpareVirtualKeyCount)
            break;
        const auto old = std::find_if(m_keys.begin(), m_keys.end(), [keycode](const SpareKey& k) {
            return k.keycode == keycode;
        });
        // A key whose binding survived on the map keeps its whole record, including the empty
        // state saved for it.
        if (old != m_keys.end() && holdsOnlyOurs(xkb, keycode)) {
            keys.push_back(*old);
            continue;
        }
        // Otherwise the key's present state becomes the state restore gives back, and the key
        // counts as free.
        const XkbSymMapRec& symbols = xkb->map->key_sym_map[keycode];
        SpareKey key{keycode, symbols.kt_index[0], symbols.group_info, symbols.width,
                     xkb->server ? xkb->server->c_explicit[keycode]
                                 : static_cast<unsigned char>(0)};
        // Events sent with what the key held before may still be unread.
        if (old != m_keys.end())
            key.lastUse = old->lastUse;
        keys.push_back(key);
    }
    // The list is replaced as a whole: keycodes no longer spare drop out, and virtual key n is the
    // n-th key in spareKeycodes order.
    m_keys = std::move(keys);
}

std::uint16_t SpareKeys::keyFor(char32_t ch) const {
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (!m_keys[i].types(ch))
            continue;
        // On a key bound to {'a', 'A'}, 'A' takes the shifted level; a character bound alone has
        // plain equal to ch and stays unshifted.
        const bool shifted = ch != m_keys[i].plain;
        // For 'A' on the third key (i = 2): 0x100 | (FirstSpareVirtualKey + 2).
        return static_cast<std::uint16_t>((shifted ? 0x100 : 0) | (FirstSpareVirtualKey + i));
    }
    return 0;
}

unsigned SpareKeys::keycodeOf(std::uint8_t virtualKey) const {
    const std::size_t index = virtualKey - FirstSpareVirtualKey;
    // The range check and the index bound together reject virtual keys outside the spare range and
    // spare numbers beyond the keys held.
    return isSpareVirtualKey(virtualKey) && index < m_keys.size() ? m_keys[index].keycode : 0;
}

bool SpareKeys::wantedByAny(const SpareKey& key, const std::vector<char32_t>& characters) const {
    return std::any_of(characters.begin(), characters.end(),
                       [&key](char32_t ch) { return key.types(ch); });
}

SpareKeys::Clock::time_point SpareKeys::placeFreeAt(const std::vector<char32_t>& characters,
                                                    Clock::time_point now) const {
    auto at = Clock::time_point::max();
    for (const SpareKey& key : m_keys)
        if (!wantedByAny(key, characters))
            at = std::min(at, key.mayChange(now) ? now : key.lastUse + SafeQuiet);
    return at;
}

bool SpareKeys::bind(const std::vector<char32_t>& characters, Clock::time_point now) {
    std::vector<std::pair<char32_t, char32_t>> unbound;
    for (const char32_t ch : characters) {
        const auto pair = caseOf(ch);
        // Pairs are deduplicated, so 'a' and 'A' in one call need only one key.
        if (keyFor(ch) == 0 && std::find(unbound.begin(), unbound.end(), pair) == unbound.end())
            unbound.push_back(pair);
    }
    // Free keys first, then the ones used longest ago; wanted characters stay.
    std::vector<std::size_t> places;
    // Keys that type a wanted character are skipped, so they keep their bindings.
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (!wantedByAny(m_keys[i], characters) && m_keys[i].mayChange(now))
            places.push_back(i);
    // Free keys come before bound ones, then the oldest lastUse; the stable sort keeps keycode
    // order among ties.
    std::stable_sort(places.begin(), places.end(), [this](std::size_t a, std::size_t b) {
        if (m_keys[a].bound() != m_keys[b].bound())
            return !m_keys[a].bound();
        return m_keys[a].lastUse < m_keys[b].lastUse;
    });
    // With 3 characters to bind and 2 places, the first two are bound; the third stays unbound and
    // keyFor returns 0 for it.
    places.resize(std::min(places.size(), unbound.size()));
    // Nothing to change means no request, since every change makes every client reload its map.
    if (places.empty())
        return true;
    for (std::size_t i = 0; i < places.size(); ++i) {
        m_keys[places[i]].plain = unbound[i].first;
        m_keys[places[i]].shifted = unbound[i].second;
    }
    return change(places);
}

void SpareKeys::used(std::uint8_t virtualKey, Clock::time_point now) {
    const std::size_t index = virtualKey - FirstSpareVirtualKey;
    if (isSpareVirtualKey(virtualKey) && index < m_keys.size())
        m_keys[index].lastUse = now;
}

bool SpareKeys::anyBound() const {
    return std::any_of(m_keys.begin(), m_keys.end(), [](const SpareKey& k) { return k.bound(); });
}

SpareKeys::Clock::time_point SpareKeys::restoreSafeAt() const {
    // With nothing bound this is the clock's epoch, a time already past.
    Clock::time_point at{};
    for (const SpareKey& key : m_keys)
        if (key.bound())
            at = std::max(at, key.lastUse + SafeQuiet);
    return at;
}

bool SpareKeys::restore(Clock::time_point now) {
    std::vector<std::size_t> changedKeys;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].bound() && m_keys[i].mayChange(now)) {
            changedKeys.push_back(i);
            // Clearing plain and shifted makes change write the saved empty state.
            m_keys[i].plain = m_keys[i].shifted = 0;
        }
    }
    // With no key to change, no request is sent and the result is true.
    return changedKeys.empty() || change(changedKeys);
}

// Sends the keys' bindings in one request, with the rest of the map in their range as the
// server has it.
bool SpareKeys::change(const std::vector<std::size_t>& changedKeys) {
    // A fresh reading from the server, so the unchanged keys inside the sent range go back exactly
    // as the server holds them.
    XkbDescPtr xkb = XkbGetMap(m_display, kMapParts, XkbUseCoreKbd);
    if (!xkb || !xkb->map || !xkb->server) {
        if (xkb)
            XkbFreeKeyboard(xkb, 0, True);
        return false;
    }
    // The bounds start crossed, so min and max narrow them to the changed keycodes.
    unsigned first = xkb->max_key_code;
    unsigned last = xkb->min_key_code;
    for (const std::size_t index : changedKeys) {
        const SpareKey& key = m_keys[index];
        const KeySym plain = keysymOf(key.plain);
        const KeySym shifted = keysymOf(key.shifted);
        XkbSymMapRec& symbols = xkb->map->key_sym_map[key.keycode];
        // Both empty: the key returns to the type, group info, width and explicit components saved
        // by adopt.
        if (plain == NoSymbol && shifted == NoSymbol) {
            symbols.kt_index[0] = key.typeIndex;
            symbols.group_info = key.groupInfo;
            symbols.width = key.width;
            xkb->server->c_explicit[key.keycode] = key.explicitComponents;
        } else {
            // Makes room for two symbols on the key before they are written.
            XkbResizeKeySyms(xkb, static_cast<int>(key.keycode), 2);
            // Two levels, the second one with Shift alone. Clients still apply a locked
            // Caps Lock to a letter here, as to any key whose type leaves Lock unused:
            // the keyboard clears the lock keys while it types.
            symbols.kt_index[0] = XkbTwoLevelIndex;
            symbols.group_info = XkbSetGroupInfo(1, XkbWrapIntoRange, 0);
            symbols.width = 2;
            KeySym* syms = XkbKeySymsPtr(xkb, key.keycode);
            syms[0] = plain;
            syms[1] = shifted;
            // Marks the first group's type as set explicitly, so the server keeps XkbTwoLevelIndex
            // for this key.
            xkb->server->c_explicit[key.keycode] |= XkbExplicitKeyType1Mask;
        }
        first = std::min(first, key.keycode);
        last = std::max(last, key.keycode);
    }
    XkbMapChangesRec changes{};
    changes.changed = XkbKeySymsMask | XkbExplicitComponentsMask;
    changes.first_key_sym = static_cast<KeyCode>(first);
    // Keys 200 and 203 give a range of 4 keys; 201 and 202 are sent as they were read.
    changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
    changes.first_key_explicit = changes.first_key_sym;
    changes.num_key_explicit = changes.num_key_syms;
    // The trap catches X errors from the change, which decide the result.
    X11ErrorTrap trap(m_display);
    qCDebug(lcX11, "spare keycodes %u to %u rebound", first, last);
    XkbChangeMap(m_display, xkb, &changes);
    ++m_mapChanges;
    const bool ok = !trap.failed();
    XkbFreeKeyboard(xkb, 0, True);
    return ok;
}

} // namespace quillet::platform::x11
