// Presses a hot key grabbed through Quillet's GNOME Shell extension 20 times, on a
// keyboard of mutter's remote-desktop input as the user's; each press types one
// character into a weston-terminal through the GNOME keyboard, as a macro would, once
// the user has let go of Ctrl and Alt. Prints the medians from sending the press to the
// pressed signal and to the character's arrival.
// Run it in a GNOME session: bench/gnome_hot_keys.sh.

#include "HotKeyPresses.h"
#include "keys/KeyRelease.h"
#include "keys/SendKey.h"
#include "platform/wayland/GnomeHotKeys.h"
#include "platform/wayland/GnomeKeyboard.h"
#include "platform/wayland/GnomeRemoteDesktop.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "support/GnomeTestDesk.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QString error;
    auto keyboard = platform::GnomeKeyboard::open(&error);
    auto user = platform::wayland::GnomeRemoteDesktop::open(&error);
    if (!keyboard || !user) {
        std::fprintf(stderr, "no GNOME session (%s): run bench/gnome_hot_keys.sh\n",
                     qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const testing::WestonWitness witness(QStringLiteral("Hot key bench"),
                                         dir.filePath(QStringLiteral("typed")));
    if (!testing::waitUntilFocused(witness)) {
        std::fprintf(stderr, "weston-terminal did not show\n");
        return 1;
    }
    platform::wayland::GnomeShellExtension extension(QDBusConnection::sessionBus());
    keyboard->watchSeatModifiers([&extension] { return extension.modifiers(); });
    platform::GnomeHotKeys hotKeys(extension);
    keys::SendKeyState state;
    keys::SendKey sendKey(*keyboard, state);
    const auto typeX = [&] {
        keys::waitForKeysReleased([&] {
            return keyboard->isKeyDown(platform::vk::Control) ||
                   keyboard->isKeyDown(platform::vk::Menu);
        });
        sendKey.send(QStringLiteral("x"));
    };
    return bench::benchCtrlAltK(
        "GNOME hot key through mutter's input", hotKeys, typeX,
        [&user] { testing::pressCtrlAltK(*user); }, witness);
}
