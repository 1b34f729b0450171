#pragma once

#include "common/ProgramActions.h"
#include "listwin/MacroRows.h"

#include <QObject>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class Dialogs;
class Keyboard;
} // namespace quillet::platform

namespace quillet::listwin {

// The commands of the macro list window that follow the selection.
struct CommandStates {
    bool cmdDeleteMacro = false;
    bool cmdProperties = false;
    bool mnuDelete = false;
    bool mnuProperties = false;
    bool mnuCreateShortcut = false;
    bool operator==(const CommandStates&) const = default;
};

// Shown when the list no longer matched the catalogue and has been rebuilt.
QString staleListMessage();

// What the macro list window does, without its widgets: the rows, the selection that the
// view reports, the enabled commands, the status text and the handlers of the window's
// events. The window shows what this holds and forwards its events here.
class MacroListLogic : public QObject {
    Q_OBJECT
public:
    MacroListLogic(catalogue::MacroCatalogue& catalogue, platform::Keyboard& keyboard,
                   platform::Dialogs& dialogs, const common::ProgramActions& actions);

    const QList<MacroRow>& rows() const { return m_rows; }
    // The selected row (from 0) or -1. The commands and the status line follow it.
    int selectedRow() const { return m_selected; }
    void setSelection(int selectedRow);

    const CommandStates& commands() const { return m_commands; }
    const QString& statusText() const { return m_status; }

    // Rebuilds the rows from the catalogue. The selected macro stays selected when the
    // catalogue still holds it, whatever its row now is.
    void fillMacroList();

    // Double click, "Edit Macro" and "&Properties": the properties of the selected macro.
    void lvMacroDblClick();
    void cmdNewClick();
    // Asks, then deletes the selected macro and rebinds the hot keys. A failed catalogue
    // write is shown and changes nothing.
    void cmdDeleteMacroClick();
    void createShortcutClick(int folder);
    void mnuPrintClick();
    void cmdHelpClick();
    // "Hide": the window has been hidden; its position is saved.
    void cmdCloseClick();
    // The window is closing: a visible one saves its position first.
    void formCloseQuery(bool windowVisible);
    // The window has closed: the program ends.
    void formClosed();

signals:
    void rowsChanged();
    // The selection was set here (after a rebuild, an edit); the view shows it.
    void selectionChanged();
    void commandsChanged();
    void statusChanged();

private:
    void followSelection();
    void setCommands(const CommandStates& commands);
    void setStatus(const QString& text);
    // Whether the selected row still shows the record of its number. When another program
    // changed the catalogue behind the list, the list is refreshed, the user told, and false
    // returned: a row number must never reach a macro the row does not show.
    bool selectionIsCurrent();

    catalogue::MacroCatalogue& m_catalogue;
    platform::Keyboard& m_keyboard;
    platform::Dialogs& m_dialogs;
    const common::ProgramActions& m_actions;
    QList<MacroRow> m_rows;
    int m_selected = -1;
    CommandStates m_commands;
    QString m_status;
};

} // namespace quillet::listwin
