// Plays a journal of 200 key presses into weston-terminal on a headless GNOME Shell and
// prints how far the gaps between the presses were from the recorded ones (see
// bench/PlaybackFigures.h). Run it in a GNOME session: bench/gnome_playback.sh.

#include "PlaybackFigures.h"
#include "platform/wayland/GnomeDesktop.h"
#include "platform/wayland/GnomePlayer.h"
#include "support/GnomeTestDesk.h"

#include <QCoreApplication>

#include <cstdio>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString error;
    auto desktop = platform::GnomeDesktop::open(&error);
    if (!desktop) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    bench::TimedJournal<platform::GnomePlayer> player(desktop->keyboard().session(),
                                                      desktop->extension());
    bench::playAndPrint(player, player.sent(), [](const QString& title, const QString& script) {
        auto terminal = std::make_shared<testing::GnomeTerminal>(title, script);
        terminal->waitUntilShown();
        testing::gnomeFocus(title);
        return terminal;
    });
    return 0;
}
