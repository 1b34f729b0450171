#pragma once

class QPlainTextEdit;
class QPushButton;

namespace quillet::authoring {

// Makes area a scratch area of a dialog: Tab moves on to the next control instead of
// typing a tab, and Enter presses button whenever it can be pressed (while it is disabled,
// during a recording, Enter types a new line as the user expects there).
void makeScratchArea(QPlainTextEdit* area, QPushButton* button);

} // namespace quillet::authoring
