#pragma once

#include <QString>

namespace quillet::runtime {

// The window that asks the user for a value in the middle of a script.
class ValuePrompt {
public:
    virtual ~ValuePrompt() = default;
    // Shows prompt (as plain text) and waits, handling events, until the user confirms;
    // returns what was entered. The entry field is empty again for the next prompt.
    virtual QString askValue(const QString& prompt) = 0;
};

} // namespace quillet::runtime
