// Plays a journal of 200 key presses into a foot terminal in a sway session and prints
// how far the gaps between the presses were from the recorded ones (see
// bench/PlaybackFigures.h). Run it in a sway session: bench/wayland_playback.sh.

#include "PlaybackFigures.h"
#include "journal/QueuedJournal.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/wayland/WaylandPlayer.h"
#include "support/WaylandTestDesk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <cstdio>

using namespace quillet;

namespace {

// The Wayland player noting when it sends each key press.
class TimedPlayer : public platform::WaylandPlayer {
public:
    using WaylandPlayer::WaylandPlayer;
    std::vector<qint64> sent;

protected:
    void deliverKey(int keycode, bool down) override {
        if (down)
            sent.push_back(bench::monotonicNs());
        WaylandPlayer::deliverKey(keycode, down);
    }
};

class TimedJournal : public journal::QueuedJournal {
public:
    TimedJournal(platform::WaylandConnection& connection, platform::WaylandKeyboard& keyboard)
        : m_player(connection, keyboard, nullptr) {}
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
    auto connection = platform::WaylandConnection::open(&error);
    if (!connection) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    platform::WaylandKeyboard keyboard(*connection);
    TimedJournal player(*connection, keyboard);
    bench::playAndPrint(player, player.timed().sent,
                        [](const QString& title, const QString& script) {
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
