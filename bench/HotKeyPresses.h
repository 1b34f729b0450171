#pragma once

#include "TypingFigures.h"
#include "platform/HotKeys.h"
#include "support/WestonTerminal.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Presses a hot key 20 times with press(); each press is the hot key whose macro types one
// "x" into witness. Prints the medians from the press to hotKeys' pressed() and to the
// character's arrival, under heading. False when a press did not arrive.
inline bool timeHotKeyPresses(const char* heading, quillet::platform::HotKeys& hotKeys,
                              const std::function<void()>& press,
                              const quillet::testing::WestonWitness& witness) {
    constexpr int presses = 20;
    QSignalSpy pressed(&hotKeys, &quillet::platform::HotKeys::pressed);
    std::vector<qint64> toSignal;
    std::vector<qint64> toCharacter;
    for (int i = 0; i < presses; ++i) {
        QElapsedTimer clock;
        clock.start();
        press();
        if (!pressed.wait(5000)) {
            std::fprintf(stderr, "press %d did not arrive\n", i + 1);
            return false;
        }
        toSignal.push_back(clock.nsecsElapsed());
        while (witness.received().size() <= i && clock.elapsed() < 5000)
            QTest::qWait(1);
        toCharacter.push_back(clock.nsecsElapsed());
    }
    const QByteArray typed = witness.received();
    std::printf("%s, %d presses (medians):\n", heading, presses);
    std::printf("  press to pressed():                        %6.2f ms\n", medianMs(toSignal));
    std::printf("  press to the character in the terminal:    %6.2f ms (%s)\n",
                medianMs(toCharacter),
                typed == QByteArray(presses, 'x') ? "all arrived" : "NOT all arrived");
    return true;
}

// Registers Ctrl+Alt+K with hotKeys, has each of its presses call typeX(), the macro, and
// times its presses (press()) into witness, focused; the bench's exit status.
inline int benchCtrlAltK(const char* heading, quillet::platform::HotKeys& hotKeys,
                         const std::function<void()>& typeX, const std::function<void()>& press,
                         const quillet::testing::WestonWitness& witness) {
    using namespace quillet::platform;
    const int id = hotKeys.acquireId();
    if (!hotKeys.registerHotKey(id, ModControl | ModAlt, 'K')) {
        std::fprintf(stderr, "Ctrl+Alt+K cannot be registered\n");
        return 1;
    }
    QObject::connect(&hotKeys, &HotKeys::pressed, &hotKeys, typeX);
    return timeHotKeyPresses(heading, hotKeys, press, witness) ? 0 : 1;
}

} // namespace bench
