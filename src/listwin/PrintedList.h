#pragma once

#include "listwin/MacroRows.h"

#include <QStringList>

namespace quillet::listwin {

// The lines of the printed macro list: a header, a rule, then one line for every row that
// has a shortcut, in row order: the shortcut text, tabs, the macro's caption.
QStringList printedListLines(const QList<MacroRow>& rows);

} // namespace quillet::listwin
