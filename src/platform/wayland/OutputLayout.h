#pragma once

#include <QRect>

namespace quillet::platform {

class WaylandConnection;

// The rectangle around every output of the compositor, in its global coordinates (the
// logical ones a scaled output takes up); empty when it has none. Asked anew each time:
// outputs come and go.
QRect outputLayout(WaylandConnection& connection);

} // namespace quillet::platform
