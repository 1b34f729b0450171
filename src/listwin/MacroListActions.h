#pragma once

namespace quillet::listwin {

// Calls action with args when it is set.
template <typename Action, typename... Args> void callIfSet(const Action& action, Args... args) {
    if (action)
        action(args...);
}

} // namespace quillet::listwin
