#pragma once

#include "platform/HotKeys.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "platform/wayland/WaylandKeymap.h"

#include <QString>

#include <cstdint>
#include <map>

namespace quillet::platform {

namespace wayland {
// The accelerator GNOME Shell takes for Mod* bits and a key symbol, such as
// "<Control><Alt>k"; empty when the symbol has no name.
QString gnomeAccelerator(std::uint32_t modifiers, std::uint32_t keysym);
} // namespace wayland

// System-wide shortcuts as accelerators Quillet's GNOME Shell extension grabs for this
// program. The shell refuses a combination that one of its own key bindings or another
// grab holds, which is how a taken combination shows; it gives a program's grabs back
// when the program leaves the bus, however it ends. While the extension does not run,
// every registration is refused.
class GnomeHotKeys : public HotKeys {
    Q_OBJECT
public:
    explicit GnomeHotKeys(wayland::GnomeShellExtension& extension, QObject* parent = nullptr);
    ~GnomeHotKeys() override;

    int acquireId() override { return m_nextId++; }
    void releaseId(int id) override { static_cast<void>(id); }
    bool registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) override;
    void unregisterHotKey(int id) override;

private:
    void activated(std::uint32_t action);

    wayland::GnomeShellExtension& m_extension;
    wayland::WaylandKeymap m_keymap; // the key symbols of the virtual keys
    int m_nextId = 1;
    std::map<int, std::uint32_t> m_actions; // registration id -> the shell's action
};

} // namespace quillet::platform
