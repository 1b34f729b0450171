#pragma once

namespace quillet::platform {

class Keyboard;
class HotKeys;
class WindowSystem;
class Shell;
class Dialogs;
class JournalControl;

// The desktop services the logic uses, chosen once at start-up: the X11 ones in the
// program, the fake ones in tests.
struct Platform {
    Keyboard& keyboard;
    HotKeys& hotKeys;
    WindowSystem& windows;
    Shell& shell;
    JournalControl& journal;
    Dialogs& dialogs;
};

} // namespace quillet::platform
