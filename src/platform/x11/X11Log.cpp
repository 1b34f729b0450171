#include "platform/x11/X11Log.h"

namespace quillet::platform::x11 {

Q_LOGGING_CATEGORY(lcX11, "quillet.x11", QtInfoMsg)

} // namespace quillet::platform::x11
