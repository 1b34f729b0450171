#pragma once

#include "app/CommandLine.h"
#include "app/HelpPages.h"
#include "app/HotKeyBank.h"
#include "catalogue/MacroCatalogue.h"
#include "common/ProgramActions.h"
#include "keys/SendKey.h"
#include "listwin/ShellShortcut.h"
#include "listwin/widgets/MacroListPrinter.h"
#include "platform/Platform.h"
#include "runtime/MacroDispatcher.h"
#include "runtime/QtEventClock.h"
#include "runtime/RuntimeFlags.h"
#include "runtime/WindowTriggerPoll.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace quillet::authoring {
class StepDialogWindows;
class TfrmHint;
class TfrmProperties;
class TfrmWizard;
} // namespace quillet::authoring
namespace quillet::listwin {
class TfrmMain;
}
namespace quillet::runtime {
class ScriptInterpreter;
class TfrmGetVar;
} // namespace quillet::runtime

namespace quillet::app {

class TerminationSignals;
class TQuillet;

// How the program reaches beyond its own objects; tests replace them.
struct HostHooks {
    // Ends the event loop without asking any window (the normal end of the program).
    std::function<void()> terminate;
    // Ends the process at once: nothing is saved, nothing is asked (the session ends).
    std::function<void()> endAtOnce;
    // Whether the desktop has a notification area to show the tray icon in.
    std::function<bool()> trayAvailable;
    // The tray icon is a StatusNotifierItem on the session bus (Wayland desktops, KDE).
    bool statusNotifierTray = false;

    static HostHooks standard();
};

// The program: owns every long-lived object and runs the start-up sequence. Every window is
// created once, in a fixed order, and lives as long as this object.
class QuilletApp {
public:
    QuilletApp(const platform::Platform& platform, const QString& catalogueFolder, HelpPages help,
               HostHooks hooks = HostHooks::standard());
    ~QuilletApp();
    QuilletApp(const QuilletApp&) = delete;
    QuilletApp& operator=(const QuilletApp&) = delete;

    // Creates the windows, runs the macros the arguments name (argument 0, the program,
    // excluded), then decides whether the list window shows. The caller runs the event
    // loop afterwards.
    void start(const QStringList& arguments);

    // The session ends (log-off, shutdown, SIGTERM, Ctrl+C): the process ends at once.
    void endSession();

    // The notification area went away or came back while the program runs. One that is
    // gone for TrayHostGraceMs brings a hidden list window back; one that comes back sooner
    // was restarted (sway restarts its bar when it reloads its configuration).
    static constexpr int TrayHostGraceMs = 3000;
    void trayHostChanged(bool present);
    QTimer& trayHostGrace() { return m_trayHostGrace; }

    // What the windows ask of each other and of the program; tests replace single actions.
    common::ProgramActions& actions() { return m_actions; }
    catalogue::MacroCatalogue& catalogue() { return m_catalogue; }
    runtime::RuntimeFlags& flags() { return m_flags; }
    keys::SendKey& sendKey() { return m_sendKey; }
    runtime::MacroDispatcher& dispatcher() { return m_dispatcher; }
    HotKeyBank& hotKeys() { return m_hotKeys; }
    CommandLine& commandLine() { return m_commandLine; }
    listwin::TfrmMain& frmMain() { return *m_frmMain; }
    TQuillet& quillet() { return *m_quillet; }
    runtime::TfrmGetVar& frmGetVar() { return *m_frmGetVar; }
    authoring::StepDialogWindows& stepDialogs() { return *m_stepDialogs; }
    authoring::TfrmHint& frmHint() { return *m_frmHint; }
    authoring::TfrmWizard& frmWizard() { return *m_frmWizard; }
    authoring::TfrmProperties& frmProperties() { return *m_frmProperties; }

private:
    common::ProgramActions programActions();
    void installExampleMacros();
    void createWindows();
    void createListWindow();
    void createTrayHost();
    void createAuthoringWindows();
    void createScriptRunner();
    void createPropertiesDialog();
    void firstRunCheck();
    void trayHostGone();

    platform::Platform m_platform;
    HelpPages m_help;
    HostHooks m_hooks;
    common::ProgramActions m_actions;
    catalogue::MacroCatalogue m_catalogue;
    runtime::RuntimeFlags m_flags;
    keys::SendKeyState m_sendKeyState;
    keys::SendKey m_sendKey;
    runtime::QtEventClock m_clock;
    CommandLine m_commandLine;
    runtime::MacroDispatcher m_dispatcher;
    runtime::WindowTriggerPoll m_triggers;
    HotKeyBank m_hotKeys;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
    QTimer m_trayHostGrace;
    listwin::ShellShortcuts m_shortcuts;
    listwin::MacroListPrinter m_printer;

    std::unique_ptr<listwin::TfrmMain> m_frmMain;
    std::unique_ptr<TQuillet> m_quillet;
    std::unique_ptr<authoring::StepDialogWindows> m_stepDialogs;
    std::unique_ptr<authoring::TfrmHint> m_frmHint;
    std::unique_ptr<authoring::TfrmWizard> m_frmWizard;
    std::unique_ptr<runtime::TfrmGetVar> m_frmGetVar;
    std::unique_ptr<runtime::ScriptInterpreter> m_interpreter;
    std::unique_ptr<authoring::TfrmProperties> m_frmProperties;
};

} // namespace quillet::app
