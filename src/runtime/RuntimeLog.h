#pragma once

#include <QLoggingCategory>

namespace quillet::runtime {

// Which macro runs, and when a script starts and ends. Silent unless
// QT_LOGGING_RULES="quillet.runtime.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcRuntime)

} // namespace quillet::runtime
