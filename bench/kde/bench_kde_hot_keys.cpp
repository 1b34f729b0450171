// Presses a hot key registered with KDE's global shortcut service 20 times through KWin's
// fake input device; each press types one character into a weston-terminal through the
// same keyboard, as a macro would. Prints the medians from the press to the pressed
// signal and to the character's arrival in the terminal.
// Run it in a KWin session: bench/kde_hot_keys.sh.

#include "HotKeyPresses.h"
#include "keys/SendKey.h"
#include "platform/HotKeys.h"
#include "platform/wayland/KdeDesktop.h"
#include "support/WestonTerminal.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace quillet;

namespace {

constexpr int kPresses = 20;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QString error;
    auto desktop = platform::KdeDesktop::open(&error);
    if (!desktop) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    platform::HotKeys& hotKeys = desktop->hotKeys();
    const int id = hotKeys.acquireId();
    if (!hotKeys.registerHotKey(id, platform::ModControl | platform::ModAlt, 'K')) {
        std::fprintf(stderr, "Ctrl+Alt+K cannot be registered\n");
        return 1;
    }
    platform::Keyboard& keyboard = desktop->keyboard();
    keys::SendKeyState state;
    keys::SendKey sendKey(keyboard, state);
    QObject::connect(&hotKeys, &platform::HotKeys::pressed, &hotKeys,
                     [&sendKey] { sendKey.send(QStringLiteral("x")); });
    QTemporaryDir dir;
    const testing::WestonWitness witness(QStringLiteral("Hot key bench"),
                                         dir.filePath(QStringLiteral("typed")));
    if (!witness.waitUntilFocused(desktop->windows())) {
        std::fprintf(stderr, "weston-terminal did not show\n");
        return 1;
    }

    const auto press = [&keyboard] {
        for (const std::uint8_t key :
             {platform::vk::Control, platform::vk::Menu, std::uint8_t('K')})
            keyboard.sendKeyEvent(key, 0, 0);
        for (const std::uint8_t key :
             {std::uint8_t('K'), platform::vk::Menu, platform::vk::Control})
            keyboard.sendKeyEvent(key, 0, platform::KeyEventKeyUp);
    };
    return bench::timeHotKeyPresses("KDE hot key through KWin's fake input", hotKeys, kPresses,
                                    press, witness)
               ? 0
               : 1;
}
