#pragma once

#include "platform/WindowSystem.h"

#include <optional>

namespace quillet::testing {

// The listed window with that identity, if listed.
inline std::optional<platform::TopLevelWindow> listed(platform::WindowSystem& windows,
                                                      platform::WindowId id) {
    for (const auto& window : windows.topLevelWindows())
        if (window.id == id)
            return window;
    return std::nullopt;
}

// The place of a window in the list, -1 when it is not listed.
inline qsizetype placeOf(platform::WindowSystem& windows, platform::WindowId id) {
    const auto list = windows.topLevelWindows();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}

} // namespace quillet::testing
