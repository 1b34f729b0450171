#pragma once

#include "authoring/MacroProperties.h"

#include <QDialog>

class QEventLoop;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quillet::platform {
class Keyboard;
}

namespace quillet::authoring {

class HotKeyEdit;

// The macro properties dialog: name, shortcut and window trigger of a macro, with the
// program of an application macro, a new recording of a journal macro or the script of an
// advanced macro. What it does lives in MacroProperties.
class TfrmProperties : public QDialog {
    Q_OBJECT
public:
    // keyboard names the shortcut keys; stopRecordKey is the wizard's Shift+Ctrl+F12 slot.
    TfrmProperties(catalogue::MacroCatalogue& catalogue, journal::JournalControl& journal,
                   runtime::RuntimeFlags& flags, platform::Dialogs& dialogs,
                   platform::Keyboard& keyboard, ScriptEditor& scriptEditor,
                   keys::HotKeySlot& stopRecordKey, PropertiesActions actions = {},
                   QWidget* parent = nullptr);

    MacroProperties& logic() { return m_logic; }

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

    MacroProperties m_logic;
    QEventLoop* m_loop = nullptr;

    QLabel* imgStartApp;
    QLabel* imgKeys;
    QLabel* imgRecorder;
    QLabel* imgManKeys;
    QLabel* lblMacroType;
    QLineEdit* edtMacroName;
    QLabel* lblF;
    QLineEdit* edtFileName;
    QPushButton* cmdBrowse;
    QPushButton* cmdEditManKeys;
    QRadioButton* optNormalSpeed;
    QRadioButton* optHighSpeed;
    QLabel* lblParams;
    QLineEdit* edtParameters;
    QLabel* lblStartIn;
    QLineEdit* edtStartIn;
    QPushButton* cmdStartIn;
    QLabel* lblTriggers;
    HotKeyEdit* HotKey1;
    QLineEdit* edtTrigger;
    QWidget* pnlRecord;
    QPushButton* cmdRecord;
    QPushButton* cmdStop;
    QPushButton* cmdPlay;
    QPlainTextEdit* mmoKeys;
    QPushButton* Button2;
    QPushButton* cmdCancelProps;
};

} // namespace quillet::authoring
