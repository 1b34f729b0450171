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
    if (event.kind == InputKind::KeyDown && isCancelKey(event.code))
        ++m_echoesDue;
}

bool CancelKeyWatch::cancelsOn(int keyCode) {
    if (!isCancelKey(keyCode))
        return false;
    if (m_echoesDue > 0) {
        --m_echoesDue;
        return false;
    }
    return true;
}

bool CancelKeyWatch::isCancelKey(int keyCode) const {
    return std::find(m_keys.begin(), m_keys.end(), keyCode) != m_keys.end();
}

} // namespace quillet::journal
