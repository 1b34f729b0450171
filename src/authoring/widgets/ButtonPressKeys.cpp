/*
 * Records which keys last pressed the watched button, for take() to hand out once. An event filter
 * on the button notes the accelerator from shortcut events and Space or Enter from key presses,
 * and clears the value on a mouse press. Every event still goes on to the button.
 */
#include "authoring/widgets/ButtonPressKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcutEvent>

namespace quillet::authoring {

namespace {

constexpr std::uint16_t kAlt = 0x8000;
constexpr std::uint16_t kSpace = 0x20;
constexpr std::uint16_t kEnter = 0x0D;

// An accelerator's letter or digit as a shortcut value; a Qt key of a letter or digit is
// its virtual-key code.
std::uint16_t acceleratorValue(const QKeySequence& sequence) {
    if (sequence.isEmpty())
        return 0;
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    const bool letterOrDigit =
        (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    if (!letterOrDigit)
        return 0;
    // A Qt key of a letter or digit is its character code, so Alt+S gives Qt::Key_S (0x53) with
    // the Alt bit, 0x8053. Shift and Ctrl are not added here.
    return static_cast<std::uint16_t>(key) |
           (combination.keyboardModifiers().testFlag(Qt::AltModifier) ? kAlt : 0);
}

} // namespace

ButtonPressKeys::ButtonPressKeys(QAbstractButton* button) : QObject(button) {
    button->installEventFilter(this);
}

std::uint16_t ButtonPressKeys::take() {
    // The reset means a later click made from code reports no keys.
    return std::exchange(m_keys, 0);
}

bool ButtonPressKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut:
        m_keys = acceleratorValue(static_cast<QShortcutEvent*>(event)->key());
        break;
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Space:
            m_keys = kSpace;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_keys = kEnter;
            break;
        default:
            break;
        }
        break;
    case QEvent::MouseButtonPress:
        // A mouse press replaces any key noted earlier, so a click after a stray Space press
        // reports 0.
        m_keys = 0;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillet::authoring
