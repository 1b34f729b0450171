// Types the same text into fresh xterms with three typists and prints for each the
// characters per second until the last one had arrived and how many were lost or changed:
// the keystroke synthesizer on the X11 keyboard (one character a call, as scripts type),
// a plain XTest typist (the events of each character and one flush, nothing else: the
// limit for ordinary text) and "xdotool type --delay 0". Ordinary text is ASCII; mixed
// text adds characters the layout lacks, which only the synthesizer and xdotool can type.
// Run it on a display with a window manager: bench/x11_typing.sh.

#include "FreshWitnesses.h"
#include "TypingFigures.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Keyboard.h"
#include "support/TypedText.h"
#include "support/X11TestDesk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace quillet;
using bench::Figures;
using bench::mixedText;
using bench::print;

namespace {

constexpr int kLength = 5000;

// Printable ASCII, as in ordinary text.
QString ordinaryText() {
    QString text;
    quint32 seed = 815;
    for (int i = 0; i < kLength; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += QChar(char16_t(0x20 + (seed >> 12) % 95));
    }
    return text;
}

using Xterms = bench::FreshWitnesses<testing::XtermWitness>;

// The round with the median rate of each typist, the typists taking turns: the desktop's
// load changes from second to second.
std::pair<Figures, Figures> medianOfRounds(Xterms& xterms, const QString& text,
                                           const bench::Typist& first,
                                           const bench::Typist& second) {
    constexpr int kRounds = 5;
    std::vector<Figures> firsts, seconds;
    for (int round = 0; round < kRounds; ++round) {
        firsts.push_back(xterms.timeTyping(QStringLiteral("First %1").arg(round), text, first));
        seconds.push_back(xterms.timeTyping(QStringLiteral("Second %1").arg(round), text, second));
    }
    return {bench::medianRate(firsts), bench::medianRate(seconds)};
}

// Printable ASCII straight through XTest: the keycode and Shift of each character looked
// up beforehand, then its events and one flush.
void typeWithXTest(Display* display, const QString& text) {
    struct Key {
        KeyCode code = 0;
        bool shift = false;
    };
    std::vector<Key> keys;
    for (const QChar ch : text) {
        const KeySym keysym = ch.unicode();
        const KeyCode code = XKeysymToKeycode(display, keysym);
        keys.push_back({code, XkbKeycodeToKeysym(display, code, 0, 0) != keysym});
    }
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const Key& key : keys) {
        if (key.shift)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, key.code, True, CurrentTime);
        XTestFakeKeyEvent(display, key.code, False, CurrentTime);
        if (key.shift)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
        XFlush(display);
    }
}

void typeWithXdotool(const QTemporaryDir& dir, const QString& text) {
    const QString file = dir.filePath(QStringLiteral("text"));
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(text.toUtf8());
    out.close();
    // Longer than testing::xdotool() waits: it types the mixed text slowly.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                              QStringLiteral("0"), QStringLiteral("--file"), file});
    xdotool.waitForFinished(60000);
}

} // namespace

int main(int argc, char** argv) {
    bench::useUtf8();
    QCoreApplication app(argc, argv);
    QString error;
    auto desktop = platform::X11Desktop::open({}, &error);
    Display* display = XOpenDisplay(nullptr);
    if (!desktop || !display) {
        std::fprintf(stderr, "%s\n", desktop ? "no display" : qPrintable(error));
        return 1;
    }
    QTemporaryDir dir; // the xdotool typist's text
    Xterms xterms([](testing::XtermWitness& xterm) {
        xterm.focus();
        QTest::qWait(200); // the focus settles
        return true;
    });
    platform::X11Keyboard& keyboard = desktop->keyboard();
    const auto ours = [&keyboard](const QString& t) { testing::typeAsScripts(keyboard, t); };
    const auto xdotool = [&dir](const QString& t) { typeWithXdotool(dir, t); };
    // Every typist gets the keyboard map as it was: the spare keys given back.
    const auto spareKeysGivenBack = [&keyboard] {
        const QDeadlineTimer restored(20000);
        while (keyboard.spareKeysBound() && !restored.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };

    const QString ordinary = ordinaryText();
    std::printf("ordinary text, %lld characters into xterm (median of 5 rounds but xdotool):\n",
                static_cast<long long>(ordinary.size()));
    const auto [oursOrdinary, xtest] = medianOfRounds(
        xterms, ordinary, ours, [&](const QString& t) { typeWithXTest(display, t); });
    const Figures xdotoolOrdinary =
        xterms.timeTyping(QStringLiteral("Xdotool ordinary"), ordinary, xdotool);
    print("X11Keyboard + SendKey", oursOrdinary);
    print("plain XTest", xtest);
    print("xdotool type --delay 0", xdotoolOrdinary);
    std::printf("  rate against plain XTest: %.2f\n",
                xtest.perSecond > 0 ? oursOrdinary.perSecond / xtest.perSecond : 0.0);

    const QString mixed = mixedText(kLength);
    std::printf("mixed text, %lld characters (%lld bytes) into xterm:\n",
                static_cast<long long>(mixed.size()),
                static_cast<long long>(mixed.toUtf8().size()));
    const Figures oursMixed = xterms.timeTyping(QStringLiteral("Ours mixed"), mixed, ours);
    spareKeysGivenBack();
    const Figures xdotoolMixed = xterms.timeTyping(QStringLiteral("Xdotool mixed"), mixed, xdotool);
    print("X11Keyboard + SendKey", oursMixed);
    print("xdotool type --delay 0", xdotoolMixed);
    XCloseDisplay(display);
    return 0;
}
