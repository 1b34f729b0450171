// Hot keys through the real desktop portal, with the tests' back end standing for the
// desktop (which answers at once, where GNOME would ask the user): prints the medians of
// binding 100 hot keys (from the registrations to the portal's answer, a session made and
// bound) and of a press (from the desktop's signal to the pressed signal, through the
// portal). Needs no display.

#include "TypingFigures.h"
#include "platform/wayland/PortalHotKeys.h"
#include "support/ShortcutPortalRig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace quillet;

namespace {

constexpr int kHotKeys = 100;
constexpr int kRounds = 10;
constexpr int kPresses = 50;

// Handles events as they come (no polling interval in the figure) until the portal has
// answered.
bool settled(const platform::PortalHotKeys& hotKeys) {
    QDeadlineTimer deadline(10000);
    while (!hotKeys.isSettled() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (hotKeys.isSettled())
        return true;
    std::fprintf(stderr, "the portal did not answer\n");
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::ShortcutPortalRig rig;
    if (!rig.error().isEmpty()) {
        std::fprintf(stderr, "no portal: %s\n", qPrintable(rig.error()));
        return 1;
    }
    std::vector<qint64> binds;
    for (int round = 0; round < kRounds; ++round) {
        platform::PortalHotKeys hotKeys(rig.bus());
        QElapsedTimer clock;
        clock.start();
        // Alt, Ctrl, both, or Shift with F1 to F12 and with the letters: 100 of them.
        for (int n = 0; n < kHotKeys; ++n)
            hotKeys.registerHotKey(hotKeys.acquireId(), std::uint32_t(n % 4 + 1),
                                   std::uint8_t(n < 48 ? 0x70 + n / 4 % 24 : 'A' + n % 26));
        if (!settled(hotKeys))
            return 1;
        binds.push_back(clock.nsecsElapsed());
    }

    platform::PortalHotKeys hotKeys(rig.bus());
    hotKeys.registerHotKey(hotKeys.acquireId(), platform::ModControl | platform::ModAlt, 'K');
    if (!settled(hotKeys))
        return 1;
    std::vector<qint64> presses;
    for (int n = 0; n < kPresses; ++n) {
        // An event loop that ends with the press, so the figure is not the polling's.
        QEventLoop loop;
        QObject::connect(&hotKeys, &platform::HotKeys::pressed, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
        QElapsedTimer clock;
        clock.start();
        rig.press(QStringLiteral("CTRL+ALT+k"));
        if (loop.exec() != 0) {
            std::fprintf(stderr, "press %d did not arrive\n", n + 1);
            return 1;
        }
        presses.push_back(clock.nsecsElapsed());
    }
    std::printf("portal hot keys: binding %d: %.1f ms (median of %d); press to pressed: "
                "%.2f ms (median of %d)\n",
                kHotKeys, bench::medianMs(binds), kRounds, bench::medianMs(presses), kPresses);
    return 0;
}
