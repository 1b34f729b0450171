/*
 * Keeps registrations as a map from id to combination, refuses combinations held by another id or
 * marked as held elsewhere, and turns simulated presses and late refusals into signals.
 */
#include "platform/fake/FakeHotKeys.h"

namespace quillet::platform {

int FakeHotKeys::acquireId() {
    // Ids count up from 1 and are never handed out again.
    const int id = m_nextId++;
    m_liveIds.insert(id);
    return id;
}

void FakeHotKeys::releaseId(int id) {
    m_liveIds.remove(id);
}

bool FakeHotKeys::isTaken(const Combination& combination) const {
    if (m_heldElsewhere.contains(combination))
        return true;
    for (const auto& held : m_registrations)
        if (held == combination)
            return true;
    return false;
}

bool FakeHotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) {
    const Combination combination{modifiers, virtualKey};
    // The id must be acquired and not yet registered; releasing an id leaves its registration in
    // place.
    if (!m_liveIds.contains(id) || m_registrations.contains(id) || isTaken(combination))
        return false;
    m_registrations.insert(id, combination);
    return true;
}

void FakeHotKeys::unregisterHotKey(int id) {
    m_registrations.remove(id);
}

void FakeHotKeys::holdElsewhere(std::uint32_t modifiers, std::uint8_t virtualKey) {
    m_heldElsewhere.append({modifiers, virtualKey});
}

void FakeHotKeys::refuseLater(int id) {
    // Only a registration still held is refused, so a second call for the same id emits nothing.
    if (m_registrations.remove(id) > 0)
        emit refused(id);
}

bool FakeHotKeys::press(std::uint32_t modifiers, std::uint8_t virtualKey) {
    const Combination combination{modifiers, virtualKey};
    for (auto it = m_registrations.cbegin(); it != m_registrations.cend(); ++it) {
        if (it.value() == combination) {
            emit pressed(it.key());
            return true;
        }
    }
    return false;
}

} // namespace quillet::platform
