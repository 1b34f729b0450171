#pragma once

#include "platform/HotKeys.h"

namespace quillet::platform {

// System-wide shortcuts on a desktop that gives a program none: every registration is
// refused, as one taken by another program is.
class UnavailableHotKeys : public HotKeys {
    Q_OBJECT
public:
    using HotKeys::HotKeys;

    int acquireId() override { return m_nextId++; }
    void releaseId(int id) override { static_cast<void>(id); }
    bool registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) override;
    void unregisterHotKey(int id) override { static_cast<void>(id); }

private:
    int m_nextId = 1;
};

} // namespace quillet::platform
