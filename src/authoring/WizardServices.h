#pragma once

#include <QStringList>

#include <functional>

namespace quillet::authoring {

// What the wizard asks other parts of the program to do. Every member may stay unset; an
// unset one does nothing (an unset existingMacroNames gives no names).
struct WizardServices {
    // The captions of the macro list window's rows: the names of the existing macros.
    std::function<QStringList()> existingMacroNames;
    // Releases and rebinds the hot-key slots from the catalogue and refills the list.
    std::function<void()> bindHotKeySlots;
    // Places a shell shortcut for record n; folder 1 desktop, 2 start menu, 3 programs menu,
    // 4 start-up folder, 5 favourites, 6 personal folder.
    std::function<void(int folder, int n)> createShortcut;
    // Hides or shows the macro list window around a mouse-and-keyboard recording.
    std::function<void(bool visible)> setMacroListVisible;
    // The stop-recording hot key ended a recording of the properties dialog: the dialog sets
    // its recording buttons back and comes to the front.
    std::function<void()> propertiesRecordingStopped;
    // Opens the help topic "Operation".
    std::function<void()> openHelp;
    // The maker's support page, which the hot-key help names.
    QString supportPage;
};

} // namespace quillet::authoring
