#pragma once

#include <QString>

#include <optional>

namespace quillet::authoring {

// The dialogs that compose the script commands needing parameters (a delay, a repetition,
// a value prompt, a wait for a window, a program start). Each is shown modally and keeps
// its fields between showings; it returns the command its OK produced, or nothing when it
// was cancelled. The script editor inserts the command at its caret.
class StepDialogs {
public:
    virtual ~StepDialogs() = default;
    virtual std::optional<QString> composeDelay() = 0;
    virtual std::optional<QString> composeRepeat() = 0;
    virtual std::optional<QString> composeInputBox() = 0;
    virtual std::optional<QString> composeWaitForWindow() = 0;
    virtual std::optional<QString> composeExecute() = 0;
};

} // namespace quillet::authoring
