/*
 * Carries out the tray menu's commands apart from any widget. Help and product pages open through
 * Shell. The list window, the about box and position saving are reached through Hooks callbacks,
 * and printing and ending the program through the shared ProgramActions. Two states are kept and
 * announced by signals only when they change: whether opening the list window is enabled and
 * whether Show Hints is ticked. Requests to open the list window are ignored until enableOpen has
 * been called.
 */
#include "app/TrayLogic.h"

#include "app/ProductInfo.h"
#include "catalogue/MacroCatalogue.h"
#include "common/CallIfSet.h"
#include "common/ProgramActions.h"
#include "platform/ErrorReport.h"
#include "platform/Shell.h"

namespace quillet::app {

using common::callIfSet;

TrayLogic::TrayLogic(catalogue::MacroCatalogue& catalogue, platform::Shell& shell,
                     platform::Dialogs& dialogs, HelpPages help,
                     const common::ProgramActions& actions, Hooks hooks)
    : m_catalogue(catalogue), m_shell(shell), m_dialogs(dialogs), m_help(std::move(help)),
      m_actions(actions), m_hooks(std::move(hooks)) {}

void TrayLogic::enableOpen() {
    // A second call does nothing, so openEnabledChanged is emitted at most once.
    if (m_openEnabled)
        return;
    m_openEnabled = true;
    emit openEnabledChanged(true);
}

void TrayLogic::readShowHints() {
    setHintsTicked(
        m_catalogue.file().readBool(catalogue::sections::Main, catalogue::keys::ShowHints, true));
}

void TrayLogic::setHintsTicked(bool ticked) {
    if (m_hintsTicked == ticked)
        return;
    m_hintsTicked = ticked;
    emit hintsTickedChanged(ticked);
}

void TrayLogic::open1Click() {
    if (m_openEnabled)
        callIfSet(m_hooks.openListWindow, false);
}

void TrayLogic::trayIcon1DblClick() {
    if (m_openEnabled)
        callIfSet(m_hooks.openListWindow, true);
}

void TrayLogic::mnuPrintMacrosClick() {
    callIfSet(m_actions.printMacroList);
}

void TrayLogic::mnuOperationClick() {
    openPage(m_help.operation);
}

void TrayLogic::mnuShowHintsClick() {
    const bool ticked = !m_hintsTicked;
    // The tick follows the setting only once it has been written.
    if (platform::reportErrors(m_dialogs, [&] {
            m_catalogue.file().writeBool(catalogue::sections::Main, catalogue::keys::ShowHints,
                                         ticked);
        }))
        setHintsTicked(ticked);
}

void TrayLogic::n6Click() {
    openPage(m_help.faq);
}

void TrayLogic::n5Click() {
    openPage(product::supportPage.toString());
}

void TrayLogic::n3Click() {
    callIfSet(m_hooks.showAbout);
}

void TrayLogic::m1Click() {
    openPage(product::mainSite.toString());
}

void TrayLogic::u1Click() {
    openPage(product::upgradePage.toString());
}

void TrayLogic::o2Click() {
    openPage(product::otherProductsPage.toString());
}

void TrayLogic::t1Click() {
    // t1Click opens the same support page as n5Click.
    n5Click();
}

void TrayLogic::mnuCloseClick() {
    saveAndTerminate();
}

// A close request from the host takes the same path as the menu's Close.
void TrayLogic::formCloseQuery() {
    saveAndTerminate();
}

void TrayLogic::openPage(const QString& page) {
    // A page that cannot be opened (no browser, a missing file) is not reported.
    m_shell.open(page, QString(), QString());
}

void TrayLogic::saveAndTerminate() {
    // A position that cannot be written is reported; the program still ends, as asked.
    platform::reportErrors(m_dialogs, [this] { callIfSet(m_hooks.savePosition); });
    callIfSet(m_actions.terminate);
}

} // namespace quillet::app
