#pragma once

#include "platform/HotKeys.h"

#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

union _XEvent;

namespace quillet::platform {

class X11Connection;

// System-wide shortcuts as passive key grabs on the root window of a connection of their
// own. Each shortcut is grabbed once for every state of the lock keys (Caps Lock, Num
// Lock, Scroll Lock), so it works whatever they show. Presses arrive as pressed(id) from
// the event loop, after the X events that brought them have been handled.
class X11HotKeys : public HotKeys {
    Q_OBJECT
public:
    // nullptr when the display cannot be opened (name nullptr: $DISPLAY).
    static std::unique_ptr<X11HotKeys> open(const char* displayName = nullptr);

    explicit X11HotKeys(std::unique_ptr<X11Connection> connection, QObject* parent = nullptr);
    ~X11HotKeys() override;

    // How long the keyboard mapping must stay unchanged before the grabs follow it: the
    // keystroke synthesizer rebinds spare keys while it types, a change at a time.
    static constexpr int RegrabDelayMs = 200;

    // An X resource id held by this connection: unique on the whole display until it is
    // released.
    int acquireId() override;
    void releaseId(int id) override;

    // Fails when the key has no keysym or no key on the current mapping, when another
    // client holds any lock-key state of the combination, or when another registration
    // here holds it. A failed registration leaves no grab behind.
    bool registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) override;
    void unregisterHotKey(int id) override;

signals:
    // The grabs follow a changed keyboard mapping.
    void keyboardMappingApplied();

private:
    // One combination as the server sees it.
    struct Grab {
        unsigned keycode = 0;
        unsigned modifiers = 0;
        bool operator==(const Grab&) const = default;
    };
    struct Registration {
        std::uint32_t modifiers = 0;
        std::uint8_t virtualKey = 0;
        // Empty while the current mapping gives the combination no key, or while
        // another client holds it after a mapping change; retried at the next change.
        std::optional<Grab> grab;
    };

    void readModifierMasks();
    std::optional<Grab> resolve(std::uint32_t modifiers, std::uint8_t virtualKey) const;
    bool heldHere(const Grab& grab) const;
    bool grabAllLockStates(const Grab& grab);
    void ungrabLockStates(const Grab& grab, const std::vector<unsigned>& lockStates);
    void handleEvent(_XEvent& event);
    void applyKeyboardMapping();

    std::unique_ptr<X11Connection> m_connection;
    std::set<int> m_liveIds;
    std::map<int, Registration> m_registrations;
    unsigned m_altMask = 0;
    unsigned m_lockBits = 0;
    // Every combination of the lock masks, 0 included.
    std::vector<unsigned> m_lockStates{0};
    QTimer m_regrabTimer;
};

} // namespace quillet::platform
