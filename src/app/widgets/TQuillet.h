#pragma once

#include "app/TrayLogic.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

class QMenu;

namespace quillet::listwin {
class TfrmMain;
}

namespace quillet::app {

class CommandLine;

// The tray host: the icon in the notification area with its pop-up menu, the timer that
// ends a process started with "/CLOSE", and the list window's saved bounds. The host is a
// window that is never shown, so the program has no taskbar entry of its own. What the
// commands do lives in TrayLogic.
class TQuillet : public QWidget {
    Q_OBJECT
public:
    // Without placesWindows the list window's place is left to the desktop: only its size is
    // kept.
    TQuillet(catalogue::MacroCatalogue& catalogue, platform::Shell& shell,
             platform::Dialogs& dialogs, bool placesWindows, CommandLine& commandLine,
             listwin::TfrmMain& listWindow, HelpPages help, const common::ProgramActions& actions,
             QWidget* parent = nullptr);
    ~TQuillet() override;

    TrayLogic& logic() { return m_logic; }
    QSystemTrayIcon& trayIcon() { return *m_trayIcon; }
    QMenu& popupMenu() { return *m_popupMenu; }
    QTimer& playbackTimer() { return m_playbackTimer; }

    // A StatusNotifierItem host reports a click on the icon as the item's activation and
    // has no double click; some hosts show no menu of their own but ask the item for it.
    // With this set, the activation opens the list window as a double click does, and the
    // request pops the menu up.
    void setStatusNotifierItem(bool item) { m_statusNotifierItem = item; }

    // Runs the macros the arguments name, then starts the playback timer.
    void doCommandLine(const QStringList& arguments);
    void playbackTimerTimer();

    // Gives the list window its saved bounds, or centres it.
    void setPosition();
    // Writes the list window's bounds; raises when the catalogue cannot be written.
    void savePosition();
    void centreListWindow();

protected:
    // The host asked to close: the position is saved and the program ends.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPopupMenu();
    void openListWindow(bool activate);
    void showAbout();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

    catalogue::MacroCatalogue& m_catalogue;
    CommandLine& m_commandLine;
    listwin::TfrmMain& m_listWindow;
    const common::ProgramActions& m_actions;
    bool m_placesWindows;
    bool m_statusNotifierItem = false;
    TrayLogic m_logic;
    QMenu* m_popupMenu = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QTimer m_playbackTimer;
};

} // namespace quillet::app
