#pragma once

#include <QString>

namespace quillet::authoring {

// The messages that the wizard and the properties dialog both show about a macro's fields.
QString existingMacroNameText();
QString unsafeMacroNameText();
QString noProgramText();
// A recorded macro's journal is its name + ".dat", and "~temp.dat" is the scratch recording
// that re-recording writes: that name would have two owners.
QString scratchNameText();
bool isScratchName(const QString& name);
// Refuses a recording on a desktop whose programs cannot see each other's input.
QString recordingNeedsX11Text();

} // namespace quillet::authoring
