// Types the same mixed text into two xterms, once through the keystroke synthesizer on the
// X11 keyboard and once with "xdotool type --delay 0", and prints for each the characters
// per second until the last one had arrived and how many were lost or changed.
// Run it on a display with a window manager: bench/x11_typing.sh.

#include "keys/SendKey.h"
#include "platform/x11/X11Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

using namespace quillet;

namespace {

constexpr int kLength = 5000;

// Mostly ASCII, with Latin-1 letters and a few signs no US key has.
QString mixedText() {
    const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789 .,;:!?'\"()[]{}<>-_=+*/\\@#$%&|~`^");
    const QString other = QStringLiteral("éèüößÄÖÜçñ€✓→中文");
    QString text;
    quint32 seed = 4711;
    for (int i = 0; i < kLength; ++i) {
        seed = seed * 1103515245u + 12345u;
        const quint32 pick = (seed >> 8) % 100;
        text += pick < 94 ? ascii[(seed >> 12) % ascii.size()] : other[(seed >> 12) % other.size()];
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
    QByteArray received() const {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Waits until size bytes have arrived, or nothing more arrived for two seconds.
    QByteArray waitFor(qsizetype size) const {
        QByteArray bytes = received();
        QElapsedTimer still;
        still.start();
        while (bytes.size() < size && still.elapsed() < 2000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
            const QByteArray now = received();
            if (now.size() != bytes.size())
                still.restart();
            bytes = now;
        }
        return bytes;
    }

private:
    QProcess m_xterm;
    QString m_file;
};

struct Figures {
    double perSecond = 0;
    qsizetype lost = 0;
    qsizetype changed = 0;
};

// The length of the longest common subsequence of a and b.
qsizetype commonLength(const std::u32string& a, const std::u32string& b) {
    std::vector<qsizetype> previous(b.size() + 1), current(b.size() + 1);
    for (const char32_t ch : a) {
        for (std::size_t j = 0; j < b.size(); ++j)
            current[j + 1] = ch == b[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// Lost: sent characters that did not arrive; changed: arrived characters that were not
// sent (wrong ones, or ones out of order).
Figures measure(const QString& text, const QByteArray& received, qint64 elapsedMs) {
    const std::u32string sent = text.toStdU32String();
    const std::u32string got = QString::fromUtf8(received).toStdU32String();
    const qsizetype common = commonLength(sent, got);
    Figures figures;
    figures.perSecond = elapsedMs > 0 ? double(sent.size()) * 1000.0 / double(elapsedMs) : 0;
    figures.lost = std::ssize(sent) - common;
    figures.changed = std::ssize(got) - common;
    return figures;
}

void print(const char* who, const Figures& f) {
    std::printf("%-22s %9.0f chars/s  %5lld lost  %5lld changed\n", who, f.perSecond,
                static_cast<long long>(f.lost), static_cast<long long>(f.changed));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication app(argc, argv);
    std::setlocale(LC_ALL, "C.UTF-8");
    QString error;
    auto desktop = platform::X11Desktop::open({}, &error);
    if (!desktop) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString text = mixedText();
    const QByteArray bytes = text.toUtf8();
    std::printf("%lld characters (%lld bytes) into xterm\n", static_cast<long long>(text.size()),
                static_cast<long long>(bytes.size()));

    Figures ours;
    {
        keys::SendKeyState state;
        keys::SendKey sendKey(desktop->keyboard(), state);
        Witness witness(QStringLiteral("Typing Bench"), dir.filePath(QStringLiteral("ours")));
        QElapsedTimer timer;
        timer.start();
        // As scripts type: one character a call, prefix characters literally.
        sendKey.setTokensOnly(true);
        sendKey.prepareToType(text);
        for (const QChar ch : text)
            sendKey.send(QStringView(&ch, 1));
        std::printf("the synthesizer had sent everything after %lld ms\n",
                    static_cast<long long>(timer.elapsed()));
        QByteArray received = witness.waitFor(bytes.size());
        ours = measure(text, received, timer.elapsed());
    }
    // xdotool gets the keyboard map as it was: the spare keys given back.
    const QDeadlineTimer restored(10000);
    while (desktop->keyboard().spareKeysBound() && !restored.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    Figures xdotool;
    {
        const QString file = dir.filePath(QStringLiteral("text"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        Witness witness(QStringLiteral("Xdotool Bench"), dir.filePath(QStringLiteral("xdotool")));
        QElapsedTimer timer;
        timer.start();
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("0"), QStringLiteral("--file"), file});
        QByteArray received = witness.waitFor(bytes.size());
        xdotool = measure(text, received, timer.elapsed());
    }
    print("X11Keyboard + SendKey", ours);
    print("xdotool type --delay 0", xdotool);
    std::printf("speed ratio: %.1f\n",
                xdotool.perSecond > 0 ? ours.perSecond / xdotool.perSecond : 0.0);
    return 0;
}
