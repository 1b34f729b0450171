#include "journal/StopChord.h"

#include <algorithm>
#include <set>

namespace quillet::journal {

namespace {

bool contains(const std::vector<int>& keys, int code) {
    return std::find(keys.begin(), keys.end(), code) != keys.end();
}

bool isModifier(const StopChord& chord, int code) {
    return std::any_of(chord.modifierKeys.begin(), chord.modifierKeys.end(),
                       [&](const std::vector<int>& group) { return contains(group, code); });
}

bool isKey(const JournalEvent& event) {
    return event.kind == InputKind::KeyDown || event.kind == InputKind::KeyUp;
}

// After the trigger press only its own repeats and releases, releases of the modifiers
// and pointer motion may follow.
bool onlyChordTail(const StopChord& chord, std::vector<JournalEvent>::const_iterator from,
                   std::vector<JournalEvent>::const_iterator end) {
    return std::all_of(from, end, [&](const JournalEvent& event) {
        if (event.kind == InputKind::Motion)
            return true;
        if (!isKey(event))
            return false;
        if (contains(chord.triggerKeys, event.code))
            return true;
        return event.kind == InputKind::KeyUp && isModifier(chord, event.code);
    });
}

} // namespace

void stripStopChord(std::vector<JournalEvent>& events, const StopChord& chord) {
    const auto trigger = std::find_if(events.rbegin(), events.rend(), [&](const JournalEvent& e) {
        return e.kind == InputKind::KeyDown && contains(chord.triggerKeys, e.code);
    });
    if (trigger == events.rend())
        return;
    auto triggerAt = std::prev(trigger.base());
    // A held trigger repeats: the chord begins with the first of its presses.
    while (triggerAt != events.begin() && std::prev(triggerAt)->kind == InputKind::KeyDown &&
           contains(chord.triggerKeys, std::prev(triggerAt)->code))
        --triggerAt;
    if (!onlyChordTail(chord, std::next(triggerAt), events.end()))
        return;

    std::set<int> held;
    for (auto it = events.begin(); it != triggerAt; ++it) {
        if (it->kind == InputKind::KeyDown)
            held.insert(it->code);
        else if (it->kind == InputKind::KeyUp)
            held.erase(it->code);
    }
    const bool chordHeld = std::all_of(
        chord.modifierKeys.begin(), chord.modifierKeys.end(), [&](const std::vector<int>& group) {
            return std::any_of(group.begin(), group.end(),
                               [&](int code) { return held.count(code) > 0; });
        });
    if (!chordHeld)
        return;

    // Walk back from the trigger over the modifier presses (and motion) that lead to it.
    std::vector<JournalEvent> kept(events.begin(), triggerAt);
    std::vector<size_t> dropped;
    for (size_t i = kept.size(); i-- > 0;) {
        const JournalEvent& event = kept[i];
        if (event.kind == InputKind::Motion)
            continue;
        if (event.kind != InputKind::KeyDown || !isModifier(chord, event.code))
            break;
        dropped.push_back(i);
    }
    // The delay of a dropped press moves to the event after it, so timing stays as it was.
    for (size_t i : dropped) {
        if (i + 1 < kept.size())
            kept[i + 1].delayMs += kept[i].delayMs;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    }
    events = std::move(kept);
}

} // namespace quillet::journal
