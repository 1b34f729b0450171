#pragma once

#include "listwin/MacroListLogic.h"

#include <QIcon>
#include <QWidget>

#include <array>

class QMenu;
class QPushButton;
class QStatusBar;

namespace quillet::runtime {
class WindowTriggerPoll;
}

namespace quillet::listwin {

class Banner;

struct ButtonPlace {
    int left;
    int width;
};
class MacroListView;

// The macro list window, the program's main window: the list of macros, five buttons, a
// status line and the list's pop-up menu. What it does lives in MacroListLogic.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    TfrmMain(catalogue::MacroCatalogue& catalogue, platform::Keyboard& keyboard,
             platform::Dialogs& dialogs, runtime::WindowTriggerPoll& triggers,
             const common::ProgramActions& actions, QWidget* parent = nullptr);

    MacroListLogic& logic() { return m_logic; }

    // Start-up, once, after the actions are wired: the list is filled, the hot keys bound,
    // the trigger poll started. Failures are shown and the later steps still run.
    void formCreate();

    void fillMacroList() { m_logic.fillMacroList(); }
    // The captions of the rows, in record order.
    QStringList rowCaptions() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls(platform::Keyboard& keyboard);
    void buildPopupMenu();
    void placeControls();
    void showRows();
    void showCommands();
    void showSelection();
    void reportSelection();

    MacroListLogic m_logic;
    const common::ProgramActions& m_actions;
    platform::Dialogs& m_dialogs;
    runtime::WindowTriggerPoll& m_triggers;
    std::array<QIcon, 3> m_icons;

    Banner* m_imgBanner = nullptr;
    MacroListView* m_lvMacro = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QPushButton* m_cmdNew = nullptr;
    QPushButton* m_cmdProperties = nullptr;
    QPushButton* m_cmdDeleteMacro = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QStatusBar* m_status = nullptr;
    QMenu* m_popupMenu = nullptr;
    QAction* m_mnuDelete = nullptr;
    QAction* m_mnuProperties = nullptr;
    QMenu* m_mnuCreateShortcut = nullptr;
    bool m_showingRows = false;
    std::array<ButtonPlace, 5> m_buttonPlaces{};
};

} // namespace quillet::listwin
