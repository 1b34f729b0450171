#pragma once

#include "authoring/StepDialogs.h"

#include <memory>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class Dialogs;
}

namespace quillet::authoring {

class TfrmWait;
class TfrmRepeat;
class TfrmInputBox;
class TfrmWaitforWindow;
class TfrmExecute;

// The five step dialogs, created once and kept for the whole run. Each returns its command
// to the caller, which inserts it into the script editor; the system clipboard is left
// alone.
class StepDialogWindows : public StepDialogs {
public:
    // The catalogue gives the wait-for-window separator; dialogs shows its two messages.
    StepDialogWindows(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs);
    ~StepDialogWindows() override;

    std::optional<QString> composeDelay() override;
    std::optional<QString> composeRepeat() override;
    std::optional<QString> composeInputBox() override;
    std::optional<QString> composeWaitForWindow() override;
    std::optional<QString> composeExecute() override;

    TfrmWait& frmWait() { return *m_wait; }
    TfrmRepeat& frmRepeat() { return *m_repeat; }
    TfrmInputBox& frmInputBox() { return *m_inputBox; }
    TfrmWaitforWindow& frmWaitforWindow() { return *m_waitForWindow; }
    TfrmExecute& frmExecute() { return *m_execute; }

private:
    std::unique_ptr<TfrmWait> m_wait;
    std::unique_ptr<TfrmRepeat> m_repeat;
    std::unique_ptr<TfrmInputBox> m_inputBox;
    std::unique_ptr<TfrmWaitforWindow> m_waitForWindow;
    std::unique_ptr<TfrmExecute> m_execute;
};

} // namespace quillet::authoring
