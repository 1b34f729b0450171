#pragma once

#include <QLineEdit>

#include <cstdint>

namespace quillet::platform {
class Keyboard;
}

namespace quillet::authoring {

// A hot-key entry field: pressing a combination with Ctrl or Alt makes it the field's
// 16-bit shortcut value, shown as the macro list shows shortcuts ("None" for no shortcut).
// Backspace or Delete alone clears it. Keys it does not take (a key alone or with Shift
// alone, Tab, Enter, Escape) go on to the window.
class HotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HotKeyEdit(platform::Keyboard& keyboard, QWidget* parent = nullptr);

    std::uint16_t hotKey() const { return m_hotKey; }
    void setHotKey(std::uint16_t value);

signals:
    void hotKeyChanged(std::uint16_t value);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();

    platform::Keyboard& m_keyboard;
    std::uint16_t m_hotKey = 0;
};

} // namespace quillet::authoring
