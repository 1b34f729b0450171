/*
 * Lists only rows that have a shortcut, under a header and a 33-character rule.
 */
#include "listwin/PrintedList.h"

namespace quillet::listwin {

QStringList printedListLines(const QList<MacroRow>& rows) {
    QStringList lines{QStringLiteral("HOTKEY      \t\tMACRO NAME"), QString(33, u'_')};
    for (const MacroRow& row : rows) {
        if (row.shortcut.isEmpty())
            continue;
        // A shortcut of up to 8 characters gets one more tab, so the captions line up.
        const QString tabs =
            row.shortcut.size() <= 8 ? QStringLiteral("\t\t\t") : QStringLiteral("\t\t");
        lines.append(row.shortcut + tabs + row.caption);
    }
    return lines;
}

} // namespace quillet::listwin
