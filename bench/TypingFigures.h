#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// What the typing benchmarks measure of a typist: characters per second until the last
// one had arrived, and how many were lost or changed on the way.
namespace bench {

// Call first thing in main(): the witnesses write what they receive as UTF-8, and the
// application reads it so.
void useUtf8();

// What open(&error) opens (a desktop, a connection); null, and the error on standard error,
// when it cannot.
template <typename Opened>
std::unique_ptr<Opened> openOrSay(std::unique_ptr<Opened> (*open)(QString* error)) {
    QString error;
    auto opened = open(&error);
    if (!opened)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return opened;
}

// Mostly ASCII, with Latin-1 letters and a few signs no US key has.
QString mixedText(int length);

struct Figures {
    qint64 sentMs = 0; // until the typist had sent everything
    double perSecond = 0;
    qsizetype sent = 0; // characters
    qsizetype lost = 0;
    qsizetype changed = 0;
};

// A typist: types text into whatever has the focus.
using Typist = std::function<void(const QString& text)>;
// What a witness, a terminal in raw mode writing what it receives to a file, has written.
using Received = std::function<QByteArray()>;

// Lost: sent characters that did not arrive; changed: arrived characters that were not
// sent (wrong ones, or ones out of order).
Figures measure(const QString& text, const QByteArray& received, qint64 elapsedMs);

void print(const char* who, const Figures& figures);
// Prints only the characters lost and changed, with a note after them.
void printLosses(const char* who, const Figures& figures, const char* note = "");

// Times type(text) into a focused witness from its start until the text's bytes have
// arrived (or nothing more came for two seconds).
Figures timeTyping(const QString& text, const Typist& type, const Received& received);
// Twelve short texts ("héllo €N|"), each typed by a call of its own, as a program started
// for one macro types them, into one focused witness: the characters lost or changed over
// all of them.
Figures typeShortCalls(const Typist& type, const Received& received);
// The round with the median rate: the desktop's load changes from second to second.
Figures medianRate(std::vector<Figures> rounds);

// The median of durations in nanoseconds, in milliseconds.
double medianMs(std::vector<qint64> nanoseconds);

} // namespace bench
