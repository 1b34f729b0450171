#pragma once

#include "journal/JournalEvent.h"

#include <vector>

namespace quillet::journal {

// The key combination that ends a recording (Shift+Ctrl+F12), as key codes: the recorder
// sees its presses before the hot key fires, and they must not be played back.
struct StopChord {
    std::vector<int> triggerKeys;               // F12
    std::vector<std::vector<int>> modifierKeys; // each group must be held: {Shift_L, Shift_R}, ...
};

// Removes a stop chord that ends the recording: the trigger press and what follows it,
// and the presses of the chord's modifiers that lead straight up to it. Modifiers that
// were already held for earlier input stay, as does the pointer motion in between.
// Events that do not end with the chord are left alone.
void stripStopChord(std::vector<JournalEvent>& events, const StopChord& chord);

} // namespace quillet::journal
