#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quillet::common {

// What the parts of the program ask of each other, one name for each action. The program
// fills one set where it puts its windows together and every window that needs an action
// refers to that set. Every member may stay unset; an unset one does nothing (an unset
// existingMacroNames gives no names).
struct ProgramActions {
    // Runs the macro of record n, as its hot key would.
    std::function<void(int n)> runMacro;
    // Releases and rebinds the hot-key slots from the catalogue and refills the macro list.
    std::function<void()> bindHotKeySlots;
    // The captions of the macro list window's rows: the names of the existing macros.
    std::function<QStringList()> existingMacroNames;
    // The macro's name changed from oldName to newName (the record is written).
    std::function<void(const QString& oldName, const QString& newName)> macroRenamed;
    // A macro was deleted; name is the caption of its row.
    std::function<void(const QString& name)> macroDeleted;

    // Hides or shows the macro list window (around a mouse-and-keyboard recording).
    std::function<void(bool visible)> setListWindowVisible;
    // The list window was hidden or is closing: its bounds are written to the catalogue.
    std::function<void()> saveListPosition;
    // Shows the new-macro wizard modally.
    std::function<void()> showWizard;
    // Shows the properties dialog modally for record n.
    std::function<void(int n)> showProperties;
    // The stop-recording hot key ended a recording of the properties dialog: the dialog sets
    // its recording buttons back and comes to the front.
    std::function<void()> propertiesRecordingStopped;

    // Places a shell shortcut for record n; folder 1 desktop, 2 start menu, 3 programs menu,
    // 4 start-up folder, 5 favourites, 6 personal folder.
    std::function<void(int folder, int n)> createShortcut;
    // Prints the list of macros and their shortcut keys.
    std::function<void()> printMacroList;
    // Opens the help topic "Operation".
    std::function<void()> openHelp;
    // Ends the event loop; the windows are not asked and nothing more is saved.
    std::function<void()> terminate;

    // The maker's support page, which the hot-key help names.
    QString supportPage;
};

} // namespace quillet::common
