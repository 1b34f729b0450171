#pragma once

#include <QObject>

#include <cstdint>

class QAbstractButton;

namespace quillet::authoring {

// Watches which keys press a button: its accelerator (Alt and the underlined letter), or
// Space or Enter while it has the focus. A recording stopped by its Stop button leaves
// these keys out, since the recorder saw them too.
class ButtonPressKeys : public QObject {
    Q_OBJECT
public:
    explicit ButtonPressKeys(QAbstractButton* button);

    // The shortcut value (virtual-key code with the Shift, Ctrl and Alt bits) of the keys
    // that pressed the button last, 0 when no keys did (the mouse, or a call); forgets it.
    // Called from the button's clicked handler.
    std::uint16_t take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::uint16_t m_keys = 0;
};

} // namespace quillet::authoring
