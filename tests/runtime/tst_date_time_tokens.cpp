#include "ScriptFixture.h"
#include "runtime/DateTimeTokens.h"

#include <QTest>

using namespace quillet;
using runtime::DateTimeToken;

class DateTimeTokensTest : public QObject {
    Q_OBJECT

private slots:
    void formatsInTheUsersLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longDate");
        QTest::addColumn<QString>("shortTime");
        QTest::addColumn<QString>("longTime");
        QTest::newRow("en_US") << "en_US"
                               << "12/11/26"
                               << "Friday, December 11, 2026"
                               << "3:04 PM"
                               << "3:04:05 PM";
        QTest::newRow("de_DE") << "de_DE"
                               << "11.12.26"
                               << "Freitag, 11. Dezember 2026"
                               << "15:04"
                               << "15:04:05";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "2026/12/11" << u"2026年12月11日金曜日"_qs << "15:04"
                               << u"15時04分05秒"_qs;
    }
    void formatsInTheUsersLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, shortDate);
        QFETCH(QString, longDate);
        QFETCH(QString, shortTime);
        QFETCH(QString, longTime);
        const QLocale l(locale);
        const QDateTime when(QDate(2026, 12, 11), QTime(15, 4, 5));
        QCOMPARE(formatDateTimeToken(DateTimeToken::ShortDate, when, l), shortDate);
        QCOMPARE(formatDateTimeToken(DateTimeToken::LongDate, when, l), longDate);
        QCOMPARE(formatDateTimeToken(DateTimeToken::ShortTime, when, l), shortTime);
        QCOMPARE(formatDateTimeToken(DateTimeToken::LongTime, when, l), longTime);
    }

    void dropsTimeZoneFields_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("result");
        QTest::newRow("at the end") << "h:mm:ss AP t"
                                    << "h:mm:ss AP";
        QTest::newRow("at the start") << "t HH:mm:ss"
                                      << "HH:mm:ss";
        QTest::newRow("quoted t kept") << "H 'h' mm 'at' ss t"
                                       << "H 'h' mm 'at' ss";
        QTest::newRow("no zone") << "HH:mm:ss"
                                 << "HH:mm:ss";
    }
    void dropsTimeZoneFields() {
        QFETCH(QString, format);
        QFETCH(QString, result);
        QCOMPARE(runtime::withoutTimeZone(format), result);
    }

    // The tokens type the local time in the system locale, each as one key string.
    void scriptTypesTheLocalDateAndTime() {
        testing::ScriptFixture f;
        const QDateTime when(QDate(2027, 3, 4), QTime(9, 8, 7));
        f.manualClock.setLocalStart(when);
        QCOMPARE(f.runScript("<<SHORTDATE>>|<<longdate>>|<<ShortTime>>|<<LONGTIME>>"), QString());

        platform::FakeKeyboard expected;
        keys::SendKeyState state;
        keys::SendKey typist(expected, state);
        const QLocale system = QLocale::system();
        for (const auto token : {DateTimeToken::ShortDate, DateTimeToken::LongDate,
                                 DateTimeToken::ShortTime, DateTimeToken::LongTime}) {
            if (token != DateTimeToken::ShortDate)
                typist.send(u"|");
            typist.send(formatDateTimeToken(token, when, system));
        }
        QCOMPARE(testing::describeEvents(f.fake.keyboard.events),
                 testing::describeEvents(expected.events));
        QVERIFY(f.typed().contains("2027"));
    }
};

QTEST_GUILESS_MAIN(DateTimeTokensTest)
#include "tst_date_time_tokens.moc"
