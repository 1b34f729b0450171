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
    // Whether the program may place its own windows on the screen. Wayland leaves that to
    // the compositor: saved window positions then restore the size only.
    bool placesWindows = true;
    // Whether the program can record the keys and mouse actions the user gives to other
    // programs. Wayland shows a program only the input meant for its own windows.
    bool recordsInput = true;
};

} // namespace quillet::platform
