#pragma once

#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"

#include <exception>

namespace quillet::platform {

// Runs work where control enters the program from the event loop: an error that ends the
// work is shown in an error box instead of crossing the event loop. Returns whether the
// work ran to its end.
template <typename Work> bool reportErrors(Dialogs& dialogs, Work&& work) {
    try {
        work();
        return true;
    } catch (const RuntimeError& error) {
        dialogs.showError(error.text());
    } catch (const std::exception& error) {
        dialogs.showError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace quillet::platform
