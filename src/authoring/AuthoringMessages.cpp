/*
 * Holds the fixed texts that the authoring dialogs show about a macro's name, its program and
 * recording, plus the check that recognises the scratch recording's name.
 */
#include "authoring/AuthoringMessages.h"

#include "catalogue/MacroCatalogue.h"

namespace quillet::authoring {

QString existingMacroNameText() {
    return QStringLiteral("You have selected a name of an existing macro, please select another.");
}

QString unsafeMacroNameText() {
    return QStringLiteral("A macro name cannot contain \"/\" or \"\\\" and cannot be \".\" or "
                          "\"..\", because it names the macro's file.  Please select another.");
}

QString scratchNameText() {
    return QStringLiteral("The name \"~temp\" is used for new recordings and cannot name a "
                          "recorded macro.  Please select another.");
}

bool isScratchName(const QString& name) {
    // The comparison is case-sensitive and made after catalogue::trimTrailing, so "~Temp" does not
    // count as the scratch name while "~temp" does.
    return catalogue::trimTrailing(name) == QStringLiteral("~temp");
}

QString noProgramText() {
    return QStringLiteral("Please specify an application or document to launch.  You can "
                          "search for files by selecting 'Browse'.");
}

// Returns text only; this function does not check the session type itself.
QString recordingNeedsX11Text() {
    return QStringLiteral("Recording needs an X11 session: on Wayland no program can see the "
                          "keys and mouse actions you give to other programs.  Log in to an X11 "
                          "session to record this macro, or make an advanced macro, whose "
                          "keystrokes you type in.");
}

} // namespace quillet::authoring
