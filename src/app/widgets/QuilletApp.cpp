#include "app/widgets/QuilletApp.h"

#include "app/ProductInfo.h"
#include "app/TerminationSignals.h"
#include "app/widgets/TQuillet.h"
#include "authoring/ExampleMacros.h"
#include "authoring/widgets/StepDialogWindows.h"
#include "authoring/widgets/TfrmHint.h"
#include "authoring/widgets/TfrmProperties.h"
#include "authoring/widgets/TfrmWizard.h"
#include "listwin/widgets/TfrmMain.h"
#include "platform/ErrorReport.h"
#include "platform/JournalControl.h"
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
      m_actions(programActions()), m_catalogue(catalogueFolder),
      m_sendKey(platform.keyboard, m_sendKeyState),
      m_commandLine(m_catalogue, platform.dialogs, m_actions.runMacro),
      m_dispatcher(m_catalogue, platform.shell, platform.journal, m_flags, m_commandLine),
      m_triggers(m_catalogue, platform.windows, platform.dialogs, m_actions.runMacro),
      m_hotKeys(
          platform.hotKeys, platform.keyboard, platform.dialogs, m_catalogue, m_flags,
          [this] { m_frmMain->fillMacroList(); }, m_actions.runMacro),
      m_shortcuts(m_catalogue, platform.dialogs, QCoreApplication::applicationFilePath()),
      m_printer(platform.dialogs) {
    m_trayHostGrace.setSingleShot(true);
    m_trayHostGrace.setInterval(TrayHostGraceMs);
    QObject::connect(&m_trayHostGrace, &QTimer::timeout, &m_trayHostGrace,
                     [this] { trayHostGone(); });
    // The program lives in the notification area: closing a dialog while the list window
    // is hidden must not end it. Only the list window's close and Exit do.
    QApplication::setQuitOnLastWindowClosed(false);

    // Every journal failure is shown once, here; the wizard and the properties dialog only
    // set their recording buttons back. The end of a playback, whoever started it, is
    // reported by the wizard's recording pages.
    QObject::connect(&m_platform.journal, &platform::JournalControl::failed, &m_platform.journal,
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

// Every action has one doer, named here once; the windows only call them. The members
// they use are created later: they are called from start() on.
common::ProgramActions QuilletApp::programActions() {
    common::ProgramActions actions;
    actions.runMacro = [this](int n) { m_dispatcher.processHotKey(n); };
    actions.bindHotKeySlots = [this] { m_hotKeys.bindHotKeySlots(); };
    actions.existingMacroNames = [this] { return m_frmMain->rowCaptions(); };
    actions.macroRenamed = [this](const QString& oldName, const QString& newName) {
        m_shortcuts.macroRenamed(oldName, newName);
    };
    actions.macroDeleted = [this](const QString& name) { m_shortcuts.macroDeleted(name); };
    actions.setListWindowVisible = [this](bool visible) { m_frmMain->setVisible(visible); };
    actions.saveListPosition = [this] {
        platform::reportErrors(m_platform.dialogs, [this] { m_quillet->savePosition(); });
        // Hide would leave no way back without a notification area: the window goes to
        // the taskbar instead.
        if (!m_frmMain->isVisible() && !m_hooks.trayAvailable())
            m_frmMain->showMinimized();
    };
    actions.showWizard = [this] { m_frmWizard->showModally(); };
    actions.showProperties = [this](int n) { m_frmProperties->showProperties(n); };
    // propertiesRecordingStopped stays unset: the properties dialog listens to the same
    // stop-recording key and sets its own buttons back.
    actions.createShortcut = [this](int folder, int n) { m_shortcuts.shortcutCreate(folder, n); };
    actions.printMacroList = [this] {
        m_printer.printMacroList(m_frmMain.get(), m_frmMain->logic().rows());
    };
    actions.openHelp = [this] { m_quillet->logic().mnuOperationClick(); };
    actions.terminate = m_hooks.terminate;
    actions.supportPage = product::supportPage.toString();
    return actions;
}

void QuilletApp::start(const QStringList& arguments) {
    createWindows();
    m_quillet->doCommandLine(arguments);
    m_quillet->logic().enableOpen();
    firstRunCheck();
}

void QuilletApp::installExampleMacros() {
    platform::reportErrors(m_platform.dialogs, [this] {
        authoring::installExampleMacros(m_catalogue, m_help.operation);
    });
}

// Each window is created once and lives as long as the program. The authoring windows come
// in the order their references need: the wizard uses the step dialogs and the hint box,
// the properties dialog uses the wizard as its script editor and its stop-recording key.
void QuilletApp::createWindows() {
    installExampleMacros();
    createListWindow();
    createTrayHost();
    createAuthoringWindows();
    createScriptRunner();
    createPropertiesDialog();
}

void QuilletApp::createListWindow() {
    // The list window comes first: it is the main window, and closing it ends the program.
    m_frmMain = std::make_unique<listwin::TfrmMain>(m_catalogue, m_platform.keyboard,
                                                    m_platform.dialogs, m_triggers, m_actions);
    m_frmMain->formCreate();
}

void QuilletApp::createTrayHost() {
    m_quillet = std::make_unique<TQuillet>(m_catalogue, m_platform.shell, m_platform.dialogs,
                                           m_platform.placesWindows, m_commandLine, *m_frmMain,
                                           m_help, m_actions);
    m_quillet->setStatusNotifierItem(m_hooks.statusNotifierTray);
}

void QuilletApp::createAuthoringWindows() {
    m_stepDialogs = std::make_unique<authoring::StepDialogWindows>(m_catalogue, m_platform.dialogs);
    m_frmHint = std::make_unique<authoring::TfrmHint>(m_catalogue, m_platform.dialogs);
    // The hint box's own check box changes the same setting as the tray's Show Hints.
    QObject::connect(&m_frmHint->logic(), &authoring::HintLogic::showHintsTick, &m_quillet->logic(),
                     &TrayLogic::setHintsTicked);

    m_frmWizard = std::make_unique<authoring::TfrmWizard>(
        m_catalogue, m_flags, m_platform, m_commandLine, *m_frmHint, *m_stepDialogs, m_actions);
}

void QuilletApp::createScriptRunner() {
    m_frmGetVar = std::make_unique<runtime::TfrmGetVar>();
    m_interpreter = std::make_unique<runtime::ScriptInterpreter>(runtime::ScriptContext{
        m_sendKey, m_catalogue, m_dispatcher, m_flags, m_commandLine, m_platform.windows,
        m_platform.shell, *m_frmGetVar, m_clock, m_triggers.timer()});
    m_dispatcher.setScriptRunner(m_interpreter.get());
}

void QuilletApp::createPropertiesDialog() {
    // One stop-recording key for the program: the wizard's.
    m_frmProperties = std::make_unique<authoring::TfrmProperties>(
        m_catalogue, m_platform, m_flags, *m_frmWizard,
        m_frmWizard->logic().recording().stopRecordSlot(), m_actions);
}

void QuilletApp::firstRunCheck() {
    // A catalogue that is there but cannot be read is no first run: its settings are
    // unknown, and nothing may be written over it.
    const QString readProblem = m_catalogue.file().readProblem();
    if (!readProblem.isEmpty())
        m_platform.dialogs.showError(readProblem);
    const bool firstRun =
        readProblem.isEmpty() &&
        m_catalogue.file().readBool(catalogue::sections::Main, catalogue::keys::FirstRun, true);
    if (firstRun) {
        m_quillet->centreListWindow();
        m_frmMain->show();
        platform::reportErrors(m_platform.dialogs, [&] {
            m_catalogue.file().writeBool(catalogue::sections::Main, catalogue::keys::FirstRun,
                                         false);
        });
    } else if (!m_hooks.trayAvailable()) {
        // Without a notification area there would be no way to the program at all.
        m_quillet->setPosition();
        m_frmMain->show();
    } else {
        m_frmMain->hide();
    }
}

void QuilletApp::trayHostChanged(bool present) {
    if (present)
        m_trayHostGrace.stop();
    else
        m_trayHostGrace.start();
}

void QuilletApp::trayHostGone() {
    // A hidden list window would leave no way to the program: it comes back. A host that
    // comes back later shows the icon again; the window stays until the user hides it.
    if (m_hooks.trayAvailable() || m_frmMain->isVisible())
        return;
    m_quillet->setPosition();
    m_frmMain->show();
}

void QuilletApp::endSession() {
    m_hooks.endAtOnce();
}

} // namespace quillet::app
