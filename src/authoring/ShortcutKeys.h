#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <optional>

namespace quillet::authoring {

// The virtual key of a Qt key (keypad digits with the keypad modifier), 0 when it has none.
// Shifted US punctuation (Qt reports "!" for Shift+1) gives the key it is typed on.
std::uint8_t virtualKeyForQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The shortcut value a key press makes in the hot-key field: the virtual key plus the
// Shift, Ctrl and Alt bits. Nothing for a modifier key alone, a key without a virtual key,
// a key without modifiers and a key whose only modifier is Shift: the field refuses those.
std::optional<std::uint16_t> shortcutForKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace quillet::authoring
