/*
 * Shows and edits a 16-bit hot-key value from key presses. hotKeyForKeyPress turns each press into
 * an effect, keyPressEvent applies it, and showValue rewrites the text from m_hotKey whenever a
 * release or a loss of focus ends a partial combination. Shortcut overrides are claimed for
 * presses that would set a value, so the window's shortcuts and mnemonics never see them.
 */
#include "authoring/widgets/HotKeyEdit.h"

#include "authoring/HotKeyEntry.h"
#include "common/ShortcutText.h"

#include <QKeyEvent>

namespace quillet::authoring {

HotKeyEdit::HotKeyEdit(platform::Keyboard& keyboard, QWidget* parent)
    : QLineEdit(parent), m_keyboard(keyboard) {
    setReadOnly(true); // the field is set by key presses only, never typed or pasted into
    setContextMenuPolicy(Qt::NoContextMenu);
    // With no value yet, this shows "None".
    showValue();
}

void HotKeyEdit::setHotKey(std::uint16_t value) {
    // The text is always rewritten, which replaces any held-modifier text, but hotKeyChanged fires
    // only when the value actually differs.
    const bool changed = value != m_hotKey;
    m_hotKey = value;
    showValue();
    if (changed)
        emit hotKeyChanged(value);
}

void HotKeyEdit::showValue() {
    if (m_hotKey == 0) {
        setText(QStringLiteral("None"));
        return;
    }
    const QString text = common::shortcutDisplayText(m_hotKey, m_keyboard);
    // When the keyboard gives no name for the key, its low byte, the key code, is shown as a
    // number after the modifier names.
    setText(text.isEmpty() ? common::shortcutModifiersText(m_hotKey) +
                                 QStringLiteral("Key %1").arg(m_hotKey & 0xFF)
                           : text);
}

// Combinations the field takes reach it before the window's mnemonics and shortcuts.
bool HotKeyEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const HotKeyPress press = hotKeyForKeyPress(key->key(), key->modifiers());
        if (press.effect == HotKeyPress::Effect::Set) {
            // Accepting the override makes Qt deliver the combination here as a key press instead
            // of firing a shortcut.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const HotKeyPress press = hotKeyForKeyPress(event->key(), event->modifiers());
    switch (press.effect) {
    case HotKeyPress::Effect::Set:
        setHotKey(press.value);
        break;
    case HotKeyPress::Effect::Clear:
        setHotKey(0);
        break;
    case HotKeyPress::Effect::Modifiers:
        setText(common::shortcutModifiersText(press.value));
        break;
    case HotKeyPress::Effect::Ignore:
        showValue();
        // An ignored press goes on to the parent, so keys such as Tab and Escape still work in the
        // window.
        event->ignore();
        return;
    }
    event->accept();
}

// Modifiers let go without a key: the field shows its value again.
void HotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier)
        showValue();
    QLineEdit::keyReleaseEvent(event);
}

void HotKeyEdit::focusOutEvent(QFocusEvent* event) {
    showValue();
    QLineEdit::focusOutEvent(event);
}

} // namespace quillet::authoring
