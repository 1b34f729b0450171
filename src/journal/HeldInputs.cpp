#include "journal/HeldInputs.h"

#include <algorithm>

namespace quillet::journal {

void HeldInputs::note(const JournalEvent& event) {
    switch (event.kind) {
    case InputKind::KeyDown:
        m_keys.insert(event.code);
        break;
    case InputKind::KeyUp:
        m_keys.erase(event.code);
        break;
    case InputKind::ButtonDown:
        m_buttons.insert(event.code);
        break;
    case InputKind::ButtonUp:
        m_buttons.erase(event.code);
        break;
    case InputKind::Motion:
        break;
    }
}

std::vector<JournalEvent> HeldInputs::takeReleases() {
    std::vector<JournalEvent> releases;
    for (int button : m_buttons)
        releases.push_back({InputKind::ButtonUp, 0, button, 0, 0});
    for (int key : m_keys)
        releases.push_back({InputKind::KeyUp, 0, key, 0, 0});
    m_keys.clear();
    m_buttons.clear();
    return releases;
}

void CancelKeyWatch::sending(const JournalEvent& event) {
    if (!isCancelKey(event.code))
        return;
    if (event.kind == InputKind::KeyDown) {
        ++m_echoesDue;
        m_heldByPlayback.insert(event.code);
        m_releaseSent.erase(event.code);
    } else if (event.kind == InputKind::KeyUp) {
        m_releaseSent.insert(event.code);
    }
}

bool CancelKeyWatch::cancelsOn(int keyCode) {
    if (!isCancelKey(keyCode))
        return false;
    if (m_echoesDue > 0) {
        --m_echoesDue;
        return false;
    }
    return m_heldByPlayback.count(keyCode) == 0;
}

void CancelKeyWatch::released(int keyCode) {
    if (m_releaseSent.erase(keyCode) > 0)
        m_heldByPlayback.erase(keyCode);
}

bool CancelKeyWatch::isCancelKey(int keyCode) const {
    return std::find(m_keys.begin(), m_keys.end(), keyCode) != m_keys.end();
}

} // namespace quillet::journal
