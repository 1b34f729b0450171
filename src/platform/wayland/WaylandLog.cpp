/*
 * Defines the quillet.wayland logging category, which shows info messages and above unless rules
 * change it.
 */
#include "platform/wayland/WaylandLog.h"

namespace quillet::platform::wayland {

Q_LOGGING_CATEGORY(lcWayland, "quillet.wayland", QtInfoMsg)

} // namespace quillet::platform::wayland
