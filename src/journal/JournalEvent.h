#pragma once

#include <cstdint>
#include <vector>

namespace quillet::journal {

enum class InputKind : std::uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, Motion };

// One recorded input event. Keys are X key codes, buttons X pointer buttons (4 to 7 are
// the wheel); a motion carries the pointer position on the screen.
struct JournalEvent {
    InputKind kind = InputKind::KeyDown;
    std::uint32_t delayMs = 0; // time since the previous event
    int code = 0;              // key code or button; 0 for a motion
    int x = 0;
    int y = 0;

    bool operator==(const JournalEvent&) const = default;
};

inline bool isPointerEvent(const JournalEvent& event) {
    return event.kind != InputKind::KeyDown && event.kind != InputKind::KeyUp;
}

struct Journal {
    int screenWidth = 0;
    int screenHeight = 0;
    bool keyboardOnly = false;
    std::vector<JournalEvent> events;

    bool operator==(const Journal&) const = default;
};

// Limits the file format puts on the values.
inline constexpr int MinKeyCode = 8;
inline constexpr int MaxKeyCode = 255;
inline constexpr int MinButton = 1;
inline constexpr int MaxButton = 255;
inline constexpr int MaxCoordinate = 32767;

} // namespace quillet::journal
