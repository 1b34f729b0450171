#pragma once

#include "authoring/ScriptEditor.h"
#include "authoring/WizardLogic.h"

#include <QDialog>

#include <functional>

class QEventLoop;
class QLabel;
class QPushButton;

namespace quillet::authoring {

class StepDialogs;
class WizardPages;

// The new-macro wizard window "Macro Assistant", also the script editor of the properties
// dialog. What it does lives in WizardLogic; the window shows that state and forwards its
// controls' events.
class TfrmWizard : public QDialog, public ScriptEditor {
    Q_OBJECT
public:
    TfrmWizard(catalogue::MacroCatalogue& catalogue, runtime::RuntimeFlags& flags,
               platform::Platform platform, runtime::FinishReport& finish, HintPresenter& hints,
               StepDialogs& steps, const common::ProgramActions& actions,
               QWidget* parent = nullptr);

    WizardLogic& logic() { return m_logic; }
    WizardPages& pages() { return *m_pages; }

    // Shows the wizard for a new macro, application-modal, until it closes. Unlike exec(),
    // hiding the window during a recording does not end the modal showing.
    void showModally();

    bool editScript(const std::function<QString()>& nameAtSave) override;

    // The file and folder choosers behind the two "&Browse" buttons (file dialogs unless
    // replaced); an empty answer changes nothing.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    void setFolderChooser(std::function<QString()> chooser) { m_chooseFolder = std::move(chooser); }

    // Escape and Cancel ask before closing a new macro.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void connectFields();
    void connectButtons();
    void showState();
    void showFields();
    void focus(WizardFocus focus);

    WizardLogic m_logic;
    WizardPages* m_pages = nullptr;
    QLabel* m_imgWizard = nullptr;
    QLabel* m_imgEditWizard = nullptr;
    QPushButton* m_cmdStepBack = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QPushButton* m_cmdFinished = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QEventLoop* m_modalLoop = nullptr;
    std::function<QString()> m_chooseFile;
    std::function<QString()> m_chooseFolder;
    bool m_showingState = false;
};

} // namespace quillet::authoring
