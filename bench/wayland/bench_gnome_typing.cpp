// Types into fresh weston-terminals in a headless GNOME Shell session and prints the
// characters per second until the last one had arrived and how many were lost or
// changed: the keystroke synthesizer on the keyboard of the GNOME desktop as the
// program assembles it (one character a call, as scripts type), with 5,000 mixed
// characters (mostly ASCII, some on the AltGr levels of
// the session's layout; those no key of it has are left out, since they are an error on
// GNOME). First twelve short texts, each typed by a keyboard opened for it, as a program
// started for one macro types them.
// Run it in a GNOME session: bench/gnome_typing.sh, which also prints wtype on sway.

#include "TypingFigures.h"
#include "keys/SendKey.h"
#include "platform/RuntimeError.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/wayland/GnomeDesktop.h"
#include "support/GnomeTestDesk.h"
#include "support/TypedText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <vector>

using namespace quillet;
using bench::Figures;

namespace {

constexpr int kLength = 5000;

// What the witness holds once it has size bytes, or nothing more came for two seconds.
QByteArray waitFor(const testing::WestonWitness& witness, qsizetype size) {
    QElapsedTimer quiet;
    quiet.start();
    QByteArray received = witness.received();
    while (received.size() < size && quiet.elapsed() < 2000) {
        QTest::qWait(5);
        const QByteArray now = witness.received();
        if (now.size() != received.size())
            quiet.restart();
        received = now;
    }
    return received;
}

void type(platform::Keyboard& keyboard, const QString& text) {
    keys::SendKeyState state;
    keys::SendKey sendKey(keyboard, state);
    testing::typeAsScripts(sendKey, text);
}

// The desktop as the program assembles it (its keyboard asks the shell for the layout).
std::unique_ptr<platform::GnomeDesktop> openDesktop() {
    QString error;
    auto desktop = platform::GnomeDesktop::open(&error);
    if (!desktop)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return desktop;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication app(argc, argv);
    std::setlocale(LC_ALL, "C.UTF-8");
    QTemporaryDir dir;
    platform::FakeDialogs dialogs; // the extension runs: nothing is asked

    {
        testing::WestonWitness witness(QStringLiteral("Short calls"),
                                       dir.filePath(QStringLiteral("short")));
        testing::waitUntilFocused(witness);
        QString all;
        for (int call = 1; call <= 12; ++call) {
            const auto desktop = openDesktop();
            if (!desktop)
                return 1;
            const QString text = QStringLiteral("héllo €%1|").arg(call);
            type(desktop->platform(dialogs).keyboard, text);
            all += text;
        }
        const Figures figures = bench::measure(all, waitFor(witness, all.toUtf8().size()), 0);
        std::printf("12 calls of \"héllo €N|\", each typed by a keyboard opened for it:\n");
        std::printf("  %-24s %5lld of %lld characters lost, %lld changed\n",
                    "GnomeKeyboard + SendKey", static_cast<long long>(figures.lost),
                    static_cast<long long>(all.size()), static_cast<long long>(figures.changed));
    }

    const auto desktop = openDesktop();
    if (!desktop)
        return 1;
    platform::Keyboard& keyboard = desktop->platform(dialogs).keyboard;
    QString mixed = bench::mixedText(kLength);
    // What the layout lacks is left out.
    QString lacking;
    for (const QChar ch : QSet<QChar>(mixed.begin(), mixed.end())) {
        try {
            keyboard.keyForCharacter(ch.unicode());
        } catch (const RuntimeError&) {
            lacking += ch;
        }
    }
    mixed.removeIf([&lacking](QChar ch) { return lacking.contains(ch); });
    std::printf("mixed text, %lld characters (%lld bytes; without \"%s\", which the layout "
                "lacks) into weston-terminal (median of 3):\n",
                static_cast<long long>(mixed.size()), static_cast<long long>(mixed.toUtf8().size()),
                qPrintable(lacking));
    std::vector<Figures> rounds;
    for (int round = 0; round < 3; ++round) {
        testing::WestonWitness witness(QStringLiteral("Mixed %1").arg(round),
                                       dir.filePath(QStringLiteral("mixed%1").arg(round)));
        testing::waitUntilFocused(witness);
        QElapsedTimer timer;
        timer.start();
        type(keyboard, mixed);
        const qint64 sentMs = timer.elapsed();
        Figures figures =
            bench::measure(mixed, waitFor(witness, mixed.toUtf8().size()), timer.elapsed());
        figures.sentMs = sentMs;
        rounds.push_back(figures);
    }
    std::sort(rounds.begin(), rounds.end(),
              [](const Figures& a, const Figures& b) { return a.perSecond < b.perSecond; });
    bench::print("GnomeKeyboard + SendKey", rounds[1]);
    return 0;
}
