#pragma once

#include "app/TrayLogic.h"

#include <QTimer>
#include <QWidget>

class QMenu;
class QSystemTrayIcon;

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
    // terminate ends the event loop without asking the windows to close. Without
    // placesWindows the list window's place is left to the desktop: only its size is kept.
    TQuillet(catalogue::MacroCatalogue& catalogue, platform::Shell& shell,
             platform::Dialogs& dialogs, bool placesWindows, CommandLine& commandLine,
             listwin::TfrmMain& listWindow, HelpPages help, std::function<void()> terminate,
             QWidget* parent = nullptr);
    ~TQuillet() override;

    TrayLogic& logic() { return m_logic; }
    QSystemTrayIcon& trayIcon() { return *m_trayIcon; }
    QMenu& popupMenu() { return *m_popupMenu; }
    QTimer& playbackTimer() { return m_playbackTimer; }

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

    catalogue::MacroCatalogue& m_catalogue;
    CommandLine& m_commandLine;
    listwin::TfrmMain& m_listWindow;
    bool m_placesWindows;
    TrayLogic m_logic;
    QMenu* m_popupMenu = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QTimer m_playbackTimer;
};

} // namespace quillet::app
