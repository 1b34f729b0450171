#include "common/widgets/HelpKeyFilter.h"

#include <QKeyEvent>
#include <QWidget>

namespace quillet::common {

HelpKeyFilter::HelpKeyFilter(QWidget* window, std::function<void()> help)
    : QObject(window), m_help(std::move(help)) {
    watch(window);
}

void HelpKeyFilter::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            watch(child);
}

bool HelpKeyFilter::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1)
        return false;
    if (!key->isAutoRepeat())
        m_help();
    return true; // seen once, not again by the parents it would travel to
}

} // namespace quillet::common
