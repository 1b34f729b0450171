/*
 * Keeps the program's single printer with its margins and document name, and prints the macro list
 * through it. The print dialog edits m_printer itself, so the choices made there remain for the
 * next call. The rows become text lines through printedListLines, and TextPagePainter paints them.
 */
#include "listwin/widgets/MacroListPrinter.h"

#include "listwin/PrintedList.h"
#include "listwin/widgets/TextPagePainter.h"
#include "platform/Dialogs.h"

#include <QPrintDialog>

#include <cerrno>

namespace quillet::listwin {

MacroListPrinter::MacroListPrinter(platform::Dialogs& dialogs) : m_dialogs(dialogs) {
    m_printer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
    m_printer.setDocName(QStringLiteral("Quillet Macro List"));
}

void MacroListPrinter::printMacroList(QWidget* parent, const QList<MacroRow>& rows) {
    QPrintDialog dialog(&m_printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A printer the painter cannot begin on is reported with the system's text for an input/output
    // error.
    if (!TextPagePainter().paint(m_printer, printedListLines(rows)))
        m_dialogs.showError(qt_error_string(EIO));
}

} // namespace quillet::listwin
