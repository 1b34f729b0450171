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
};

} // namespace quillet::platform
