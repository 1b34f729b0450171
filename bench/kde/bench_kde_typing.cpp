// Types 5,000 mixed characters that the US layout with AltGr has (mostly ASCII, with é,
// ü, ß, € and the like on the AltGr level) and prints the characters per second until the
// last one had arrived and how many were lost or changed. In a KWin session
// (scripts/with-kwin) the keystroke synthesizer types them on the KDE keyboard into
// weston-terminal, one character a call as scripts type; in a sway session
// (scripts/with-wayland) wtype types the same text into foot, as the common yardstick.
// Run both: bench/kde_typing.sh.

#include "TypingFigures.h"
#include "keys/SendKey.h"
#include "platform/wayland/KdeDesktop.h"
#include "platform/wayland/KdeLayoutKeys.h"
#include "support/TypedText.h"
#include "support/WaylandTestDesk.h"
#include "support/WestonTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>
#include <xkbcommon/xkbcommon.h>

using namespace quillet;
using bench::Figures;

namespace {

constexpr int kLength = 5000;

// The benchmark's mixed text without the characters the layout lacks.
QString typableText() {
    xkb_rule_names names{"evdev", "pc105", "us", "altgr-intl", nullptr};
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    const platform::wayland::KdeLayoutKeys keys(keymap, 0);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    QString text;
    for (const char32_t ch : bench::mixedText(kLength * 2).toStdU32String())
        if (keys.strokeFor(ch) && text.size() < kLength)
            text += QString::fromUcs4(&ch, 1);
    return text;
}

Figures withWtype(const QTemporaryDir& dir, const QString& text) {
    const QString file = dir.filePath(QStringLiteral("wtype"));
    testing::FootWitness witness(QStringLiteral("Wtype witness"), file);
    witness.waitUntilFocused();
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("wtype"), {QStringLiteral("--"), text});
    const qint64 sentMs = timer.elapsed();
    Figures figures =
        bench::measure(text, bench::waitForBytes(file, text.toUtf8().size()), timer.elapsed());
    figures.sentMs = sentMs;
    return figures;
}

Figures withKdeKeyboard(const QTemporaryDir& dir, const QString& text, int round) {
    QString error;
    auto desktop = platform::KdeDesktop::open(&error);
    if (!desktop)
        qFatal("%s", qPrintable(error));
    const QString file = dir.filePath(QStringLiteral("kde%1").arg(round));
    testing::WestonWitness witness(QStringLiteral("KDE witness %1").arg(round), file);
    witness.waitUntilFocused(desktop->windows());
    keys::SendKeyState state;
    keys::SendKey sendKey(desktop->keyboard(), state);
    QElapsedTimer timer;
    timer.start();
    testing::typeAsScripts(sendKey, text);
    const qint64 sentMs = timer.elapsed();
    // weston-terminal writes a zero byte after each character of more than one byte; the
    // witness drops them.
    const qsizetype wide =
        std::count_if(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
    bench::waitForBytes(file, text.toUtf8().size() + wide);
    Figures figures = bench::measure(text, witness.received(), timer.elapsed());
    figures.sentMs = sentMs;
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication app(argc, argv);
    std::setlocale(LC_ALL, "C.UTF-8");
    QTemporaryDir dir;
    const QString text = typableText();
    std::printf("mixed text of the US layout with AltGr, %lld characters (%lld bytes):\n",
                static_cast<long long>(text.size()), static_cast<long long>(text.toUtf8().size()));
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        bench::print("wtype on sway (foot)", withWtype(dir, text));
        return 0;
    }
    std::vector<Figures> rounds;
    for (int round = 0; round < 3; ++round)
        rounds.push_back(withKdeKeyboard(dir, text, round));
    std::sort(rounds.begin(), rounds.end(),
              [](const Figures& a, const Figures& b) { return a.perSecond < b.perSecond; });
    bench::print("KdeKeyboard + SendKey on KWin (weston-terminal, median of 3)", rounds[1]);
    return 0;
}
