#pragma once

#include <QString>

namespace quillet::authoring {

// The messages that the wizard and the properties dialog both show about a macro's fields.
QString existingMacroNameText();
QString unsafeMacroNameText();
QString noProgramText();

} // namespace quillet::authoring
