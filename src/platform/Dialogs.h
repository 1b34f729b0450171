#pragma once

#include <QString>

namespace quillet::platform {

// The message boxes through which the logic talks to the user.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An error box with one OK button.
    virtual void showError(const QString& text) = 0;
    // A plain message box with one OK button.
    virtual void showMessage(const QString& text) = 0;
    // A warning box with Yes and No; true only for Yes.
    virtual bool askYesNo(const QString& text) = 0;
};

} // namespace quillet::platform
