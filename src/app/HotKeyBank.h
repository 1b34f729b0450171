#pragma once

#include "keys/HotKeySlot.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class Dialogs;
class HotKeys;
class Keyboard;
} // namespace quillet::platform
namespace quillet::runtime {
struct RuntimeFlags;
}

namespace quillet::app {

// The macro list window's 100 global shortcuts: slot n serves catalogue record n.
class HotKeyBank : public QObject {
    Q_OBJECT
public:
    static constexpr int SlotCount = 100;

    // Rebuilds the macro list from the catalogue.
    using FillMacroList = std::function<void()>;
    // Runs macro n (the dispatcher's processHotKey); may raise a RuntimeError.
    using ProcessHotKey = std::function<void(int n)>;

    HotKeyBank(platform::HotKeys& hotKeys, platform::Keyboard& keyboard, platform::Dialogs& dialogs,
               catalogue::MacroCatalogue& catalogue, runtime::RuntimeFlags& flags,
               FillMacroList fillMacroList, ProcessHotKey processHotKey, QObject* parent = nullptr);
    ~HotKeyBank() override;

    // Releases every slot, then binds slots 1 to 100 to the HotKey of records 1 to 100
    // and rebuilds the list; with no records at all every slot stays unbound and the list
    // is left alone.
    void bindHotKeySlots();

    // Slot n, 1 to SlotCount.
    keys::HotKeySlot& slot(int n) { return *m_slots.at(static_cast<std::size_t>(n - 1)); }

    // The handler of every slot's press: drops it while an authoring window is open or a
    // slot's macro is being started, waits until Ctrl, Alt, Shift and the shortcut's own
    // key are up, then runs the slot's macro. An error of the macro is shown in an error
    // box.
    void hotKeySlotFired(keys::HotKeySlot* sender);

private:
    bool shortcutHeld(std::uint8_t shortcutKey);
    int numberOf(const keys::HotKeySlot* sender) const;

    platform::Keyboard& m_keyboard;
    platform::Dialogs& m_dialogs;
    catalogue::MacroCatalogue& m_catalogue;
    runtime::RuntimeFlags& m_flags;
    FillMacroList m_fillMacroList;
    ProcessHotKey m_processHotKey;
    std::array<std::unique_ptr<keys::HotKeySlot>, SlotCount> m_slots;
};

// The shortcut a record's HotKey value stands for; a value outside 16 bits is none.
std::uint16_t shortcutFromRecord(int value);

} // namespace quillet::app
