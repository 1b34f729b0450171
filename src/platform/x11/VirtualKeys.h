#pragma once

#include <cstdint>

namespace quillet::platform {

// The one place where the virtual-key codes of the catalogue's shortcut values and of the
// key strings meet X keysyms. Letters, digits, function, editing, cursor, keypad and
// modifier keys map by meaning; the punctuation keys map to the keysyms their key caps
// show on a US keyboard.

// Keysyms are X's KeySym values; the header stays free of X headers, whose macros clash
// with Qt's names.

// The keysym of a virtual key, 0 (NoSymbol) when it has none.
unsigned long keysymForVirtualKey(std::uint8_t virtualKey);

// The virtual key of a keysym (a letter in either case gives its letter key), 0 when the
// keysym has none.
std::uint8_t virtualKeyForKeysym(unsigned long keysym);

} // namespace quillet::platform
