// Plays a journal of 200 key presses at its recorded timing into a foot terminal in a
// sway session and prints how far the gaps between the presses, as the program in the
// terminal received them, were from the recorded gaps: median and largest error per
// event, and the drift over the whole journal. The program in the terminal notes the
// monotonic clock as each byte arrives, so the figures include the compositor's and the
// terminal's share; the same figures from the times the player sent the presses show the
// player's own. Then the same journal at high speed: how long until the last key
// arrived. Run it in a sway session: bench/wayland_playback.sh.

#include "journal/JournalFormat.h"
#include "journal/QueuedJournal.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/wayland/WaylandPlayer.h"
#include "support/WaylandTestDesk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace quillet;

namespace {

constexpr int kPresses = 200;
// X key codes of the letters q to p, a to l, z to m of a US keyboard.
constexpr int kLetterCodes[] = {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 38, 39, 40,
                                41, 42, 43, 44, 45, 46, 52, 53, 54, 55, 56, 57, 58};

// A program in a foot terminal writing "<byte> <CLOCK_MONOTONIC ns>" for each byte.
QString timingWitness(const QString& file) {
    return QStringLiteral("stty raw -echo; exec python3 -c '\n"
                          "import os, sys, time\n"
                          "out = open(sys.argv[1], \"w\", buffering=1)\n"
                          "while True:\n"
                          "    b = os.read(0, 1)\n"
                          "    if not b: break\n"
                          "    out.write(\"%d %d\\n\" % (b[0], time.monotonic_ns()))\n"
                          "' '%1'")
        .arg(file);
}

// The arrival times of the bytes noted so far, in ns.
std::vector<qint64> arrivals(const QString& file) {
    QFile notes(file);
    std::vector<qint64> times;
    if (!notes.open(QIODevice::ReadOnly))
        return times;
    for (const QByteArray& line : notes.readAll().split('\n'))
        if (const QList<QByteArray> fields = line.split(' '); fields.size() == 2)
            times.push_back(fields[1].toLongLong());
    return times;
}

std::vector<qint64> waitForArrivals(const QString& file, size_t count) {
    const QDeadlineTimer deadline(60000);
    std::vector<qint64> times = arrivals(file);
    while (times.size() < count && !deadline.hasExpired()) {
        QTest::qWait(20);
        times = arrivals(file);
    }
    return times;
}

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// The Wayland player noting when it sends each key press.
class TimedPlayer : public platform::WaylandPlayer {
public:
    using WaylandPlayer::WaylandPlayer;
    std::vector<qint64> sent;

protected:
    void deliverKey(int keycode, bool down) override {
        if (down)
            sent.push_back(monotonicNs());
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

// How far the gaps between times are from the recorded ones: median, 90th percentile
// and largest error, and the drift over the whole.
void printErrors(const char* what, const std::vector<qint64>& times,
                 const std::vector<std::uint32_t>& gaps) {
    std::vector<qint64> errors;
    qint64 recordedSpan = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        // A press is due its gap after the release before it, which came 1 ms after the
        // press before that.
        const qint64 recorded = qint64(gaps[i] + 1) * 1'000'000;
        recordedSpan += recorded;
        errors.push_back(std::abs((times[i] - times[i - 1]) - recorded));
    }
    std::sort(errors.begin(), errors.end());
    std::printf("  %s: error per event median %.3f ms, 90th percentile %.3f ms, max %.3f ms; "
                "drift over %.0f ms: %.3f ms\n",
                what, ms(errors[errors.size() / 2]), ms(errors[errors.size() * 9 / 10]),
                ms(errors.back()), ms(recordedSpan),
                ms((times.back() - times.front()) - recordedSpan));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    auto connection = platform::WaylandConnection::open(&error);
    if (!connection) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    platform::WaylandKeyboard keyboard(*connection);
    TimedJournal player(*connection, keyboard);

    // Gaps of 2 to 60 ms, as typing and short pauses make them; the same every run.
    QRandomGenerator random(42);
    journal::Journal journal{1280, 1024, true, {}};
    std::vector<std::uint32_t> gaps;
    for (int i = 0; i < kPresses; ++i) {
        const std::uint32_t gap = i == 0 ? 0 : random.bounded(2u, 61u);
        gaps.push_back(gap);
        const int code = kLetterCodes[i % std::size(kLetterCodes)];
        journal.events.push_back({journal::InputKind::KeyDown, gap, code, 0, 0});
        journal.events.push_back({journal::InputKind::KeyUp, 1, code, 0, 0});
    }
    const QString file = dir.filePath(QStringLiteral("journal.dat"));
    if (!journal::writeJournalFile(file, journal, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    for (const bool hiSpeed : {false, true}) {
        const QString notes =
            dir.filePath(hiSpeed ? QStringLiteral("high") : QStringLiteral("rec"));
        const QString title =
            hiSpeed ? QStringLiteral("Playback High") : QStringLiteral("Playback");
        testing::Foot foot(title, timingWitness(notes));
        foot.waitUntilShown();
        testing::focus(title);
        const QDeadlineTimer ready(10000);
        while (!(QFile::exists(notes) && testing::focusedTitle() == title) && !ready.hasExpired())
            QTest::qWait(20);

        player.timed().sent.clear();
        QSignalSpy finished(&player, &platform::JournalControl::finished);
        player.setPlayBackFileName(file);
        player.setHiSpeedPlayBack(hiSpeed);
        const qint64 startNs = monotonicNs();
        player.playBack();
        finished.wait(60000);
        const std::vector<qint64> times = waitForArrivals(notes, kPresses);
        if (times.size() != size_t(kPresses)) {
            std::printf("%s: %zu of %d presses arrived\n", hiSpeed ? "high speed" : "recorded",
                        times.size(), kPresses);
            continue;
        }
        if (hiSpeed) {
            std::printf("high speed: %d presses (%d events) arrived within %.1f ms of the call\n",
                        kPresses, 2 * kPresses, ms(times.back() - startNs));
            continue;
        }
        std::printf("recorded timing, %zu gaps of 2 to 60 ms:\n", times.size() - 1);
        printErrors("sent by the player", player.timed().sent, gaps);
        printErrors("received by the terminal", times, gaps);
        player.timed().sent.clear();
    }
    return 0;
}
