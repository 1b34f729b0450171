/*
 * Plays a generated journal of key presses through a journal control into a terminal whose program
 * notes "<byte> <ns>" for each byte it reads, and compares those times with the journal's delays.
 * playAndPrint writes keyPressJournal's journal to a temporary file, plays it at recorded timing
 * and then at high speed, and collects the notes through waitForArrivals and arrivals. printErrors
 * turns both the player's send times and the terminal's arrival times into per-gap errors and
 * drift, all on the clock that monotonicNs reads.
 */
#include "PlaybackFigures.h"

#include "journal/JournalFormat.h"
#include "platform/JournalControl.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace quillet;

namespace bench {

namespace {

constexpr int kPresses = 200;
// X key codes of the letters q to p, a to l, z to m of a US keyboard.
constexpr int kLetterCodes[] = {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 38, 39, 40,
                                41, 42, 43, 44, 45, 46, 52, 53, 54, 55, 56, 57, 58};

// A program writing "<byte> <CLOCK_MONOTONIC ns>" to file for each byte it reads.
QString timingScript(const QString& file) {
    // Raw mode without echo hands each byte to the program unchanged and unprinted. buffering=1
    // line-buffers the notes, so each one reaches the file when its line ends. The loop stops when
    // the terminal's input closes.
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
    // Only lines of exactly two fields count, so the empty piece after the final newline is
    // skipped.
    for (const QByteArray& line : notes.readAll().split('\n'))
        if (const QList<QByteArray> fields = line.split(' '); fields.size() == 2)
            times.push_back(fields[1].toLongLong());
    return times;
}

std::vector<qint64> waitForArrivals(const QString& file, size_t count) {
    const QDeadlineTimer deadline(60000);
    std::vector<qint64> times = arrivals(file);
    // Rereads the whole file every 20 ms until count notes are there or 60 s have passed, so the
    // result may be shorter than count.
    while (times.size() < count && !deadline.hasExpired()) {
        QTest::qWait(20);
        times = arrivals(file);
    }
    return times;
}

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

void printErrors(const char* what, const std::vector<qint64>& times,
                 const journal::Journal& journal) {
    std::vector<qint64> errors;
    qint64 recordedSpan = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        // A press is due its gap after the release before it, which came its own delay
        // after the press before that.
        const qint64 recorded =
            qint64(journal.events[2 * i].delayMs + journal.events[2 * i - 1].delayMs) * 1'000'000;
        // A journal gap of 30 ms plus the preceding KeyUp's 1 ms gives an expected spacing of
        // 31,000,000 ns. recordedSpan sums these expected spacings over all gaps.
        recordedSpan += recorded;
        errors.push_back(std::abs((times[i] - times[i - 1]) - recorded));
    }
    // With 199 gaps, the median is errors[99] and the 90th percentile is errors[179]. The drift is
    // the whole measured span minus the summed recorded spans.
    std::sort(errors.begin(), errors.end());
    std::printf("  %s: error per event median %.3f ms, 90th percentile %.3f ms, max %.3f ms; "
                "drift over %.0f ms: %.3f ms\n",
                what, ms(errors[errors.size() / 2]), ms(errors[errors.size() * 9 / 10]),
                ms(errors.back()), ms(recordedSpan),
                ms((times.back() - times.front()) - recordedSpan));
}

} // namespace

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

journal::Journal keyPressJournal() {
    // The fixed seed 42 makes the gaps repeat on each run. bounded's upper bound is exclusive, so
    // gaps run from 2 to 60 ms, and the first press has no gap.
    QRandomGenerator random(42);
    journal::Journal journal{1280, 1024, true, {}};
    for (int i = 0; i < kPresses; ++i) {
        const std::uint32_t gap = i == 0 ? 0 : random.bounded(2u, 61u);
        const int code = kLetterCodes[i % std::size(kLetterCodes)];
        journal.events.push_back({journal::InputKind::KeyDown, gap, code, 0, 0});
        journal.events.push_back({journal::InputKind::KeyUp, 1, code, 0, 0});
    }
    return journal;
}

void playAndPrint(platform::JournalControl& control, std::vector<qint64>& sent,
                  const TimingTerminal& open) {
    QTemporaryDir dir;
    const journal::Journal journal = keyPressJournal();
    const QString file = dir.filePath(QStringLiteral("journal.dat"));
    QString error;
    if (!journal::writeJournalFile(file, journal, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    for (const bool hiSpeed : {false, true}) {
        const QString notes =
            dir.filePath(hiSpeed ? QStringLiteral("high") : QStringLiteral("rec"));
        const auto terminal =
            open(hiSpeed ? QStringLiteral("Playback High") : QStringLiteral("Playback"),
                 timingScript(notes));
        // The notes file appears once the program has opened it, which it does before reading any
        // byte. After 10 s the run goes on anyway.
        const QDeadlineTimer ready(10000);
        while (!QFile::exists(notes) && !ready.hasExpired())
            QTest::qWait(20);

        // Clearing sent keeps only this run's send times. The spy is made before playBack, so a
        // finished signal emitted during the call is still caught.
        sent.clear();
        QSignalSpy finished(&control, &platform::JournalControl::finished);
        control.setPlayBackFileName(file);
        control.setHiSpeedPlayBack(hiSpeed);
        // This is taken just before playBack, so the high-speed figure counts from the call to the
        // last arrival.
        const qint64 startNs = monotonicNs();
        control.playBack();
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
        printErrors("sent by the player", sent, journal);
        printErrors("received by the terminal", times, journal);
    }
}

} // namespace bench
