#pragma once

#include "journal/JournalEvent.h"

#include <set>
#include <vector>

namespace quillet::journal {

// The keys and buttons a playback holds down, so that whatever ends it can let go of them.
class HeldInputs {
public:
    void note(const JournalEvent& event);
    // The releases of everything still held, keys after buttons; clears the set.
    std::vector<JournalEvent> takeReleases();
    bool empty() const { return m_keys.empty() && m_buttons.empty(); }

private:
    std::set<int> m_keys;
    std::set<int> m_buttons;
};

// Tells the user's cancel key from the playback's own: the playback counts the cancel
// key presses it sends, and each one it sees come back is its own echo. While the
// playback holds a cancel key down the server repeats it; those presses are its own too,
// up to the moment its release is seen.
class CancelKeyWatch {
public:
    explicit CancelKeyWatch(std::vector<int> cancelKeys = {}) : m_keys(std::move(cancelKeys)) {}

    // The playback is about to send event.
    void sending(const JournalEvent& event);
    // A key press was seen on the display: true when it is a cancel key the playback did
    // not send.
    bool cancelsOn(int keyCode);
    // A key release was seen on the display.
    void released(int keyCode);

private:
    bool isCancelKey(int keyCode) const;

    std::vector<int> m_keys;
    int m_echoesDue = 0;
    std::set<int> m_heldByPlayback; // pressed by the playback, its release not seen yet
    std::set<int> m_releaseSent;
};

} // namespace quillet::journal
