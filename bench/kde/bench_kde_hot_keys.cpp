// Presses a hot key registered with KDE's global shortcut service 20 times through KWin's
// fake input device; each press types one character into a weston-terminal through the
// same keyboard, as a macro would. Prints the medians from the press to the pressed
// signal and to the character's arrival in the terminal.
// Run it in a KWin session: bench/kde_hot_keys.sh.

#include "TypingFigures.h"
#include "keys/SendKey.h"
#include "platform/HotKeys.h"
#include "platform/wayland/KdeDesktop.h"
#include "support/WestonTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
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

    QSignalSpy pressed(&hotKeys, &platform::HotKeys::pressed);
    std::vector<qint64> toSignal;
    std::vector<qint64> toCharacter;
    for (int i = 0; i < kPresses; ++i) {
        QElapsedTimer clock;
        clock.start();
        for (const std::uint8_t key :
             {platform::vk::Control, platform::vk::Menu, std::uint8_t('K')})
            keyboard.sendKeyEvent(key, 0, 0);
        for (const std::uint8_t key :
             {std::uint8_t('K'), platform::vk::Menu, platform::vk::Control})
            keyboard.sendKeyEvent(key, 0, platform::KeyEventKeyUp);
        if (!pressed.wait(5000)) {
            std::fprintf(stderr, "press %d did not arrive\n", i + 1);
            return 1;
        }
        toSignal.push_back(clock.nsecsElapsed());
        while (witness.received().size() <= i && clock.elapsed() < 5000)
            QTest::qWait(1);
        toCharacter.push_back(clock.nsecsElapsed());
    }
    const QByteArray typed = witness.received();
    std::printf("KDE hot key, %d presses through KWin's fake input (medians):\n", kPresses);
    std::printf("  press to pressed():                         %6.2f ms\n",
                bench::medianMs(toSignal));
    std::printf("  press to the character in weston-terminal:  %6.2f ms (%s)\n",
                bench::medianMs(toCharacter),
                typed == QByteArray(kPresses, 'x') ? "all arrived" : "NOT all arrived");
    return 0;
}
