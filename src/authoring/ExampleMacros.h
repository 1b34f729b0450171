#pragma once

#include <QList>
#include <QString>

namespace quillet::catalogue {
class MacroCatalogue;
}

namespace quillet::authoring {

struct NewMacro;

// The example macros a new user finds in the list: advanced scripts showing modifiers,
// repetition, date and time, a value prompt and a window wait, and a macro that opens the
// help page helpPage.
QList<NewMacro> exampleMacros(const QString& helpPage);

// Writes the example macros and their script files when the catalogue file does not exist
// yet (the first start). Returns whether it installed them. Raises a RuntimeError when a
// file cannot be written.
bool installExampleMacros(catalogue::MacroCatalogue& catalogue, const QString& helpPage);

} // namespace quillet::authoring
