#pragma once

#include "journal/JournalEvent.h"

#include <vector>

namespace quillet::journal {

// A key combination that ends a recording, as key codes: the stop hot key Shift+Ctrl+F12,
// or the keys that pressed the Stop button (its accelerator Alt+R, or Space on the focused
// button). The recorder sees their presses before the program acts on them, and they must
// not be played back.
struct StopChord {
    std::vector<int> triggerKeys;               // F12
    std::vector<std::vector<int>> modifierKeys; // each group must be held: {Shift_L, Shift_R}, ...
    // Keys pressed and released right before the chord to reach what it presses (Tab and
    // Shift moving the focus to the button); they go with it.
    std::vector<int> approachKeys;
};

// Removes a stop chord that ends the recording: the trigger press and what follows it,
// the presses of the chord's modifiers that lead straight up to it, and before them whole
// presses and releases of its approach keys. Modifiers that were already held for earlier
// input stay, as does the pointer motion in between. Events that do not end with the
// chord are left alone.
void stripStopChord(std::vector<JournalEvent>& events, const StopChord& chord);

// Removes the releases of keys and buttons that were already down when the recording
// began (the Enter that closed a message box): played back, they would release what the
// playback never pressed.
void dropEarlierReleases(std::vector<JournalEvent>& events);

} // namespace quillet::journal
