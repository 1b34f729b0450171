#pragma once

#include "platform/Dialogs.h"

namespace quillet::app {

// The program's message boxes, captioned with the program's name.
class MessageBoxes : public platform::Dialogs {
public:
    void showError(const QString& text) override;
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text) override;
    // A warning box that waits for nobody: the program goes on working behind it.
    void showNotice(const QString& text);
};

} // namespace quillet::app
