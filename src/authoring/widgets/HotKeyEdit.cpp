#include "authoring/widgets/HotKeyEdit.h"

#include "authoring/ShortcutKeys.h"
#include "listwin/ShortcutText.h"

#include <QKeyEvent>

namespace quillet::authoring {

HotKeyEdit::HotKeyEdit(platform::Keyboard& keyboard, QWidget* parent)
    : QLineEdit(parent), m_keyboard(keyboard) {
    setReadOnly(true); // the text shows the value; it is never typed
    setContextMenuPolicy(Qt::NoContextMenu);
    showValue();
}

void HotKeyEdit::setValue(std::uint16_t value) {
    if (value == m_value)
        return;
    m_value = value;
    showValue();
    emit valueChanged(value);
}

void HotKeyEdit::showValue() {
    setText(m_value == 0 ? QStringLiteral("None")
                         : listwin::shortcutDisplayText(m_value, m_keyboard));
}

bool HotKeyEdit::event(QEvent* event) {
    // Claim the combinations this field takes before the window's mnemonics see them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (shortcutForKeyPress(key->key(), key->modifiers())) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (const auto value = shortcutForKeyPress(event->key(), event->modifiers())) {
        setValue(*value);
        return;
    }
    if (held == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            setValue(0);
            return;
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->ignore(); // focus moves, the window's buttons answer
            return;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    event->accept(); // refused: the value stays
}

} // namespace quillet::authoring
