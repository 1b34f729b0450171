#include "platform/TypingHint.h"

#include <QTest>

using quillet::platform::TypingHint;

class TestTypingHint : public QObject {
    Q_OBJECT

private slots:
    void charactersToBind_data();
    void charactersToBind();
};

void TestTypingHint::charactersToBind_data() {
    // steps: "+text" prepares text, "-c" types the character c.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("from where the typing is, each once")
        << QStringList{u"+é1ü2é3ß"_qs, u"-é"_qs, u"-1"_qs} << u"ü"_qs << 10 << u"üéß"_qs;
    QTest::newRow("no more than count")
        << QStringList{u"+é1ü2é3ß"_qs, u"-é"_qs} << u"ü"_qs << 2 << u"üé"_qs;
    QTest::newRow("a character far ahead leaves the hint where it is")
        << QStringList{u"+é"_qs + QString(70, u'a') + u"ü"_qs, u"-ü"_qs} << u"x"_qs << 10
        << u"xéü"_qs;
    QTest::newRow("a new text goes before the rest")
        << QStringList{u"+éaß"_qs, u"-é"_qs, u"+ü"_qs} << u"z"_qs << 10 << u"züß"_qs;
    QTest::newRow("the text still to come told again changes nothing")
        << QStringList{u"+éüß"_qs, u"-é"_qs, u"+üß"_qs} << u"z"_qs << 10 << u"züß"_qs;
    QTest::newRow("no hint") << QStringList{} << u"z"_qs << 10 << u"z"_qs;
}

void TestTypingHint::charactersToBind() {
    QFETCH(QStringList, steps);
    QFETCH(QString, character);
    QFETCH(int, count);
    QFETCH(QString, expected);
    TypingHint hint;
    for (const QString& step : steps) {
        const std::u32string text = step.mid(1).toStdU32String();
        if (step.startsWith(u'+'))
            hint.prepare(text);
        else
            hint.advance(text.front());
    }
    // Only what is not ASCII needs a key made here.
    const std::vector<char32_t> wanted =
        hint.charactersToBind(character.toStdU32String().front(), static_cast<std::size_t>(count),
                              [](char32_t ch) { return ch > 0x7F; });
    QCOMPARE(QString::fromStdU32String({wanted.begin(), wanted.end()}), expected);
}

QTEST_GUILESS_MAIN(TestTypingHint)
#include "tst_typing_hint.moc"
