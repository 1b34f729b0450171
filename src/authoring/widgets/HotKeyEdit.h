#pragma once

#include <QLineEdit>

#include <cstdint>

namespace quillet::platform {
class Keyboard;
}

namespace quillet::authoring {

// A hot-key entry field: pressing a combination with Ctrl or Alt (and maybe Shift) makes it
// the field's 16-bit shortcut value; a key alone or with Shift alone is refused.
// Backspace or Delete alone clears the value to 0 ("None"). Tab, Enter and Escape alone
// keep their usual roles in the window.
class HotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HotKeyEdit(platform::Keyboard& keyboard, QWidget* parent = nullptr);

    std::uint16_t value() const { return m_value; }
    void setValue(std::uint16_t value);

signals:
    void valueChanged(std::uint16_t value);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showValue();

    platform::Keyboard& m_keyboard;
    std::uint16_t m_value = 0;
};

} // namespace quillet::authoring
