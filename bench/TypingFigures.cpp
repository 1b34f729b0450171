/*
 * Measures a typist against what a witness received. timeTyping and typeShortCalls type text, then
 * waitForBytes waits until the witness holds the text's UTF-8 byte count or has stopped growing
 * for 2 s, and the result goes to measure. measure counts lost and changed characters from the
 * longest common subsequence of the code points sent and received. medianRate and medianMs reduce
 * repeated rounds, and print and printLosses format the figures.
 */
#include "TypingFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

// The length of the longest common subsequence of a and b.
qsizetype commonLength(const std::u32string& a, const std::u32string& b) {
    // Keeps two rows of the dynamic table, taking O(|a|·|b|) time and O(|b|) space; after each
    // swap, previous holds the finished row. For "abc" against "acb" the result is 2.
    std::vector<qsizetype> previous(b.size() + 1), current(b.size() + 1);
    for (const char32_t ch : a) {
        for (std::size_t j = 0; j < b.size(); ++j)
            current[j + 1] = ch == b[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// What a witness has written once it holds size bytes, or once nothing more has arrived for
// two seconds; events are handled meanwhile.
QByteArray waitForBytes(const Received& received, qsizetype size) {
    QByteArray bytes = received();
    QElapsedTimer still;
    still.start();
    // The two-second limit restarts whenever the byte count changes, so a slow but steady stream
    // is waited for. Events are processed between polls.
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

} // namespace

void useUtf8() {
    // The environment variable reaches child processes such as the witnesses, while setlocale sets
    // this process's own C locale.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
}

QString mixedText(int length) {
    const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789 .,;:!?'\"()[]{}<>-_=+*/\\@#$%&|~`^");
    const QString other = QStringLiteral("éèüößÄÖÜçñ€✓→中文");
    QString text;
    quint32 seed = 4711;
    for (int i = 0; i < length; ++i) {
        // A fixed linear congruential step from seed 4711, wrapping modulo 2^32, so the same
        // length always gives the same text. About 94 picks in 100 take an ASCII character.
        seed = seed * 1103515245u + 12345u;
        const quint32 pick = (seed >> 8) % 100;
        text += pick < 94 ? ascii[(seed >> 12) % ascii.size()] : other[(seed >> 12) % other.size()];
    }
    return text;
}

Figures measure(const QString& text, const QByteArray& received, qint64 elapsedMs) {
    const std::u32string sent = text.toStdU32String();
    const std::u32string got = QString::fromUtf8(received).toStdU32String();
    const qsizetype common = commonLength(sent, got);
    Figures figures;
    // An elapsedMs of 0, as typeShortCalls passes, gives a rate of 0. Sending "abc" and receiving
    // "abxc" gives a common length of 3, with 0 lost and 1 changed.
    figures.perSecond = elapsedMs > 0 ? double(sent.size()) * 1000.0 / double(elapsedMs) : 0;
    figures.sent = std::ssize(sent);
    figures.lost = std::ssize(sent) - common;
    figures.changed = std::ssize(got) - common;
    return figures;
}

double medianMs(std::vector<qint64> nanoseconds) {
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const std::size_t middle = nanoseconds.size() / 2;
    // For 20 presses this averages elements 9 and 10 of the sorted list and converts the result to
    // ms.
    return static_cast<double>(nanoseconds[middle - 1] + nanoseconds[middle]) / 2e6;
}

void print(const char* who, const Figures& f) {
    std::printf("  %-24s %9.0f chars/s  %5lld lost  %5lld changed  (sent in %lld ms)\n", who,
                f.perSecond, static_cast<long long>(f.lost), static_cast<long long>(f.changed),
                static_cast<long long>(f.sentMs));
}

void printLosses(const char* who, const Figures& f, const char* note) {
    std::printf("  %-24s %5lld of %lld characters lost, %lld changed%s\n", who,
                static_cast<long long>(f.lost), static_cast<long long>(f.sent),
                static_cast<long long>(f.changed), note);
}

Figures timeTyping(const QString& text, const Typist& type, const Received& received) {
    QElapsedTimer timer;
    timer.start();
    type(text);
    // sentMs ends when type returns, while the rate uses the time until the bytes arrived. The
    // wait uses the UTF-8 byte count because the witness writes bytes.
    const qint64 sentMs = timer.elapsed();
    const QByteArray arrived = waitForBytes(received, text.toUtf8().size());
    Figures figures = measure(text, arrived, timer.elapsed());
    figures.sentMs = sentMs;
    return figures;
}

Figures typeShortCalls(const Typist& type, const Received& received) {
    QString all;
    for (int call = 1; call <= 12; ++call) {
        const QString text = QStringLiteral("héllo €%1|").arg(call);
        type(text);
        all += text;
    }
    return measure(all, waitForBytes(received, all.toUtf8().size()), 0);
}

Figures medianRate(std::vector<Figures> rounds) {
    std::sort(rounds.begin(), rounds.end(),
              [](const Figures& a, const Figures& b) { return a.perSecond < b.perSecond; });
    return rounds[rounds.size() / 2];
}

} // namespace bench
