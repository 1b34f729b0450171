#pragma once

#include <QLoggingCategory>

namespace quillet::platform::wayland {

// What the Wayland desktop does with the compositor: globals, windows, activations.
// Silent unless QT_LOGGING_RULES="quillet.wayland.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcWayland)

} // namespace quillet::platform::wayland
