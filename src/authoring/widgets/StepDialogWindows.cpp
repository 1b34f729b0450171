/*
 * Owns one instance of each of the five step dialogs. They are built in the constructor and
 * destroyed with this object, and each compose call forwards to the matching dialog's compose().
 * Because the dialogs persist, their field values carry over from one call to the next.
 */
#include "authoring/widgets/StepDialogWindows.h"

#include "authoring/widgets/TfrmExecute.h"
#include "authoring/widgets/TfrmInputBox.h"
#include "authoring/widgets/TfrmRepeat.h"
#include "authoring/widgets/TfrmWait.h"
#include "authoring/widgets/TfrmWaitforWindow.h"

namespace quillet::authoring {

StepDialogWindows::StepDialogWindows(catalogue::MacroCatalogue& catalogue,
                                     platform::Dialogs& dialogs)
    : m_wait(std::make_unique<TfrmWait>()), m_repeat(std::make_unique<TfrmRepeat>()),
      m_inputBox(std::make_unique<TfrmInputBox>()),
      m_waitForWindow(std::make_unique<TfrmWaitforWindow>(catalogue, dialogs)),
      m_execute(std::make_unique<TfrmExecute>()) {}

// Defined here, where the dialog classes are complete, so that the unique_ptr members can delete
// them.
StepDialogWindows::~StepDialogWindows() = default;

std::optional<QString> StepDialogWindows::composeDelay() {
    return m_wait->compose();
}

std::optional<QString> StepDialogWindows::composeRepeat() {
    return m_repeat->compose();
}

std::optional<QString> StepDialogWindows::composeInputBox() {
    return m_inputBox->compose();
}

std::optional<QString> StepDialogWindows::composeWaitForWindow() {
    return m_waitForWindow->compose();
}

std::optional<QString> StepDialogWindows::composeExecute() {
    return m_execute->compose();
}

} // namespace quillet::authoring
