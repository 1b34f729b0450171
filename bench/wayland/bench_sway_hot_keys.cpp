// Presses a hot key registered with sway 20 times with wtype; each press types one
// character into a foot terminal through the Wayland keyboard, as a macro would. Prints
// the medians from starting wtype to the pressed signal and to the character's arrival in
// foot, beside the time wtype itself takes to run (it connects, uploads a keymap and
// presses: most of the first figures is its own). The character waits, as a macro's keys
// do, until wtype has let go of Ctrl and Alt.
// Run it in a sway session: bench/sway_hot_keys.sh.

#include "TypingFigures.h"
#include "keys/SendKey.h"
#include "platform/wayland/SwayHotKeys.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "support/WaylandTestDesk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillet;

namespace {

constexpr int kPresses = 20;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QString error;
    auto connection = platform::WaylandConnection::open(&error);
    auto hotKeys = platform::SwayHotKeys::open(qEnvironmentVariable("SWAYSOCK"));
    if (!connection || !hotKeys) {
        std::fprintf(stderr, "no sway session: run bench/sway_hot_keys.sh\n");
        return 1;
    }
    const int id = hotKeys->acquireId();
    if (!hotKeys->registerHotKey(id, platform::ModControl | platform::ModAlt, 'K')) {
        std::fprintf(stderr, "Ctrl+Alt+K cannot be bound\n");
        return 1;
    }
    platform::WaylandKeyboard keyboard(*connection);
    keys::SendKeyState state;
    keys::SendKey sendKey(keyboard, state);
    QObject::connect(hotKeys.get(), &platform::HotKeys::pressed, hotKeys.get(),
                     [&sendKey] { sendKey.send(QStringLiteral("x")); });
    QTemporaryDir dir;
    const testing::FootWitness witness(QStringLiteral("Hot key bench"),
                                       dir.filePath(QStringLiteral("typed")));
    if (!witness.waitUntilFocused()) {
        std::fprintf(stderr, "foot did not show\n");
        return 1;
    }

    QSignalSpy pressed(hotKeys.get(), &platform::HotKeys::pressed);
    std::vector<qint64> toSignal;
    std::vector<qint64> toCharacter;
    std::vector<qint64> signalToCharacter;
    std::vector<qint64> wtypeRun;
    for (int i = 0; i < kPresses; ++i) {
        QProcess wtype;
        QElapsedTimer clock;
        clock.start();
        wtype.start(QStringLiteral("wtype"),
                    {"-M", "ctrl", "-M", "alt", "k", "-m", "alt", "-m", "ctrl"});
        if (!pressed.wait(5000)) {
            std::fprintf(stderr, "press %d did not arrive\n", i + 1);
            return 1;
        }
        toSignal.push_back(clock.nsecsElapsed());
        while (witness.received().size() <= i && clock.elapsed() < 5000)
            QTest::qWait(1);
        toCharacter.push_back(clock.nsecsElapsed());
        signalToCharacter.push_back(toCharacter.back() - toSignal.back());
        wtype.waitForFinished(5000);
        wtypeRun.push_back(clock.nsecsElapsed());
    }
    const QByteArray typed = witness.received();
    std::printf("sway hot key, %d presses with wtype (medians):\n", kPresses);
    std::printf("  wtype start to pressed():             %6.2f ms\n", bench::medianMs(toSignal));
    std::printf("  wtype start to the character in foot: %6.2f ms (%s)\n",
                bench::medianMs(toCharacter),
                typed == QByteArray(kPresses, 'x') ? "all arrived" : "NOT all arrived");
    std::printf("  pressed() to the character in foot:   %6.2f ms (the keyboard waits until "
                "Ctrl and Alt are up)\n",
                bench::medianMs(signalToCharacter));
    std::printf("  wtype's own run, start to exit:       %6.2f ms\n", bench::medianMs(wtypeRun));
    return 0;
}
