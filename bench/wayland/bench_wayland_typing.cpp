// Types into fresh foot terminals in a sway session and prints, for each typist, the
// characters per second until the last one had arrived and how many were lost or
// changed: the keystroke synthesizer on the Wayland keyboard (one character a call, as
// scripts type) and wtype, with the same 5,000 mixed characters (mostly ASCII, some the
// US layout lacks). First, before this program has a keyboard, twelve short texts with
// wtype, one call each, as a tool that makes a keyboard for each text types them; then
// the same with the synthesizer.
// Run it in a sway session: bench/wayland_typing.sh.

#include "TypingFigures.h"
#include "keys/SendKey.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "support/TypedText.h"
#include "support/WaylandTestDesk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace quillet;
using bench::Figures;

namespace {

constexpr int kLength = 5000;

// A foot terminal in raw mode copying what it receives into a file, focused.
class Witness {
public:
    Witness(const QString& title, const QString& file)
        : m_file(file),
          m_foot(title, QStringLiteral("stty raw -echo; exec cat >> '%1'").arg(file)) {
        m_foot.waitUntilShown();
        testing::focus(title);
        const QDeadlineTimer deadline(10000);
        while (!(QFile::exists(file) && testing::focusedTitle() == title) && !deadline.hasExpired())
            QTest::qWait(20);
    }
    QByteArray waitFor(qsizetype size) const { return bench::waitForBytes(m_file, size); }

private:
    QString m_file;
    testing::Foot m_foot;
};

// The text as an argument, as a user types it at a prompt.
void wtype(const QString& text) {
    QProcess process;
    process.start(QStringLiteral("wtype"), {QStringLiteral("--"), text});
    process.waitForFinished(600000);
}

// As scripts type: one character a call, prefix characters literally.
void typeWithSendKey(platform::Keyboard& keyboard, const QString& text) {
    keys::SendKeyState state;
    keys::SendKey sendKey(keyboard, state);
    testing::typeAsScripts(sendKey, text);
}

// Types text into a fresh witness with type(text) and measures it.
Figures measureTypist(const QTemporaryDir& dir, const QString& name, const QString& text,
                      const std::function<void(const QString&)>& type) {
    const Witness witness(name, dir.filePath(name));
    QElapsedTimer timer;
    timer.start();
    type(text);
    const qint64 sentMs = timer.elapsed();
    const QByteArray received = witness.waitFor(text.toUtf8().size());
    Figures figures = bench::measure(text, received, timer.elapsed());
    figures.sentMs = sentMs;
    return figures;
}

// Twelve short texts, each in a call of its own, into one witness; the characters lost
// or changed over all of them.
Figures shortCalls(const QTemporaryDir& dir, const QString& name,
                   const std::function<void(const QString&)>& type) {
    const Witness witness(name, dir.filePath(name));
    QString all;
    for (int call = 1; call <= 12; ++call) {
        const QString text = QStringLiteral("héllo €%1|").arg(call);
        type(text);
        all += text;
    }
    return bench::measure(all, witness.waitFor(all.toUtf8().size()), 0);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication app(argc, argv);
    std::setlocale(LC_ALL, "C.UTF-8");
    QTemporaryDir dir;

    std::printf("12 calls of \"héllo €N|\", each typed by a keyboard made for it:\n");
    const Figures wtypeShort = shortCalls(dir, QStringLiteral("Wtype short"), &wtype);
    std::printf("  %-24s %5lld of 120 characters lost, %lld changed\n", "wtype",
                static_cast<long long>(wtypeShort.lost),
                static_cast<long long>(wtypeShort.changed));

    QString error;
    auto connection = platform::WaylandConnection::open(&error);
    if (!connection) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    platform::WaylandKeyboard keyboard(*connection);
    const auto ours = [&keyboard](const QString& text) { typeWithSendKey(keyboard, text); };
    const Figures oursShort = shortCalls(dir, QStringLiteral("Ours short"), ours);
    std::printf("  %-24s %5lld of 120 characters lost, %lld changed (one keyboard throughout)\n",
                "WaylandKeyboard + SendKey", static_cast<long long>(oursShort.lost),
                static_cast<long long>(oursShort.changed));

    const QString mixed = bench::mixedText(kLength);
    std::printf("mixed text, %lld characters (%lld bytes) into foot (ours: median of 3):\n",
                static_cast<long long>(mixed.size()),
                static_cast<long long>(mixed.toUtf8().size()));
    std::vector<Figures> rounds;
    for (int round = 0; round < 3; ++round)
        rounds.push_back(
            measureTypist(dir, QStringLiteral("Ours mixed %1").arg(round), mixed, ours));
    std::sort(rounds.begin(), rounds.end(),
              [](const Figures& a, const Figures& b) { return a.perSecond < b.perSecond; });
    const Figures oursMixed = rounds[1];
    const Figures wtypeMixed = measureTypist(dir, QStringLiteral("Wtype mixed"), mixed, &wtype);
    bench::print("WaylandKeyboard + SendKey", oursMixed);
    bench::print("wtype", wtypeMixed);
    std::printf("  rate against wtype: %.1f; keymaps sent: %d\n",
                wtypeMixed.perSecond > 0 ? oursMixed.perSecond / wtypeMixed.perSecond : 0.0,
                keyboard.keymapChanges());
    return 0;
}
