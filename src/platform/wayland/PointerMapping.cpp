/*
 * Turns recorded X pointer input into what a Wayland virtual pointer takes. A position is clamped
 * into an absolute-motion place, and an X button number becomes an evdev button or a wheel step.
 * playsPointerEvent filters non-motion events through pointerActionOf, so changing the switch also
 * changes which recorded events a seat plays.
 */
#include "platform/wayland/PointerMapping.h"

#include <algorithm>

namespace quillet::platform::wayland {

namespace {

// Evdev codes of the pointer buttons (linux/input-event-codes.h).
constexpr std::uint32_t kButtonLeft = 0x110;
constexpr std::uint32_t kButtonRight = 0x111;
constexpr std::uint32_t kButtonMiddle = 0x112;
constexpr std::uint32_t kButtonSide = 0x113;
constexpr std::uint32_t kButtonExtra = 0x114;
constexpr std::uint32_t kVertical = 0;
constexpr std::uint32_t kHorizontal = 1;

// Clamps into [0, size-1], treating a size below 1 as 1 so the range never inverts: 2000 on 1920
// gives 1919, -5 gives 0, and anything on size 0 gives 0.
std::uint32_t onScreen(int value, int size) {
    return static_cast<std::uint32_t>(std::clamp(value, 0, std::max(size, 1) - 1));
}

} // namespace

// Extents are at least 1 too, so no motion carries a zero extent: (2000, 500, 1920, 1080) gives
// {1919, 500, 1920, 1080}.
AbsolutePlace absolutePlace(int x, int y, int width, int height) {
    return {onScreen(x, width), onScreen(y, height), static_cast<std::uint32_t>(std::max(width, 1)),
            static_cast<std::uint32_t>(std::max(height, 1))};
}

PointerAction pointerActionOf(int xButton) {
    using Kind = PointerAction::Kind;
    // Buttons 4 to 7 are wheel clicks of one step each, negative for up and left, matching the
    // sign of steps.
    switch (xButton) {
    case 1:
        return {Kind::Button, kButtonLeft};
    case 2:
        return {Kind::Button, kButtonMiddle};
    case 3:
        return {Kind::Button, kButtonRight};
    case 4:
        return {Kind::Scroll, 0, kVertical, -1};
    case 5:
        return {Kind::Scroll, 0, kVertical, 1};
    case 6:
        return {Kind::Scroll, 0, kHorizontal, -1};
    case 7:
        return {Kind::Scroll, 0, kHorizontal, 1};
    case 8: // back
        return {Kind::Button, kButtonSide};
    case 9: // forward
        return {Kind::Button, kButtonExtra};
    // Any other number, 0 and those above 9 included, gives the default action of Kind::None.
    default:
        return {};
    }
}

// A non-motion event is judged by its code alone: it plays when that code maps to a button or a
// wheel step.
bool playsPointerEvent(const journal::JournalEvent& event, bool hasPointer) {
    return hasPointer && (event.kind == journal::InputKind::Motion ||
                          pointerActionOf(event.code).kind != PointerAction::Kind::None);
}

} // namespace quillet::platform::wayland
