#pragma once

#include <functional>

namespace quillet::platform {
class Keyboard;
}

namespace quillet::keys {

// How often the keys are looked at while waiting for the user to let go of them.
inline constexpr int KeyReleasePollMs = 15;

// Returns once stillDown() is false. Events are processed at least once and go on being
// handled meanwhile; the keys are looked at every KeyReleasePollMs, not in a busy loop.
//
// Typing must wait for the user's keys: a key the user still holds swallows a synthesized
// press of the same key, and a held modifier changes what the synthesized keys mean.
void waitForKeysReleased(const std::function<bool()>& stillDown);

// Returns once no key of the keyboard is down.
void waitForKeyboardReleased(platform::Keyboard& keyboard);

} // namespace quillet::keys
