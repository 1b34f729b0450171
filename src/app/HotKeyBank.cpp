#include "app/HotKeyBank.h"

#include "catalogue/MacroCatalogue.h"
#include "keys/KeyRelease.h"
#include "platform/ErrorReport.h"
#include "platform/Keyboard.h"
#include "runtime/RuntimeFlags.h"

namespace quillet::app {

std::uint16_t shortcutFromRecord(int value) {
    // A damaged value is no shortcut rather than a cut-down one that takes another key.
    return value >= 0 && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : 0;
}

HotKeyBank::HotKeyBank(platform::HotKeys& hotKeys, platform::Keyboard& keyboard,
                       platform::Dialogs& dialogs, catalogue::MacroCatalogue& catalogue,
                       runtime::RuntimeFlags& flags, FillMacroList fillMacroList,
                       ProcessHotKey processHotKey, QObject* parent)
    : QObject(parent), m_keyboard(keyboard), m_dialogs(dialogs), m_catalogue(catalogue),
      m_flags(flags), m_fillMacroList(std::move(fillMacroList)),
      m_processHotKey(std::move(processHotKey)) {
    for (auto& slot : m_slots) {
        slot = std::make_unique<keys::HotKeySlot>(hotKeys);
        connect(slot.get(), &keys::HotKeySlot::hotKeyPressed, this,
                [this](keys::HotKeySlot* sender) { hotKeySlotFired(sender); });
    }
}

HotKeyBank::~HotKeyBank() = default;

void HotKeyBank::bindHotKeySlots() {
    catalogue::ProfileFile::Operation operation(m_catalogue.file());
    // Everything is released first, so a shortcut that moves to a lower record is free
    // for it; slots then bind in ascending order and the lower record of two that share
    // a shortcut holds it.
    for (auto& slot : m_slots)
        slot->setHotKey(0);
    if (m_catalogue.entries() < 1)
        return;
    for (int n = 1; n <= SlotCount; ++n)
        slot(n).setHotKey(
            shortcutFromRecord(m_catalogue.readRecordInt(n, catalogue::keys::HotKey, 0)));
    m_fillMacroList();
}

void HotKeyBank::hotKeySlotFired(keys::HotKeySlot* sender) {
    // Dropped, not queued: this also catches presses that arrive while the wait below
    // or the running macro process events.
    if (m_flags.authoringOpen || m_flags.dispatchBusy)
        return;
    const int n = numberOf(sender);
    if (n == 0)
        return;
    m_flags.dispatchBusy = true;
    struct ClearBusy {
        bool& busy;
        ~ClearBusy() { busy = false; }
    } clearBusy{m_flags.dispatchBusy};
    const auto shortcutKey = static_cast<std::uint8_t>(sender->hotKey() & 0xFF);
    platform::reportErrors(m_dialogs, [&] {
        // Until the shortcut's own key is up the display delivers every key to the
        // shortcut's grab: what the macro typed meanwhile would reach no window.
        keys::waitForKeysReleased([&] { return shortcutHeld(shortcutKey); });
        m_processHotKey(n);
    });
}

bool HotKeyBank::shortcutHeld(std::uint8_t shortcutKey) {
    return m_keyboard.isKeyDown(platform::vk::Control) ||
           m_keyboard.isKeyDown(platform::vk::Menu) || m_keyboard.isKeyDown(platform::vk::Shift) ||
           m_keyboard.isKeyDown(shortcutKey);
}

int HotKeyBank::numberOf(const keys::HotKeySlot* sender) const {
    for (int i = 0; i < SlotCount; ++i)
        if (m_slots[static_cast<std::size_t>(i)].get() == sender)
            return i + 1;
    return 0;
}

} // namespace quillet::app
