#pragma once

#include "platform/Platform.h"

namespace quillet::platform {

// One desktop back end with the services it owns: the program, its tests and its
// benchmarks all get their services from here, so they run on the same assembly.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The services of this desktop, with the dialogs the caller shows its messages in.
    virtual Platform platform(Dialogs& dialogs) = 0;
};

} // namespace quillet::platform
