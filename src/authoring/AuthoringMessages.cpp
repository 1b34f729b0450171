#include "authoring/AuthoringMessages.h"

namespace quillet::authoring {

QString existingMacroNameText() {
    return QStringLiteral("You have selected a name of an existing macro, please select another.");
}

QString unsafeMacroNameText() {
    return QStringLiteral("A macro name cannot contain \"/\" or \"\\\" and cannot be \".\" or "
                          "\"..\", because it names the macro's file.  Please select another.");
}

QString noProgramText() {
    return QStringLiteral("Please specify an application or document to launch.  You can "
                          "search for files by selecting 'Browse'.");
}

} // namespace quillet::authoring
