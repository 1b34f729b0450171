#pragma once

#include <QList>
#include <QString>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class Keyboard;
}

namespace quillet::listwin {

// One row of the macro list; row i shows catalogue record i + 1.
struct MacroRow {
    QString caption;  // Name, or the section name when the record has none
    int icon = 0;     // 0 start an application, 1 keystrokes or advanced, 2 mouse and keyboard
    QString shortcut; // the shortcut display text of HotKey
    QString trigger;
    bool operator==(const MacroRow&) const = default;
};

// The rows for records 1 to Entries, read in one pass over the catalogue.
QList<MacroRow> readMacroRows(catalogue::MacroCatalogue& catalogue, platform::Keyboard& keyboard);

// The caption of record n's row: its Name, or its section name when it has none; empty
// when the catalogue has no record n.
QString recordCaption(catalogue::MacroCatalogue& catalogue, int n);

// The icon of a kind of macro; an unknown kind shows the icon of kind 1.
int iconOfType(int type);

// The suffix that describes a kind of macro in the status line; empty for an unknown kind.
QString typeDescription(int type);

// The status line for record n: its Name followed by the description of its Type.
QString statusTextOf(catalogue::MacroCatalogue& catalogue, int n);

} // namespace quillet::listwin
