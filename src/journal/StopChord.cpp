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

// Removes the events at the indexes (highest first). The delay of a removed event moves to
// the event after it, so the timing of what stays is as it was.
void removeKeepingTime(std::vector<JournalEvent>& events, const std::vector<size_t>& indexes) {
    for (size_t i : indexes) {
        if (i + 1 < events.size())
            events[i + 1].delayMs += events[i].delayMs;
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The indexes of the approach-key events that end events before end (motion may lie
// between). A release whose press came earlier stays, so a key pressed for earlier input
// is never left held.
std::vector<size_t> approachToDrop(const std::vector<JournalEvent>& events, size_t end,
                                   const StopChord& chord) {
    size_t begin = end;
    while (begin > 0) {
        const JournalEvent& event = events[begin - 1];
        if (event.kind != InputKind::Motion &&
            !(isKey(event) && contains(chord.approachKeys, event.code)))
            break;
        --begin;
    }
    std::set<int> down;
    std::vector<size_t> dropped;
    for (size_t i = begin; i < end; ++i) {
        if (events[i].kind == InputKind::KeyDown)
            down.insert(events[i].code);
        if (events[i].kind == InputKind::KeyDown ||
            (events[i].kind == InputKind::KeyUp && down.count(events[i].code)))
            dropped.push_back(i);
    }
    return dropped;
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

    // Walk back from the trigger over the modifier presses (and motion) that lead to it,
    // then over the approach keys.
    std::vector<JournalEvent> kept(events.begin(), triggerAt);
    std::vector<size_t> dropped;
    size_t i = kept.size();
    for (; i-- > 0;) {
        const JournalEvent& event = kept[i];
        if (event.kind == InputKind::Motion)
            continue;
        if (event.kind != InputKind::KeyDown || !isModifier(chord, event.code))
            break;
        dropped.push_back(i);
    }
    for (size_t approach : approachToDrop(kept, i + 1, chord))
        dropped.push_back(approach);
    std::sort(dropped.begin(), dropped.end(), std::greater<>());
    removeKeepingTime(kept, dropped);
    events = std::move(kept);
}

void dropEarlierReleases(std::vector<JournalEvent>& events) {
    std::set<std::pair<bool, int>> pressed; // (button, code)
    std::vector<size_t> dropped;
    for (size_t i = 0; i < events.size(); ++i) {
        const JournalEvent& event = events[i];
        const bool button =
            event.kind == InputKind::ButtonDown || event.kind == InputKind::ButtonUp;
        if (event.kind == InputKind::KeyDown || event.kind == InputKind::ButtonDown)
            pressed.insert({button, event.code});
        else if (event.kind != InputKind::Motion && !pressed.count({button, event.code}))
            dropped.push_back(i);
    }
    std::reverse(dropped.begin(), dropped.end());
    removeKeepingTime(events, dropped);
}

} // namespace quillet::journal
