#pragma once

class QWidget;

namespace quillet::authoring {

// Hides window, or shows it again in front and active: a window that stepped aside for a
// recording comes back ready for the keyboard.
void setWindowShown(QWidget* window, bool visible);

} // namespace quillet::authoring
