/*
 * Hosts the tray icon and its pop-up menu in a hidden tool window, and hands the menu's commands
 * to TrayLogic, which calls back here to open the list window, show the About box and save the
 * list window's bounds. The menu is built once from trayMenuItems(), and two of its actions follow
 * signals from the logic. Running a command line starts a one-second timer that ends the program
 * once the command line asks for that. The saved bounds are read on each open of the list window;
 * when the program does not place windows, only the size is used.
 */
#include "app/widgets/TQuillet.h"

#include "app/CommandLine.h"
#include "app/TrayMenu.h"
#include "app/WindowPosition.h"
#include "app/widgets/AboutBox.h"
#include "catalogue/MacroCatalogue.h"
#include "common/CallIfSet.h"
#include "common/ProgramActions.h"
#include "listwin/widgets/TfrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

namespace quillet::app {

namespace {
constexpr int kPlaybackInterval = 1000;

// Uses the window's screen, or the primary screen when Qt reports none, so callers can always read
// a geometry.
QScreen* screenOf(const QWidget& window) {
    QScreen* screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

TQuillet::TQuillet(catalogue::MacroCatalogue& catalogue, platform::Shell& shell,
                   platform::Dialogs& dialogs, bool placesWindows, CommandLine& commandLine,
                   listwin::TfrmMain& listWindow, HelpPages help,
                   const common::ProgramActions& actions, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_catalogue(catalogue), m_commandLine(commandLine),
      m_listWindow(listWindow), m_actions(actions), m_placesWindows(placesWindows),
      m_logic(catalogue, shell, dialogs, std::move(help), actions,
              {.openListWindow = [this](bool activate) { openListWindow(activate); },
               .showAbout = [this] { showAbout(); },
               .savePosition = [this] { savePosition(); }}) {
    setObjectName(QStringLiteral("Quillet"));
    setWindowTitle(QStringLiteral("Quillet"));
    resize(112, 39);

    m_playbackTimer.setObjectName(QStringLiteral("PlaybackTimer"));
    m_playbackTimer.setInterval(kPlaybackInterval);
    connect(&m_playbackTimer, &QTimer::timeout, this, &TQuillet::playbackTimerTimer);

    buildPopupMenu();
    m_logic.readShowHints();

    m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/quillet/quillet.png")), this);
    m_trayIcon->setObjectName(QStringLiteral("TrayIcon1"));
    m_trayIcon->setToolTip(QStringLiteral("Velmora Quillet - Right Click for Options"));
    m_trayIcon->setContextMenu(m_popupMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TQuillet::iconActivated);
    m_trayIcon->show();
}

TQuillet::~TQuillet() = default;

void TQuillet::buildPopupMenu() {
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu* menu = m_popupMenu;
    for (const TrayMenuItem& row : trayMenuItems()) {
        // Level-0 rows go on the top menu; deeper rows go into the submenu opened last, or onto
        // the top menu while none has been opened.
        QMenu* into = row.level == 0 ? m_popupMenu : menu;
        if (row.isSeparator()) {
            into->addSeparator();
            continue;
        }
        // A submenu row only opens a menu for the rows after it to fill; it gets no command of its
        // own.
        if (row.submenu) {
            menu = m_popupMenu->addMenu(row.caption);
            menu->setObjectName(row.objectName + QStringLiteral("Menu"));
            menu->menuAction()->setObjectName(row.objectName);
            continue;
        }
        QAction* action = into->addAction(row.caption);
        action->setObjectName(row.objectName);
        action->setEnabled(row.initiallyEnabled);
        action->setCheckable(row.checkable);
        // A checkable item's tick follows the logic, not the click.
        connect(action, &QAction::triggered, this, [this, action, command = row.command] {
            // Qt has already flipped the tick when triggered arrives, so this undoes that flip;
            // command is a member pointer into TrayLogic and runs afterwards.
            if (action->isCheckable())
                action->setChecked(!action->isChecked());
            (m_logic.*command)();
        });
        if (row.objectName == u"Open1")
            connect(&m_logic, &TrayLogic::openEnabledChanged, action, &QAction::setEnabled);
        if (row.checkable) {
            // Starts from the logic's current state, so the tick is right before any signal
            // arrives.
            action->setChecked(m_logic.hintsTicked());
            connect(&m_logic, &TrayLogic::hintsTickedChanged, action, &QAction::setChecked);
        }
    }
}

void TQuillet::iconActivated(QSystemTrayIcon::ActivationReason reason) {
    // A double click always opens the list window; with a StatusNotifierItem a single activation
    // does too, and a context request pops the menu up here; otherwise the menu given to
    // setContextMenu is left to Qt.
    if (reason == QSystemTrayIcon::DoubleClick ||
        (m_statusNotifierItem && reason == QSystemTrayIcon::Trigger))
        m_logic.trayIcon1DblClick();
    else if (m_statusNotifierItem && reason == QSystemTrayIcon::Context) {
        // On Wayland the menu cannot open at the icon, whose surface is the host's: it
        // becomes a window of its own, and a fixed size lets a tiling desktop (sway) float
        // it instead of stretching it over the screen.
        m_popupMenu->setFixedSize(m_popupMenu->sizeHint());
        m_popupMenu->popup(QCursor::pos());
    }
}

void TQuillet::doCommandLine(const QStringList& arguments) {
    m_commandLine.doCommandLine(arguments);
    // Starts only after the arguments have run, and then checks every second until the program
    // ends.
    m_playbackTimer.start();
}

void TQuillet::playbackTimerTimer() {
    // Each tick asks the command line again; the timer keeps running while the answer is no.
    if (m_commandLine.shouldTerminate())
        common::callIfSet(m_actions.terminate);
}

void TQuillet::setPosition() {
    // The saved bounds are read against the height of the list window's screen.
    const std::optional<QRect> bounds =
        savedListPosition(m_catalogue.file(), screenOf(m_listWindow)->geometry().height());
    // Without placesWindows only a saved size is applied; with no saved bounds, the window keeps
    // its current size.
    if (!m_placesWindows) {
        if (bounds)
            m_listWindow.resize(bounds->size());
        return;
    }
    if (!bounds) {
        centreListWindow();
        return;
    }
    // Sizing comes before the screen check so that centreListWindow, which reads the frame size,
    // centres the saved size.
    m_listWindow.resize(bounds->size());
    // Bounds saved on a screen that is no longer there would put the window out of reach.
    if (!QGuiApplication::screenAt(bounds->center())) {
        centreListWindow();
        return;
    }
    m_listWindow.move(bounds->topLeft());
}

void TQuillet::savePosition() {
    // A place the program did not choose is not kept: the saved one stays for a desktop
    // where it counts.
    if (m_placesWindows)
        saveListPosition(m_catalogue.file(), QRect(m_listWindow.pos(), m_listWindow.size()));
    else
        saveListSize(m_catalogue.file(), m_listWindow.size());
}

void TQuillet::centreListWindow() {
    const QRect area = screenOf(m_listWindow)->availableGeometry();
    const QSize size = m_listWindow.frameGeometry().size();
    // Example: an available area of 1920x1040 at the origin has its centre at (959, 519), so an
    // 800x600 frame moves to (559, 219).
    m_listWindow.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void TQuillet::openListWindow(bool activate) {
    // The saved bounds are applied on every open, not only the first.
    setPosition();
    // A window the user minimised comes back as it was before.
    m_listWindow.setWindowState(m_listWindow.windowState() & ~Qt::WindowMinimized);
    m_listWindow.show();
    if (!activate) {
        m_listWindow.raise();
        return;
    }
    // Lets the show take effect before the window is raised and activated.
    QCoreApplication::processEvents();
    m_listWindow.raise();
    m_listWindow.activateWindow();
}

void TQuillet::showAbout() {
    // Over the list window when it is shown; centred on the screen otherwise.
    AboutBox box(m_listWindow.isVisible() ? &m_listWindow : nullptr);
    box.exec();
}

void TQuillet::closeEvent(QCloseEvent* event) {
    // The event is accepted before formCloseQuery runs, so the flag is already set whatever the
    // logic does next.
    event->accept();
    m_logic.formCloseQuery();
}

} // namespace quillet::app
