/*
 * Declares the wizard's stack of pages, one widget per WizardPage value, shown one at a time, and
 * exposes the controls on those pages as public pointers that the window reads and sets directly.
 * The constructor receives the keyboard, the hint presenter and the step dialogs. Each page has
 * its own private build function, and page() returns the widget that m_pages keeps for a
 * WizardPage.
 */
#pragma once

#include "authoring/WizardLogic.h"

#include <QStackedWidget>

// Only pointers to these widget types appear below, so forward declarations are enough and the Qt
// widget headers stay out of this header.
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quillet::platform {
class Keyboard;
}

namespace quillet::authoring {

// Only pointers and references to these types appear here, so their headers are not needed.
class HotKeyEdit;
class ScriptEditorPage;
class StepDialogs;

// A page's bold heading and a page's wrapped text.
QLabel* pageTitle(const QString& text);
QLabel* pageText(const QString& text);

// The wizard's pages, one shown at a time, with the controls the window reads and sets.
class WizardPages : public QStackedWidget {
    Q_OBJECT
public:
    WizardPages(platform::Keyboard& keyboard, HintPresenter& hints, StepDialogs& steps,
                QWidget* parent = nullptr);

    QWidget* page(WizardPage page) const;

    // Each control pointer starts as nullptr.
    QRadioButton* optRecKeys = nullptr;
    QRadioButton* optRecMouse = nullptr;
    QRadioButton* optStartApp = nullptr;
    QLineEdit* edtMacroName = nullptr;
    HotKeyEdit* hotKey1 = nullptr;
    QPushButton* cmdHotKeyHelp = nullptr;
    QLineEdit* edtTrigger = nullptr;
    QPushButton* cmdWinTitleHelp = nullptr;
    QComboBox* cbShortCuts = nullptr;
    QLineEdit* edtCommandLine = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* edtParameters = nullptr;
    QLineEdit* edtStartIn = nullptr;
    QPushButton* cmdBrowseFolder = nullptr;
    QRadioButton* optCapture = nullptr;
    QRadioButton* optManual = nullptr;
    QPushButton* cmdStartKeys = nullptr;
    QPushButton* cmdStopKeys = nullptr;
    QPushButton* cmdPlayKeys = nullptr;
    QPlainTextEdit* mmoKeys = nullptr;
    QPushButton* cmdRecordMouse = nullptr;
    QPushButton* cmdStopMouse = nullptr;
    QPushButton* cmdPlayMouse = nullptr;
    QRadioButton* optNormalSpeed = nullptr;
    QRadioButton* optHighSpeed = nullptr;
    ScriptEditorPage* pnlManualKeys = nullptr;
    QLabel* lblSummaryName = nullptr;
    QLabel* lblSummaryType = nullptr;
    QLabel* lblSummaryShortcut = nullptr;
    QLabel* lblSummaryTrigger = nullptr;

private:
    // Takes the page's key, a Qt object name and a heading text, and returns a QWidget for that
    // page.
    QWidget* addPage(WizardPage page, const char* objectName, const QString& title);
    void buildStart();
    void buildName();
    // Of all the build functions, only the hot-key page is given the keyboard.
    void buildHotKey(platform::Keyboard& keyboard);
    void buildStartApp();
    void buildKeystype();
    void buildRecordKeys();
    void buildRecordMouse();
    void buildFinished();

    // A QMap keeps its keys sorted, so walking it visits the pages in WizardPage order.
    QMap<WizardPage, QWidget*> m_pages;
};

} // namespace quillet::authoring
