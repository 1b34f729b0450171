/*
 * Each handler lets the tree widget process the event first, then emits its signal, so listeners
 * read the selection the event made.
 */
#include "listwin/MacroListView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quillet::listwin {

MacroListView::MacroListView(QWidget* parent) : QTreeWidget(parent) {}

void MacroListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    emit mouseReleased(event->button());
}

void MacroListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void MacroListView::keyReleaseEvent(QKeyEvent* event) {
    QTreeWidget::keyReleaseEvent(event);
    // Only the final real key release is reported, not the auto-repeat releases of a held key.
    if (!event->isAutoRepeat())
        emit keyReleased();
}

} // namespace quillet::listwin
