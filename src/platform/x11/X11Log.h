#pragma once

#include <QLoggingCategory>

namespace quillet::platform::x11 {

// What the X11 desktop does with the display: grabs, key-map changes, window events,
// playbacks. Silent unless QT_LOGGING_RULES="quillet.x11.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcX11)

} // namespace quillet::platform::x11
