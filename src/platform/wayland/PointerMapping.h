#pragma once

#include "journal/JournalEvent.h"

#include <cstdint>

namespace quillet::platform::wayland {

// How recorded pointer input is played through a virtual pointer.

// A place as an absolute motion takes it: x of xExtent across, y of yExtent down.
struct AbsolutePlace {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t xExtent = 0;
    std::uint32_t yExtent = 0;

    bool operator==(const AbsolutePlace&) const = default;
};

// The place of a recorded position on a recorded screen of width by height: the screen
// is laid over the whole output layout, which the compositor maps the extent onto, so a
// layout of the recorded size gets the recorded pixels and any other the same share of
// its width and height. A position off the screen is kept on its edge.
AbsolutePlace absolutePlace(int x, int y, int width, int height);

// What an X pointer button does on a Wayland seat: a button with its evdev code, or a
// step of the wheel along an axis (4 up, 5 down, 6 left, 7 right).
struct PointerAction {
    enum class Kind { None, Button, Scroll };
    Kind kind = Kind::None;
    std::uint32_t button = 0; // evdev code
    std::uint32_t axis = 0;   // wl_pointer axis: 0 vertical, 1 horizontal
    int steps = 0;            // positive down or right

    bool operator==(const PointerAction&) const = default;
};

// Kind::None for buttons a seat has no counterpart of.
PointerAction pointerActionOf(int xButton);

// Whether a seat plays the recorded pointer event: a motion, or a button it has a
// counterpart of; none without a pointer to play them with.
bool playsPointerEvent(const journal::JournalEvent& event, bool hasPointer);

} // namespace quillet::platform::wayland
