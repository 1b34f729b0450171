#pragma once

#include "listwin/MacroListActions.h"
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

// What the macro list window does, without its widgets: the rows, the selection that the
// view reports, the enabled commands, the status text and the handlers of the window's
// events. The window shows what this holds and forwards its events here.
class MacroListLogic : public QObject {
    Q_OBJECT
public:
    MacroListLogic(catalogue::MacroCatalogue& catalogue, platform::Keyboard& keyboard,
                   platform::Dialogs& dialogs, MacroListActions actions = {});

    MacroListActions& actions() { return m_actions; }

    const QList<MacroRow>& rows() const { return m_rows; }
    // The selected row (from 0) or -1, and whether some row has the focus.
    int selectedRow() const { return m_selected; }
    void setSelection(int selectedRow, bool rowFocused);

    const CommandStates& commands() const { return m_commands; }
    const QString& statusText() const { return m_status; }

    // Rebuilds the rows from the catalogue; the selection is gone afterwards.
    void fillMacroList();

    void lvMacroClick();
    void lvMacroMouseUp();
    void lvMacroKeyUp(bool windowIsForeground);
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
    void commandsChanged();
    void statusChanged();

private:
    void setCommands(const CommandStates& commands);
    void setStatus(const QString& text);
    void showSelectedStatus();

    catalogue::MacroCatalogue& m_catalogue;
    platform::Keyboard& m_keyboard;
    platform::Dialogs& m_dialogs;
    MacroListActions m_actions;
    QList<MacroRow> m_rows;
    int m_selected = -1;
    bool m_rowFocused = false;
    CommandStates m_commands;
    QString m_status;
};

} // namespace quillet::listwin
