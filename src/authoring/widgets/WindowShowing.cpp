#include "authoring/widgets/WindowShowing.h"

#include <QWidget>

namespace quillet::authoring {

void setWindowShown(QWidget* window, bool visible) {
    if (!visible) {
        window->hide();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace quillet::authoring
