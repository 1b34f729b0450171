#pragma once

#include <QList>
#include <QString>

namespace quillet::authoring {

// What choosing an entry of the script editor's menus does after its hint.
enum class MenuAction {
    Insert,        // insert the entry's text
    Repeat,        // compose a repetition in its dialog
    InputBox,      // compose a value prompt in its dialog
    WaitForWindow, // compose a wait for a window in its dialog
    Execute,       // compose a program start in its dialog
    AskRun,        // ask for the name of the macro to run
    AskFocus,      // ask for the title of the window to bring to the front
};

struct MenuEntry {
    QString caption;
    QString hint; // empty: no hint
    MenuAction action = MenuAction::Insert;
    QString text; // for Insert
};

// The entries of the five drop-down buttons, in menu order.
const QList<MenuEntry>& specialKeysMenu();
const QList<MenuEntry>& moreKeysMenu();
const QList<MenuEntry>& dateTimeMenu();
const QList<MenuEntry>& repeatMenu();
const QList<MenuEntry>& miscMenu();

// The hint of "Start a Delay".
QString delayHint();

} // namespace quillet::authoring
