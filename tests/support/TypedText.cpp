/*
 * Supplies the steps the terminal tests chain together: mixedText makes a repeatable text,
 * typeAsScripts sends it one character at a time through a SendKey, receiveMore polls a witness's
 * growing output past a cursor the caller keeps, and firstDifference turns a mismatch into a
 * message.
 */
#include "support/TypedText.h"

#include "keys/SendKey.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>
#include <clocale>

namespace quillet::testing {

void witnessesWriteUtf8() {
    // The variable reaches processes started later, while setlocale changes this process at once.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
}

QString mixedText(int length, bool emoji) {
    QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
                                      "éüßÄÖ€✓→");
    for (char16_t cjk = 0x4E00; cjk < 0x4E00 + 8; ++cjk)
        alphabet += QChar(cjk);
    const QString faces = QStringLiteral("😀🎉");
    QString text;
    // A fixed seed with this linear congruential step gives the same text on every run for a given
    // length.
    quint32 seed = 12345;
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        // pick runs from 0 to 999: below 800 it takes one of the first 95 (ASCII) characters; up
        // to 989, or always without emoji, one of the 16 others, e.g. 803 gives index 95 + 803 %
        // 16 = 98, 'Ä'; the rest take a whole surrogate pair, 995 giving mid(2, 2), the second
        // face.
        const int pick = int((seed >> 8) % 1000);
        if (pick < 800)
            text += alphabet[pick % 95];
        else if (pick < 990 || !emoji)
            text += alphabet[95 + pick % (alphabet.size() - 95)];
        else
            text += faces.mid(2 * (pick % 2), 2);
    }
    return text;
}

QByteArray receiveMore(const std::function<QByteArray()>& received, qsizetype& seen,
                       qsizetype expectedBytes) {
    QByteArray more;
    QDeadlineTimer quiet(5000);
    while (!quiet.hasExpired()) {
        const QByteArray now = received().mid(seen);
        // Any growth restarts the 5 s quiet period, so slow but steady output is never cut off.
        if (now.size() != more.size())
            quiet.setRemainingTime(5000);
        more = now;
        if (more.size() >= expectedBytes)
            break;
        QTest::qWait(10);
    }
    QTest::qWait(100);
    more = received().mid(seen);
    seen += more.size();
    return more;
}

QString firstDifference(const QByteArray& received, const QByteArray& expected) {
    qsizetype at = 0;
    while (at < received.size() && at < expected.size() && received[at] == expected[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 12);
    return QStringLiteral("%1 of %2 bytes received; they part at byte %3: \"%4\" instead of \"%5\"")
        .arg(received.size())
        .arg(expected.size())
        .arg(at)
        .arg(QString::fromUtf8(received.mid(from, 40)), QString::fromUtf8(expected.mid(from, 40)));
}

void typeAsScripts(keys::SendKey& sendKey, const QString& text,
                   const std::function<void(qsizetype)>& before) {
    const bool tokensOnly = sendKey.tokensOnly();
    sendKey.setTokensOnly(true);
    sendKey.prepareToType(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (before)
            before(i);
        // A high surrogate goes out together with its low partner, and the loop then steps past
        // that partner.
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        sendKey.send(QStringView(text).mid(i, length));
        i += length - 1;
    }
    sendKey.setTokensOnly(tokensOnly);
}

void typeAsScripts(platform::Keyboard& keyboard, const QString& text) {
    keys::SendKeyState state;
    keys::SendKey sendKey(keyboard, state);
    typeAsScripts(sendKey, text);
}

} // namespace quillet::testing
