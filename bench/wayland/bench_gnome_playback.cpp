// Plays a journal of 200 key presses into weston-terminal on a headless GNOME Shell and
// prints how far the gaps between the presses were from the recorded ones (see
// bench/PlaybackFigures.h). Run it in a GNOME session: bench/gnome_playback.sh.

#include "PlaybackFigures.h"
#include "journal/QueuedJournal.h"
#include "platform/wayland/GnomeDesktop.h"
#include "platform/wayland/GnomePlayer.h"
#include "support/GnomeTestDesk.h"

#include <QCoreApplication>

#include <cstdio>

using namespace quillet;

namespace {

// The GNOME player noting when it sends each key press.
class TimedPlayer : public platform::GnomePlayer {
public:
    using GnomePlayer::GnomePlayer;
    std::vector<qint64> sent;

protected:
    void deliverKey(int keycode, bool down) override {
        if (down)
            sent.push_back(bench::monotonicNs());
        GnomePlayer::deliverKey(keycode, down);
    }
};

class TimedJournal : public journal::QueuedJournal {
public:
    explicit TimedJournal(platform::GnomeDesktop& desktop)
        : m_player(desktop.keyboard().session(), desktop.extension()) {}
    void startRecording() override {}
    void stopRecording() override {}
    TimedPlayer& timed() { return m_player; }

protected:
    journal::JournalPlayer* player(QString*) override { return &m_player; }

private:
    TimedPlayer m_player;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString error;
    auto desktop = platform::GnomeDesktop::open(&error);
    if (!desktop) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TimedJournal player(*desktop);
    bench::playAndPrint(player, player.timed().sent,
                        [](const QString& title, const QString& script) {
                            auto terminal = std::make_shared<testing::GnomeTerminal>(title, script);
                            terminal->waitUntilShown();
                            testing::gnomeFocus(title);
                            return terminal;
                        });
    return 0;
}
