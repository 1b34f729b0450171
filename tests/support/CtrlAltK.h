#pragma once

#include "platform/Keyboard.h"

#include <cstdint>

// Ctrl+Alt+K, the shortcut the tests' and benches' macros sit on.
namespace quillet::testing {

// Its value in the catalogue: 0x4000 (Ctrl) | 0x8000 (Alt) | 'K'.
inline constexpr int kCtrlAltKValue = 0x4000 | 0x8000 | 'K';

// Presses Ctrl+Alt+K on keyboard and lets go of it again.
inline void pressCtrlAltK(platform::Keyboard& keyboard) {
    for (const std::uint8_t key : {platform::vk::Control, platform::vk::Menu, std::uint8_t('K')})
        keyboard.sendKeyEvent(key, 0, 0);
    for (const std::uint8_t key : {std::uint8_t('K'), platform::vk::Menu, platform::vk::Control})
        keyboard.sendKeyEvent(key, 0, platform::KeyEventKeyUp);
}

} // namespace quillet::testing
