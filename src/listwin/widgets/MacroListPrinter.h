#pragma once

#include "listwin/MacroRows.h"

#include <QPrinter>

class QWidget;

namespace quillet::platform {
class Dialogs;
}

namespace quillet::listwin {

// Prints the list of shortcut keys and macro names. One printer for the program, so that
// the choices made in the print dialog stay for the next print.
class MacroListPrinter {
public:
    explicit MacroListPrinter(platform::Dialogs& dialogs);

    QPrinter& printer() { return m_printer; }

    // Shows the print dialog over parent and prints the rows that have a shortcut; Cancel
    // prints nothing. A printer that cannot be opened is reported in an error box.
    void printMacroList(QWidget* parent, const QList<MacroRow>& rows);

private:
    platform::Dialogs& m_dialogs;
    QPrinter m_printer{QPrinter::HighResolution};
};

} // namespace quillet::listwin
