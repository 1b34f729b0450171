#pragma once

#include <QIcon>

namespace quillet::common {

// The 16 x 16 icons of the list rows: 0 a program window (start an application or
// document), 1 a key cap (keystrokes, advanced macros), 2 a mouse (mouse and keyboard).
QIcon rowIcon(int index);

} // namespace quillet::common
