#pragma once

namespace quillet::journal {
class JournalControl;
}

namespace quillet::platform {

class Keyboard;
class HotKeys;
class WindowSystem;
class Shell;
class Dialogs;

// The desktop services the logic uses, chosen once at start-up: the X11 ones in the
// program, the fake ones in tests.
struct Platform {
    Keyboard& keyboard;
    HotKeys& hotKeys;
    WindowSystem& windows;
    Shell& shell;
    journal::JournalControl& journal;
    Dialogs& dialogs;
    // Whether the program may place its own windows on the screen. Wayland leaves that to
    // the compositor: saved window positions then restore the size only.
    bool placesWindows = true;
};

} // namespace quillet::platform
