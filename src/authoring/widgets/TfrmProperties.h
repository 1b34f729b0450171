#pragma once

#include "authoring/MacroPropertiesLogic.h"

#include <QDialog>

class QEventLoop;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quillet::authoring {

class HotKeyEdit;

// The macro properties dialog: name, shortcut and window trigger of a macro, with the
// program of an application macro, a new recording of a journal macro or the script of an
// advanced macro. What it does lives in MacroPropertiesLogic.
class TfrmProperties : public QDialog {
    Q_OBJECT
public:
    // The platform's keyboard names the shortcut keys; stopRecordKey is the wizard's
    // Shift+Ctrl+F12 slot.
    TfrmProperties(catalogue::MacroCatalogue& catalogue, const platform::Platform& platform,
                   runtime::RuntimeFlags& flags, ScriptEditor& scriptEditor,
                   keys::HotKeySlot& stopRecordKey, const common::ProgramActions& actions,
                   QWidget* parent = nullptr);

    MacroPropertiesLogic& logic() { return m_logic; }

    // Shows the properties of record n modally and returns when the dialog has closed.
    void showProperties(int n);
    // Shows the properties of record n, application-modal, and returns at once.
    void openRecord(int n);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // The steps of buildControls, top to bottom.
    void buildHeading();
    void buildMacroRows();
    void buildTriggerRows();
    void buildRecordPanel();
    void buildClosingButtons();
    void orderTabs();
    void showKind();
    void showFields(const PropertiesFields& fields);
    PropertiesFields fields() const;
    void showButtons();
    void formClosed();

    void Button1Click();

    MacroPropertiesLogic m_logic;
    QEventLoop* m_loop = nullptr;

    QLabel* m_imgStartApp;
    QLabel* m_imgKeys;
    QLabel* m_imgRecorder;
    QLabel* m_imgManKeys;
    QLabel* m_lblMacroType;
    QLineEdit* m_edtMacroName;
    QLabel* m_lblF;
    QLineEdit* m_edtFileName;
    QPushButton* m_cmdBrowse;
    QPushButton* m_cmdEditManKeys;
    QRadioButton* m_optNormalSpeed;
    QRadioButton* m_optHighSpeed;
    QLabel* m_lblParams;
    QLineEdit* m_edtParameters;
    QLabel* m_lblStartIn;
    QLineEdit* m_edtStartIn;
    QPushButton* m_cmdStartIn;
    QLabel* m_lblTriggers;
    HotKeyEdit* m_hotKey1;
    QLineEdit* m_edtTrigger;
    QWidget* m_pnlRecord;
    QPushButton* m_cmdRecord;
    QPushButton* m_cmdStop;
    QPushButton* m_cmdPlay;
    QPlainTextEdit* m_mmoKeys;
    QPushButton* m_button2;
    QPushButton* m_cmdCancelProps;
};

} // namespace quillet::authoring
