#pragma once

#include "platform/WindowSystem.h"

namespace quillet::runtime {

// The form in which titles are compared: characters up to code 32 removed at both ends,
// the letters a to z upper-cased. Only the first 249 characters of a window's title count.
QString comparableTitle(const QString& title);
QString comparableWindowTitle(const QString& windowTitle);

// The first top-level window, in the system's order and hidden ones included, whose whole
// title matches title in the comparable form; 0 when none does.
platform::WindowId findTitledWindow(platform::WindowSystem& windows, const QString& title);

} // namespace quillet::runtime
