#pragma once

#include "platform/Keyboard.h"

#include <QList>
#include <QSet>

namespace quillet::platform {

struct RecordedKeyEvent {
    std::uint8_t virtualKey = 0;
    std::uint8_t scanCode = 0;
    std::uint32_t flags = 0;
    bool operator==(const RecordedKeyEvent&) const = default;
};

// A US keyboard with the scan codes of set 1, as Windows reports them; records every
// injected event and keeps the held state of keys.
class FakeKeyboard : public Keyboard {
public:
    void sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    std::uint16_t keyForCharacter(char32_t ch) override;
    std::uint32_t scanCodeOf(std::uint8_t virtualKey) override;
    bool isKeyDown(std::uint8_t virtualKey) override;
    bool anyKeyDown() override;
    QString keyName(std::uint8_t virtualKey) override;

    // A key held by the user (not by injected events).
    void setHeldByUser(std::uint8_t virtualKey, bool held);

    QList<RecordedKeyEvent> events;

private:
    QSet<std::uint8_t> m_injectedDown;
    QSet<std::uint8_t> m_userDown;
};

} // namespace quillet::platform
