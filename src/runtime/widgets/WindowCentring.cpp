/*
 * Centres a widget's frame on its screen's available area; for example, an area centred at
 * (959,519) moves a 233 by 130 frame to (843,454).
 */
#include "runtime/widgets/WindowCentring.h"

#include <QScreen>
#include <QWidget>

namespace quillet::runtime {

void centreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QSize frame = window->frameGeometry().size();
    window->move(screen->availableGeometry().center() -
                 QPoint(frame.width() / 2, frame.height() / 2));
}

} // namespace quillet::runtime
