#include "TypingFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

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

} // namespace

QString mixedText(int length) {
    const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789 .,;:!?'\"()[]{}<>-_=+*/\\@#$%&|~`^");
    const QString other = QStringLiteral("éèüößÄÖÜçñ€✓→中文");
    QString text;
    quint32 seed = 4711;
    for (int i = 0; i < length; ++i) {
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
    figures.perSecond = elapsedMs > 0 ? double(sent.size()) * 1000.0 / double(elapsedMs) : 0;
    figures.lost = std::ssize(sent) - common;
    figures.changed = std::ssize(got) - common;
    return figures;
}

double medianMs(std::vector<qint64> nanoseconds) {
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const std::size_t middle = nanoseconds.size() / 2;
    return static_cast<double>(nanoseconds[middle - 1] + nanoseconds[middle]) / 2e6;
}

void print(const char* who, const Figures& f) {
    std::printf("  %-24s %9.0f chars/s  %5lld lost  %5lld changed  (sent in %lld ms)\n", who,
                f.perSecond, static_cast<long long>(f.lost), static_cast<long long>(f.changed),
                static_cast<long long>(f.sentMs));
}

QByteArray received(const QString& file) {
    QFile witnessed(file);
    return witnessed.open(QIODevice::ReadOnly) ? witnessed.readAll() : QByteArray();
}

QByteArray waitForBytes(const QString& file, qsizetype size) {
    QByteArray bytes = received(file);
    QElapsedTimer still;
    still.start();
    while (bytes.size() < size && still.elapsed() < 2000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
        const QByteArray now = received(file);
        if (now.size() != bytes.size())
            still.restart();
        bytes = now;
    }
    return bytes;
}

} // namespace bench
