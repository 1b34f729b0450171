#pragma once

class QWidget;

namespace quillet::runtime {

// Places window, frame included, in the middle of its screen. Called at every showing: a
// window shown again keeps no place of its own, so it cannot creep down the screen by the
// height of its title bar each time the window manager frames it anew. Before the first
// showing the frame is not known yet and the window alone is centred.
void centreOnScreen(QWidget* window);

} // namespace quillet::runtime
