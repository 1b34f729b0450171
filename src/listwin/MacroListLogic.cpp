#include "listwin/MacroListLogic.h"

#include "listwin/MacroDeletion.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"

namespace quillet::listwin {

MacroListLogic::MacroListLogic(catalogue::MacroCatalogue& catalogue, platform::Keyboard& keyboard,
                               platform::Dialogs& dialogs, MacroListActions actions)
    : m_catalogue(catalogue), m_keyboard(keyboard), m_dialogs(dialogs),
      m_actions(std::move(actions)) {}

void MacroListLogic::setSelection(int selectedRow, bool rowFocused) {
    m_selected = selectedRow >= 0 && selectedRow < m_rows.size() ? selectedRow : -1;
    m_rowFocused = rowFocused;
}

void MacroListLogic::fillMacroList() {
    m_rows = readMacroRows(m_catalogue, m_keyboard);
    m_selected = -1;
    m_rowFocused = false;
    emit rowsChanged();
}

void MacroListLogic::setCommands(const CommandStates& commands) {
    if (commands == m_commands)
        return;
    m_commands = commands;
    emit commandsChanged();
}

void MacroListLogic::setStatus(const QString& text) {
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged();
}

void MacroListLogic::showSelectedStatus() {
    setStatus(statusTextOf(m_catalogue, m_selected + 1));
}

void MacroListLogic::lvMacroClick() {
    const bool selected = !m_rows.isEmpty() && m_selected >= 0;
    CommandStates commands = m_commands;
    commands.cmdDeleteMacro = commands.mnuDelete = commands.mnuProperties =
        commands.mnuCreateShortcut = selected;
    setCommands(commands);
    if (selected)
        showSelectedStatus();
    else
        setStatus(QString());
}

void MacroListLogic::lvMacroMouseUp() {
    const bool v = !m_rows.isEmpty() && m_selected >= 0 && m_rowFocused;
    setCommands({v, v, v, v, v});
}

void MacroListLogic::lvMacroKeyUp(bool windowIsForeground) {
    if (windowIsForeground && m_selected >= 0)
        showSelectedStatus();
}

void MacroListLogic::lvMacroDblClick() {
    if (m_selected >= 0)
        callIfSet(m_actions.showProperties, m_selected + 1);
}

void MacroListLogic::cmdNewClick() {
    callIfSet(m_actions.showWizard);
}

void MacroListLogic::cmdDeleteMacroClick() {
    if (m_selected < 0)
        return;
    if (!m_dialogs.askYesNo(QStringLiteral("Are you sure you want to delete this macro?")))
        return;
    platform::reportErrors(m_dialogs, [this] {
        const int row = m_selected;
        if (row < 0) // the list was rebuilt while the question was open
            return;
        const QString caption = m_rows[row].caption;
        if (!deleteMacroRecord(m_catalogue, row + 1, caption)) {
            fillMacroList(); // the list showed a record the catalogue no longer holds
            return;
        }
        callIfSet(m_actions.macroDeleted, caption);
        m_rows.removeAt(row);
        m_selected = -1;
        m_rowFocused = false;
        emit rowsChanged();
        CommandStates commands = m_commands;
        commands.cmdDeleteMacro = commands.mnuDelete = commands.mnuCreateShortcut = false;
        setCommands(commands);
        callIfSet(m_actions.bindHotKeySlots);
    });
}

void MacroListLogic::createShortcutClick(int folder) {
    if (m_selected >= 0)
        callIfSet(m_actions.createShortcut, folder, m_selected + 1);
}

void MacroListLogic::mnuPrintClick() {
    callIfSet(m_actions.printMacroList);
}

void MacroListLogic::cmdHelpClick() {
    callIfSet(m_actions.openHelp);
}

void MacroListLogic::cmdCloseClick() {
    callIfSet(m_actions.savePosition);
}

void MacroListLogic::formCloseQuery(bool windowVisible) {
    if (windowVisible)
        callIfSet(m_actions.savePosition);
}

void MacroListLogic::formClosed() {
    callIfSet(m_actions.quitApplication);
}

} // namespace quillet::listwin
