/*
 * A QTreeWidget that adds one signal, emitted at the end of every double click the base class has
 * processed.
 */
#include "listwin/widgets/MacroListView.h"

#include <QMouseEvent>

namespace quillet::listwin {

MacroListView::MacroListView(QWidget* parent) : QTreeWidget(parent) {}

void MacroListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

} // namespace quillet::listwin
