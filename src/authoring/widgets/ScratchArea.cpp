/*
 * Gives a plain text area dialog-style keys. Tab changes focus, and an event filter owned by the
 * area turns a plain Enter into a click of the given button while that button is shown and
 * enabled.
 */
#include "authoring/widgets/ScratchArea.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace quillet::authoring {

namespace {

class EnterPressesButton : public QObject {
public:
    EnterPressesButton(QPlainTextEdit* area, QPushButton* button)
        : QObject(area), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && m_button && m_button->isVisible() &&
            m_button->isEnabled()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // QPointer becomes null if the button is destroyed, and the filter then lets every key
    // through.
    QPointer<QPushButton> m_button;
};

} // namespace

void makeScratchArea(QPlainTextEdit* area, QPushButton* button) {
    area->setTabChangesFocus(true);
    area->installEventFilter(new EnterPressesButton(area, button));
}

} // namespace quillet::authoring
