#include "app/QuilletApp.h"

#include "app/TQuillet.h"
#include "app/TerminationSignals.h"
#include "journal/JournalControl.h"
#include "listwin/TfrmMain.h"
#include "platform/ErrorReport.h"
#include "runtime/ScriptInterpreter.h"
#include "runtime/widgets/TfrmGetVar.h"

#include <QApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>

#include <cstdlib>

namespace quillet::app {

HostHooks HostHooks::standard() {
    return {[] { QCoreApplication::exit(0); }, [] { std::_Exit(EXIT_SUCCESS); },
            [] { return QSystemTrayIcon::isSystemTrayAvailable(); }};
}

QuilletApp::QuilletApp(const platform::Platform& platform, const QString& catalogueFolder,
                       HelpPages help, HostHooks hooks)
    : m_platform(platform), m_help(std::move(help)), m_hooks(std::move(hooks)),
      m_catalogue(catalogueFolder), m_sendKey(platform.keyboard, m_sendKeyState),
      m_commandLine(m_catalogue, platform.dialogs,
                    [this](int n) { m_dispatcher.processHotKey(n); }),
      m_dispatcher(m_catalogue, platform.shell, platform.journal, m_flags, m_commandLine),
      m_triggers(m_catalogue, platform.windows, platform.dialogs,
                 [this](int n) { m_dispatcher.processHotKey(n); }),
      m_hotKeys(
          platform.hotKeys, platform.keyboard, platform.dialogs, m_catalogue, m_flags,
          [this] { m_frmMain->fillMacroList(); },
          [this](int n) { m_dispatcher.processHotKey(n); }) {
    // The program lives in the notification area: closing a dialog while the list window
    // is hidden must not end it. Only the list window's close and Exit do.
    QApplication::setQuitOnLastWindowClosed(false);

    // Every playback, whoever started it, reports its end here. The wizard's recording
    // pages add their own handling of the same signal.
    QObject::connect(&m_platform.journal, &journal::JournalControl::finished, &m_platform.journal,
                     [this] { recorderFinished(); });
    QObject::connect(&m_platform.journal, &journal::JournalControl::failed, &m_platform.journal,
                     [this](const QString& text) { m_platform.dialogs.showError(text); });

    m_terminationSignals = std::make_unique<TerminationSignals>();
    QObject::connect(m_terminationSignals.get(), &TerminationSignals::received,
                     m_terminationSignals.get(), [this] { endSession(); });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, m_terminationSignals.get(),
                         [this](QSessionManager&) { endSession(); });
}

QuilletApp::~QuilletApp() {
    m_dispatcher.setScriptRunner(nullptr);
}

void QuilletApp::start(const QStringList& arguments) {
    createWindows();
    m_quillet->doCommandLine(arguments);
    m_quillet->logic().enableOpen();
    firstRunCheck();
}

void QuilletApp::createWindows() {
    // The list window comes first: it is the main window, and closing it ends the program.
    listwin::MacroListActions actions;
    actions.bindHotKeySlots = [this] { m_hotKeys.bindHotKeySlots(); };
    actions.savePosition = [this] {
        platform::reportErrors(m_platform.dialogs, [this] { m_quillet->savePosition(); });
        // Hide would leave no way back without a notification area: the window goes to
        // the taskbar instead.
        if (!m_frmMain->isVisible() && !m_hooks.trayAvailable())
            m_frmMain->showMinimized();
    };
    actions.openHelp = [this] { m_quillet->logic().mnuOperationClick(); };
    actions.quitApplication = m_hooks.terminate;
    // Printing and the shell shortcuts set actions.printMacroList and actions.createShortcut
    // here; the tray's Print Macro List uses the same member.
    m_frmMain = std::make_unique<listwin::TfrmMain>(m_catalogue, m_platform.keyboard,
                                                    m_platform.dialogs, m_triggers, actions);
    m_frmMain->formCreate();

    m_quillet = std::make_unique<TQuillet>(m_catalogue, m_platform.shell, m_platform.dialogs,
                                           m_commandLine, *m_frmMain, m_help, m_hooks.terminate);

    // The new-macro wizard goes here: it shares m_sendKey and m_platform.journal, and sets
    // m_frmMain->actions().showWizard.

    m_frmGetVar = std::make_unique<runtime::TfrmGetVar>();
    m_interpreter = std::make_unique<runtime::ScriptInterpreter>(runtime::ScriptContext{
        m_sendKey, m_catalogue, m_dispatcher, m_flags, m_commandLine, m_platform.windows,
        m_platform.shell, *m_frmGetVar, m_clock, m_triggers.timer()});
    m_dispatcher.setScriptRunner(m_interpreter.get());

    // The step dialogs and the hint box go here (the hint box sets the tick of Show Hints
    // through m_quillet->logic().setHintsTicked()), then the properties dialog, which sets
    // m_frmMain->actions().showProperties, then the program-start step dialog.
}

void QuilletApp::firstRunCheck() {
    const QString main = QStringLiteral("Main");
    const QString firstRunKey = QStringLiteral("FirstRun");
    const bool firstRun = m_catalogue.file().readBool(main, firstRunKey, true);
    if (firstRun) {
        m_quillet->centreListWindow();
        m_frmMain->show();
        platform::reportErrors(m_platform.dialogs,
                               [&] { m_catalogue.file().writeBool(main, firstRunKey, false); });
    } else if (!m_hooks.trayAvailable()) {
        // Without a notification area there would be no way to the program at all.
        m_quillet->setPosition();
        m_frmMain->show();
    } else {
        m_frmMain->hide();
    }
}

void QuilletApp::recorderFinished() {
    // Playbacks take turns: while another one asked for still waits or plays, a script
    // waiting for its playback must not go on yet.
    m_flags.playbackDone = !m_platform.journal.playbackPending();
    m_commandLine.recordFinished(QStringLiteral("True"));
}

void QuilletApp::endSession() {
    m_hooks.endAtOnce();
}

} // namespace quillet::app
