#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// What the typing benchmarks measure of a typist: characters per second until the last
// one had arrived, and how many were lost or changed on the way.
namespace bench {

// Mostly ASCII, with Latin-1 letters and a few signs no US key has.
QString mixedText(int length);

struct Figures {
    qint64 sentMs = 0; // until the typist had sent everything
    double perSecond = 0;
    qsizetype lost = 0;
    qsizetype changed = 0;
};

// Lost: sent characters that did not arrive; changed: arrived characters that were not
// sent (wrong ones, or ones out of order).
Figures measure(const QString& text, const QByteArray& received, qint64 elapsedMs);

void print(const char* who, const Figures& figures);

// The median of durations in nanoseconds, in milliseconds.
double medianMs(std::vector<qint64> nanoseconds);

// What a witness has written to file so far.
QByteArray received(const QString& file);
// What a witness has written to file once it holds size bytes, or once nothing more has
// arrived for two seconds; events are handled meanwhile.
QByteArray waitForBytes(const QString& file, qsizetype size);

} // namespace bench
