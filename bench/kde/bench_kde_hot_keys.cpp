// Presses a hot key registered with KDE's global shortcut service 20 times through KWin's
// fake input device; each press types one character into a weston-terminal through the
// same keyboard, as a macro would. Prints the medians from the press to the pressed
// signal and to the character's arrival in the terminal.
// Run it in a KWin session: bench/kde_hot_keys.sh.

#include "HotKeyPresses.h"
#include "keys/SendKey.h"
#include "platform/wayland/KdeDesktop.h"
#include "support/CtrlAltK.h"
#include "support/WestonTerminal.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const auto desktop = bench::openOrSay(&platform::KdeDesktop::open);
    if (!desktop)
        return 1;
    QTemporaryDir dir;
    const testing::WestonWitness witness(QStringLiteral("Hot key bench"),
                                         dir.filePath(QStringLiteral("typed")));
    if (!witness.waitUntilFocused(desktop->windows())) {
        std::fprintf(stderr, "weston-terminal did not show\n");
        return 1;
    }
    platform::Keyboard& keyboard = desktop->keyboard();
    keys::SendKeyState state;
    keys::SendKey sendKey(keyboard, state);
    return bench::benchCtrlAltK(
        "KDE hot key through KWin's fake input", desktop->hotKeys(),
        [&sendKey] { sendKey.send(QStringLiteral("x")); },
        [&keyboard] { testing::pressCtrlAltK(keyboard); }, witness);
}
