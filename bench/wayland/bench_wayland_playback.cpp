// Plays a journal of 200 key presses into a foot terminal in a sway session and prints
// how far the gaps between the presses were from the recorded ones (see
// bench/PlaybackFigures.h). Run it in a sway session: bench/wayland_playback.sh.

#include "PlaybackFigures.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/wayland/WaylandPlayer.h"
#include "support/WaylandTestDesk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <cstdio>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString error;
    auto connection = platform::WaylandConnection::open(&error);
    if (!connection) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    platform::WaylandKeyboard keyboard(*connection);
    bench::TimedJournal<platform::WaylandPlayer> player(*connection, keyboard, nullptr);
    bench::playAndPrint(player, player.sent(), [](const QString& title, const QString& script) {
        auto foot = std::make_shared<testing::Foot>(title, script);
        foot->waitUntilShown();
        testing::focus(title);
        const QDeadlineTimer ready(10000);
        while (testing::focusedTitle() != title && !ready.hasExpired())
            QTest::qWait(20);
        return foot;
    });
    return 0;
}
