/*
 * Builds the five menus of the script editor as lists of MenuEntry. Each entry either holds a
 * token to insert with an optional hint, or an action with a hint that the editor logic carries
 * out. Each list is built once on first use and returned by reference, so an index passed to the
 * editor's menu handlers selects an entry by its position in these lists. delayHint supplies the
 * Delay button's hint.
 */
#include "authoring/ScriptMenus.h"

namespace quillet::authoring {

namespace {

// An insert entry: caption and token are Latin-1 literals, and the hint stays empty unless given.
MenuEntry insert(const char* caption, const char* text, const QString& hint = {}) {
    return {QString::fromLatin1(caption), hint, MenuAction::Insert, QString::fromLatin1(text)};
}

// An action entry carries no token; the editor logic decides what to insert from its action.
MenuEntry act(const char* caption, MenuAction action, const char* hint) {
    return {QString::fromLatin1(caption), QString::fromLatin1(hint), action, {}};
}

// Shared by the six modifier entries of the special keys menu.
const char* const kModifierHint =
    "You have selected a key modifyer.  To mate this key with another, simply type the key or "
    "select it from the list of special keys directly *after* the modifyer ( eg. <<ALT>>f ).  "
    "For more information review the pre-installed examples.";

// The hint of the start-application entry in the misc menu.
const char* const kExecuteHint =
    "Note that you may use this option to not only start regular programs, but also launch any "
    "windows documents with valid associations.  For example, \"example.txt\" would launch "
    "Notepad with that document, \"https://www.example.org/\" would open your default web "
    "browser at that web site, and \"mailto:someone@example.org\" would open your default "
    "e-mail program with that address already entered as the recipient.";

// Holds 24 entries in this order: six modifiers and Enter, F1 to F12, then Esc, Tab, Backspace,
// Insert and Delete.
QList<MenuEntry> buildSpecialKeys() {
    const QString hint = QString::fromLatin1(kModifierHint);
    QList<MenuEntry> menu{
        insert("Ctrl", "<<CTRL>>", hint),
        insert("Alt", "<<ALT>>", hint),
        insert("Shift", "<<SHIFT>>", hint),
        insert("Ctrl+Alt", "<<CTRL+ALT>>", hint),
        insert("Ctrl+Shift", "<<CTRL+SHIFT>>", hint),
        insert("Shift+Alt", "<<SHIFT+ALT>>", hint),
        insert("Enter", "<<ENTER>>"),
    };
    // The function keys are generated: for f = 5 the caption is "F5" and the token "<<F5>>", with
    // no hint.
    for (int f = 1; f <= 12; ++f)
        menu.append({QStringLiteral("F%1").arg(f),
                     {},
                     MenuAction::Insert,
                     QStringLiteral("<<F%1>>").arg(f)});
    menu +=
        {insert("Esc", "<<ESC>>"), insert("Tab", "<<TAB>>"), insert("Backspace", "<<BACKSPACE>>"),
         insert("Insert", "<<INSERT>>"), insert("Delete", "<<DELETE>>")};
    return menu;
}

} // namespace

const QList<MenuEntry>& specialKeysMenu() {
    // A function-local static is initialised once, on the first call, and lives until the program
    // ends, so the returned reference stays valid.
    static const QList<MenuEntry> menu = buildSpecialKeys();
    return menu;
}

const QList<MenuEntry>& moreKeysMenu() {
    // Nine navigation keys, none with a hint.
    static const QList<MenuEntry> menu{
        insert("Home", "<<HOME>>"),
        insert("End", "<<END>>"),
        insert("Page Up", "<<PAGEUP>>"),
        insert("Page Down", "<<PAGEDOWN>>"),
        insert("Print Screen", "<<PRINTSCREEN>>"),
        insert("Up Arrow", "<<UP>>"),
        insert("Down Arrow", "<<DOWN>>"),
        insert("Left Arrow", "<<LEFT>>"),
        insert("Right Arrow", "<<RIGHT>>"),
    };
    return menu;
}

const QList<MenuEntry>& dateTimeMenu() {
    // Four entries, each inserting a date or time token with a hint about its format.
    static const QList<MenuEntry> menu{
        insert("Current Date in Short Format", "<<SHORTDATE>>",
               QStringLiteral("The way your system defines a short date is explained in Regional "
                              "Settings, under your Control Panel.")),
        insert("Current Date in Long Format", "<<LONGDATE>>",
               QStringLiteral("The way your system defines a long date is explained in Regional "
                              "Settings, under your Control Panel.")),
        insert("Current Time in Short Format", "<<SHORTTIME>>",
               QStringLiteral("A short time is written in with no AM/PM description, eg. 15:30.")),
        insert("Current Time in Long Format", "<<LONGTIME>>",
               QStringLiteral("A long time is written with the AM/PM description that your "
                              "Regional Settings provides for, if any, eg. 3:30 PM.")),
    };
    return menu;
}

const QList<MenuEntry>& repeatMenu() {
    // Start Repeat opens the repeat step dialog, while End Repeat only inserts "<<ENDREP>>"; the
    // hint asks for one end for each start.
    static const QList<MenuEntry> menu{
        act("Start Repeat Sequence", MenuAction::Repeat,
            "Use this option to repeat either the entire macro, or a segment of the macro a given "
            "amount of times.  Note that for this function to work properly you will need an End "
            "Repetition statement for each repetition within the macro."),
        insert("End Repeat Sequence", "<<ENDREP>>",
               QStringLiteral("Use this option to complete a segment of repetition.")),
    };
    return menu;
}

const QList<MenuEntry>& miscMenu() {
    // Six entries. "Write stored value" inserts the token for the value the input box entry
    // obtained, and Run and Focus ask for a name through the question box.
    static const QList<MenuEntry> menu{
        act("Display an input box and get a value", MenuAction::InputBox,
            "Use this option to display a dialog box with a title that you specify.  This dialog "
            "box will allow you to type in information that can be later utilized by Quillet."),
        insert("Write stored value", "<<WRITEVALUE>>",
               QStringLiteral("This option will type the value that was previously obtained by "
                              "the \"Get a Value\" option.")),
        act("Run another macro", MenuAction::AskRun,
            "Use this option to run any pre-existing macros from within this one."),
        act("Wait for a window to be present", MenuAction::WaitForWindow,
            "Use this option to have Quillet wait for a window with a specified title to appear."),
        act("Bring a window into the foreground", MenuAction::AskFocus,
            "Use this option to bring a window to the foreground so that it may accept keystrokes "
            "and other input."),
        act("Start an Application or Document", MenuAction::Execute, kExecuteHint),
    };
    return menu;
}

QString delayHint() {
    // Built anew on each call, unlike the menus.
    return QStringLiteral(
        "This option is especially useful when you are performing extensive operations within an "
        "application and would like to wait for them to finish, or when you need to wait a few "
        "seconds for a program to load before sending keystrokes to it.");
}

} // namespace quillet::authoring
