#pragma once

// The X key codes of a US keyboard on an evdev server, as journals recorded on X11 hold
// them.
namespace quillet::testing::xkeys {

constexpr int kEscape = 9;
constexpr int kShift = 50;
constexpr int kA = 38;
constexpr int kB = 56;
constexpr int kC = 54;
constexpr int kH = 43;
constexpr int kI = 31;
constexpr int kSpace = 65;
constexpr int k4 = 13;
constexpr int k2 = 11;

} // namespace quillet::testing::xkeys
