#pragma once

#include "platform/WindowSystem.h"

#include <QString>

#include <functional>

namespace quillet::runtime {

// The FoundHandle value of a record: the windows its trigger has fired for, as decimal
// window identities joined by ",", oldest first.

// Whether one of the parts, read as a decimal number, is window. Parts that are no
// decimal number (only a hand edit makes them) match nothing.
bool historyHolds(QStringView history, platform::WindowId window);

// history with window added at the end. Parts that name no living window are dropped
// first: such a window can never be found again, and the value stays short enough to be
// read back whole (reads stop at 1023 characters). Should living windows alone exceed
// that, the oldest are dropped, so the newest entry is always read back.
QString historyWith(QStringView history, platform::WindowId window,
                    const std::function<bool(platform::WindowId)>& isLiving);

} // namespace quillet::runtime
