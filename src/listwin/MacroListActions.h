#pragma once

#include <QString>

#include <functional>

namespace quillet::listwin {

// What the macro list window asks other parts of the program to do. Every member may stay
// unset; an unset one does nothing.
struct MacroListActions {
    // Releases and rebinds the hot-key slots from the catalogue (and refills the list).
    std::function<void()> bindHotKeySlots;
    // Shows the new-macro wizard modally.
    std::function<void()> showWizard;
    // Shows the properties dialog modally for record n.
    std::function<void(int n)> showProperties;
    // Places a shell shortcut for record n; folder 1 desktop, 2 start menu, 3 programs menu,
    // 4 start-up folder, 5 favourites, 6 personal folder.
    std::function<void(int folder, int n)> createShortcut;
    // A macro was deleted; name is the caption of its row.
    std::function<void(const QString& name)> macroDeleted;
    std::function<void()> printMacroList;
    // Writes the window's geometry to the catalogue.
    std::function<void()> savePosition;
    // Opens the help topic "Operation".
    std::function<void()> openHelp;
    // Ends the program; called when the window has been closed.
    std::function<void()> quitApplication;
};

} // namespace quillet::listwin
