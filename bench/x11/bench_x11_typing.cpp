// Types the same text into fresh xterms with three typists and prints for each the
// characters per second until the last one had arrived and how many were lost or changed:
// the keystroke synthesizer on the X11 keyboard (one character a call, as scripts type),
// a plain XTest typist (the events of each character and one flush, nothing else: the
// limit for ordinary text) and "xdotool type --delay 0". Ordinary text is ASCII; mixed
// text adds characters the layout lacks, which only the synthesizer and xdotool can type.
// Run it on a display with a window manager: bench/x11_typing.sh.

#include "TypingFigures.h"
#include "keys/SendKey.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Keyboard.h"
#include "support/TypedText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace quillet;
using bench::Figures;
using bench::measure;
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

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput().trimmed();
}

// An xterm in raw mode copying what it receives into a file, focused.
class Witness {
public:
    Witness(const QString& title, const QString& file) : m_file(file) {
        m_xterm.start(QStringLiteral("xterm"),
                      {QStringLiteral("-title"), title, QStringLiteral("-e"), QStringLiteral("sh"),
                       QStringLiteral("-c"), QStringLiteral("stty raw -echo; exec cat > \"$0\""),
                       file});
        const QByteArray id = run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--sync"),
                                   QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
                                  .split('\n')
                                  .value(0);
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(file) && !deadline.hasExpired())
            QThread::msleep(10);
        run(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(id)});
        run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(id)});
        QThread::msleep(200);
    }
    ~Witness() {
        m_xterm.kill();
        m_xterm.waitForFinished();
    }
    QByteArray waitFor(qsizetype size) const { return bench::waitForBytes(m_file, size); }

private:
    QProcess m_xterm;
    QString m_file;
};

// Types text into a fresh witness with type(text) and measures it.
template <typename Typist>
Figures measureTypist(const QTemporaryDir& dir, const QString& name, const QString& text,
                      Typist type) {
    Witness witness(name, dir.filePath(name));
    QElapsedTimer timer;
    timer.start();
    type(text);
    const qint64 sentMs = timer.elapsed();
    const QByteArray received = witness.waitFor(text.toUtf8().size());
    Figures figures = measure(text, received, timer.elapsed());
    figures.sentMs = sentMs;
    return figures;
}

// The round with the median rate of each typist, the typists taking turns: the desktop's
// load changes from second to second.
template <typename Typist, typename Other>
std::pair<Figures, Figures> medianOfRounds(const QTemporaryDir& dir, const QString& text,
                                           Typist first, Other second) {
    constexpr int kRounds = 5;
    std::vector<Figures> firsts, seconds;
    for (int round = 0; round < kRounds; ++round) {
        firsts.push_back(measureTypist(dir, QStringLiteral("First %1").arg(round), text, first));
        seconds.push_back(measureTypist(dir, QStringLiteral("Second %1").arg(round), text, second));
    }
    const auto median = [](std::vector<Figures> all) {
        std::sort(all.begin(), all.end(),
                  [](const Figures& a, const Figures& b) { return a.perSecond < b.perSecond; });
        return all[all.size() / 2];
    };
    return {median(firsts), median(seconds)};
}

// As scripts type: one character a call, prefix characters literally.
void typeWithSendKey(platform::Keyboard& keyboard, const QString& text) {
    keys::SendKeyState state;
    keys::SendKey sendKey(keyboard, state);
    testing::typeAsScripts(sendKey, text);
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
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                    QStringLiteral("0"), QStringLiteral("--file"), file});
}

} // namespace

int main(int argc, char** argv) {
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication app(argc, argv);
    std::setlocale(LC_ALL, "C.UTF-8");
    QString error;
    auto desktop = platform::X11Desktop::open({}, &error);
    Display* display = XOpenDisplay(nullptr);
    if (!desktop || !display) {
        std::fprintf(stderr, "%s\n", desktop ? "no display" : qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    platform::X11Keyboard& keyboard = desktop->keyboard();
    // Every typist gets the keyboard map as it was: the spare keys given back.
    const auto spareKeysGivenBack = [&keyboard] {
        const QDeadlineTimer restored(20000);
        while (keyboard.spareKeysBound() && !restored.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };

    const QString ordinary = ordinaryText();
    std::printf("ordinary text, %lld characters into xterm (median of 5 rounds but xdotool):\n",
                static_cast<long long>(ordinary.size()));
    const auto [ours, xtest] = medianOfRounds(
        dir, ordinary, [&](const QString& t) { typeWithSendKey(keyboard, t); },
        [&](const QString& t) { typeWithXTest(display, t); });
    const Figures xdotool = measureTypist(dir, QStringLiteral("Xdotool ordinary"), ordinary,
                                          [&](const QString& t) { typeWithXdotool(dir, t); });
    print("X11Keyboard + SendKey", ours);
    print("plain XTest", xtest);
    print("xdotool type --delay 0", xdotool);
    std::printf("  rate against plain XTest: %.2f\n",
                xtest.perSecond > 0 ? ours.perSecond / xtest.perSecond : 0.0);

    const QString mixed = mixedText(kLength);
    std::printf("mixed text, %lld characters (%lld bytes) into xterm:\n",
                static_cast<long long>(mixed.size()),
                static_cast<long long>(mixed.toUtf8().size()));
    const Figures oursMixed =
        measureTypist(dir, QStringLiteral("Ours mixed"), mixed,
                      [&](const QString& t) { typeWithSendKey(keyboard, t); });
    spareKeysGivenBack();
    const Figures xdotoolMixed = measureTypist(dir, QStringLiteral("Xdotool mixed"), mixed,
                                               [&](const QString& t) { typeWithXdotool(dir, t); });
    print("X11Keyboard + SendKey", oursMixed);
    print("xdotool type --delay 0", xdotoolMixed);
    XCloseDisplay(display);
    return 0;
}
