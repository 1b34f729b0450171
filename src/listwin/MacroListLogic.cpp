/*
 * Drives the macro list window: it keeps the rows read from the catalogue and the selected row,
 * and derives the command states and the status text from that selection. Every command that acts
 * on the selected macro first checks that the catalogue still holds the same caption at that
 * record number; if not, it re-reads the list and tells the user. Work beyond the list goes to the
 * optional callbacks in the program actions, each called only when set. The row index is
 * zero-based, record numbers one-based.
 */
#include "listwin/MacroListLogic.h"

#include "common/CallIfSet.h"
#include "listwin/MacroDeletion.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"

#include <algorithm>

namespace quillet::listwin {

using common::callIfSet;

QString staleListMessage() {
    return QStringLiteral("The list of macros was changed by another program and has been "
                          "refreshed. Please check the selected macro and try again.");
}

MacroListLogic::MacroListLogic(catalogue::MacroCatalogue& catalogue, platform::Keyboard& keyboard,
                               platform::Dialogs& dialogs, const common::ProgramActions& actions)
    : m_catalogue(catalogue), m_keyboard(keyboard), m_dialogs(dialogs), m_actions(actions) {}

void MacroListLogic::setSelection(int selectedRow) {
    // Any index outside the rows, negative ones included, clears the selection; for example 5 with
    // three rows gives -1.
    m_selected = selectedRow >= 0 && selectedRow < m_rows.size() ? selectedRow : -1;
    followSelection();
}

void MacroListLogic::fillMacroList() {
    // The selection is remembered by caption, so a macro that moved in the re-read list stays
    // selected and one that is gone leaves none; a null string marks that nothing was selected.
    const QString kept = m_selected >= 0 ? m_rows[m_selected].caption : QString();
    m_rows = readMacroRows(m_catalogue, m_keyboard);
    m_selected = -1;
    if (!kept.isNull()) {
        const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                        [&](const MacroRow& row) { return row.caption == kept; });
        if (found != m_rows.cend())
            m_selected = static_cast<int>(found - m_rows.cbegin());
    }
    emit rowsChanged();
    followSelection();
}

void MacroListLogic::followSelection() {
    const bool selected = m_selected >= 0;
    // All five commands are enabled exactly while a row is selected.
    setCommands({selected, selected, selected, selected, selected});
    setStatus(selected ? statusTextOf(m_catalogue, m_selected + 1) : QString());
    emit selectionChanged();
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

bool MacroListLogic::selectionIsCurrent() {
    if (m_selected < 0)
        return false;
    if (recordCaption(m_catalogue, m_selected + 1) == m_rows[m_selected].caption)
        return true;
    fillMacroList();
    m_dialogs.showMessage(staleListMessage());
    return false;
}

void MacroListLogic::lvMacroDblClick() {
    if (!selectionIsCurrent())
        return;
    // The number is taken before the dialog runs, because a rename rebuilds the list and can clear
    // m_selected.
    const int n = m_selected + 1;
    callIfSet(m_actions.showProperties, n);
    // A rename in the dialog rebuilt the list without the old name: record n is still the
    // macro just edited.
    if (m_selected < 0 && n <= m_rows.size())
        setSelection(n - 1);
}

void MacroListLogic::cmdNewClick() {
    callIfSet(m_actions.showWizard);
}

void MacroListLogic::cmdDeleteMacroClick() {
    if (!selectionIsCurrent())
        return;
    const QString caption = m_rows[m_selected].caption;
    if (!m_dialogs.askYesNo(QStringLiteral("Are you sure you want to delete this macro?")))
        return;
    platform::reportErrors(m_dialogs, [&] {
        // The question was open long enough for the list or the catalogue to change.
        if (m_selected < 0 || m_rows[m_selected].caption != caption || !selectionIsCurrent())
            return;
        // False means the record changed between the check and the catalogue batch; the list is
        // refreshed and the user told, as in selectionIsCurrent().
        if (!deleteMacroRecord(m_catalogue, m_selected + 1, caption)) {
            fillMacroList();
            m_dialogs.showMessage(staleListMessage());
            return;
        }
        // The caption is handed on before the row goes; the list is updated in place instead of
        // re-read, and hot key slots are bound last because every record above the deleted one now
        // has a number one lower.
        callIfSet(m_actions.macroDeleted, caption);
        m_rows.removeAt(m_selected);
        m_selected = -1;
        emit rowsChanged();
        followSelection();
        callIfSet(m_actions.bindHotKeySlots);
    });
}

void MacroListLogic::createShortcutClick(int folder) {
    if (selectionIsCurrent())
        callIfSet(m_actions.createShortcut, folder, m_selected + 1);
}

void MacroListLogic::mnuPrintClick() {
    callIfSet(m_actions.printMacroList);
}

void MacroListLogic::cmdHelpClick() {
    callIfSet(m_actions.openHelp);
}

void MacroListLogic::cmdCloseClick() {
    callIfSet(m_actions.saveListPosition);
}

void MacroListLogic::formCloseQuery(bool windowVisible) {
    // The list position is saved only while the window is visible.
    if (windowVisible)
        callIfSet(m_actions.saveListPosition);
}

void MacroListLogic::formClosed() {
    callIfSet(m_actions.terminate);
}

} // namespace quillet::listwin
