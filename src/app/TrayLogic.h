#pragma once

#include "app/HelpPages.h"

#include <QObject>

#include <functional>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::common {
struct ProgramActions;
}
namespace quillet::platform {
class Dialogs;
class Shell;
} // namespace quillet::platform

namespace quillet::app {

// What the tray icon and its menu do, without the widgets: the state of the Open and Show
// Hints items and the handlers of every command.
class TrayLogic : public QObject {
    Q_OBJECT
public:
    // What the tray host window does for its commands.
    struct Hooks {
        // Places the list window at its saved bounds and shows it; with activate it also
        // takes the focus, without it the window only comes to the top.
        std::function<void(bool activate)> openListWindow;
        std::function<void()> showAbout;
        // Writes the list window's bounds to the catalogue; raises when it cannot.
        std::function<void()> savePosition;
    };

    TrayLogic(catalogue::MacroCatalogue& catalogue, platform::Shell& shell,
              platform::Dialogs& dialogs, HelpPages help, const common::ProgramActions& actions,
              Hooks hooks);

    // Open stays disabled until the command line has been processed.
    bool openEnabled() const { return m_openEnabled; }
    void enableOpen();

    // The tick of Show Hints: read from Main/Show Hints at start-up, toggled by the item,
    // and set by the hint box when its own check box changes the setting.
    bool hintsTicked() const { return m_hintsTicked; }
    void readShowHints();
    void setHintsTicked(bool ticked);

    void open1Click();
    void trayIcon1DblClick();
    void mnuPrintMacrosClick();
    void mnuOperationClick();
    void mnuShowHintsClick();
    void n6Click();
    void n5Click();
    void n3Click();
    void m1Click();
    void u1Click();
    void o2Click();
    void t1Click();
    // Exit: the position is saved, then the program ends.
    void mnuCloseClick();
    // The host has been asked to close: the same as Exit.
    void formCloseQuery();

signals:
    void openEnabledChanged(bool enabled);
    void hintsTickedChanged(bool ticked);

private:
    void openPage(const QString& page);
    void saveAndTerminate();

    catalogue::MacroCatalogue& m_catalogue;
    platform::Shell& m_shell;
    platform::Dialogs& m_dialogs;
    HelpPages m_help;
    const common::ProgramActions& m_actions;
    Hooks m_hooks;
    bool m_openEnabled = false;
    bool m_hintsTicked = true;
};

} // namespace quillet::app
