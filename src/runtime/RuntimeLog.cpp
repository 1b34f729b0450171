/*
 * Defines the runtime log category, showing info and above by default.
 */
#include "runtime/RuntimeLog.h"

namespace quillet::runtime {

Q_LOGGING_CATEGORY(lcRuntime, "quillet.runtime", QtInfoMsg)

} // namespace quillet::runtime
