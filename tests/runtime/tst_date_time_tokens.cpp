/*
 * Tests the four date and time tokens in three ways. A table checks formatDateTimeToken on a fixed
 * moment in chosen locales, and a sweep over every locale Qt knows checks the same function. A
 * second table checks withoutTimeFields, which removes chosen fields from a time format together
 * with the separators around them. The last test runs a script through ScriptFixture and compares
 * the keys typed with the keys a separate SendKey sends for the same formatted strings.
 */
#include "ScriptFixture.h"
#include "runtime/DateTimeTokens.h"

#include <QTest>

using namespace quillet;
using runtime::DateTimeToken;

class DateTimeTokensTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a locale name and its expected short date, long date, short time and long
    // time for 11 December 2026 at 15:04:05. The rows after the first three are named after the
    // shape of that locale's time format, such as a zone in brackets, a zone first or a unit word
    // after the seconds, that the tokens must handle.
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
        // Short time without seconds, long time without the time zone, and nothing left
        // of the fields cut away.
        QTest::newRow("C: seconds in the short format") << "C"
                                                        << "11 Dec 2026"
                                                        << "Friday, 11 December 2026"
                                                        << "15:04"
                                                        << "15:04:05";
        QTest::newRow("fa_IR: zone in brackets")
            << "fa_IR" << u"۲۰۲۶/۱۲/۱۱"_qs << u"جمعه ۱۱ دسامبر ۲۰۲۶"_qs << u"۱۵:۰۴"_qs
            << u"۱۵:۰۴:۰۵"_qs;
        QTest::newRow("sq_AL: zone after a comma")
            << "sq_AL"
            << "11.12.26" << u"e premte, 11 dhjetor 2026"_qs << "3:04 E PASDITES"
            << "3:04:05 E PASDITES";
        QTest::newRow("my_MM: zone first")
            << "my_MM" << u"၁၁-၁၂-၂၆"_qs << u"၂၀၂၆- ဒီဇင်ဘာ ၁၁- သောကြာ"_qs << u"၁၅:၀၄"_qs
            << u"၁၅:၀၄:၀၅"_qs;
        QTest::newRow("bg_BG: unit word kept")
            << "bg_BG" << u"11.12.26 г."_qs << u"петък, 11 декември 2026 г."_qs << u"15:04 ч."_qs
            << u"15:04:05 ч."_qs;
        QTest::newRow("fr_CA: unit words")
            << "fr_CA"
            << "2026-12-11" << u"vendredi 11 décembre 2026"_qs << "15 h 04"
            << "15 h 04 min 05 s";
        QTest::newRow("ko_KR: unit letters")
            << "ko_KR" << u"26. 12. 11."_qs << u"2026년 12월 11일 금요일"_qs << u"오후 3:04"_qs
            << u"오후 3시 4분 5초"_qs;
        QTest::newRow("th_TH: unit word with vowel signs")
            << "th_TH" << u"11/12/26"_qs << u"วันศุกร์ที่ 11 ธันวาคม 2026"_qs << "15:04"
            << u"15 นาฬิกา 04 นาที 05 วินาที"_qs;
    }
    void formatsInTheUsersLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, shortDate);
        QFETCH(QString, longDate);
        QFETCH(QString, shortTime);
        QFETCH(QString, longTime);
        // A QDateTime built from a date and a time alone is local time. 15:04:05 shows 3 in
        // 12-hour locales, and a seconds field that was not cut shows up as 05.
        const QLocale l(locale);
        const QDateTime when(QDate(2026, 12, 11), QTime(15, 4, 5));
        QCOMPARE(formatDateTimeToken(DateTimeToken::ShortDate, when, l), shortDate);
        QCOMPARE(formatDateTimeToken(DateTimeToken::LongDate, when, l), longDate);
        QCOMPARE(formatDateTimeToken(DateTimeToken::ShortTime, when, l), shortTime);
        QCOMPARE(formatDateTimeToken(DateTimeToken::LongTime, when, l), longTime);
    }

    // Each row gives a Qt time format, the field letters to drop and the expected result: t is the
    // time zone, s the seconds and z the milliseconds. A dropped field takes its separator, any
    // brackets around it and any unit text attached to it. Quoted text is literal, so a quoted t
    // or a doubled quote is never taken for a field.
    void cutsFieldsWithTheirSeparators_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("result");
        QTest::newRow("zone at the end") << "h:mm:ss AP t"
                                         << "t"
                                         << "h:mm:ss AP";
        QTest::newRow("zone at the start") << "t HH:mm:ss"
                                           << "t"
                                           << "HH:mm:ss";
        QTest::newRow("zone in brackets") << "H:mm:ss (t)"
                                          << "t"
                                          << "H:mm:ss";
        QTest::newRow("zone in square brackets") << "APh:mm:ss [t]"
                                                 << "t"
                                                 << "APh:mm:ss";
        QTest::newRow("zone after a comma") << "HH:mm:ss, t"
                                            << "t"
                                            << "HH:mm:ss";
        QTest::newRow("quoted t kept") << "H 'h' mm 'at' ss t"
                                       << "t"
                                       << "H 'h' mm 'at' ss";
        QTest::newRow("quoted quote kept") << "HH'''h' mm t"
                                           << "t"
                                           << "HH'''h' mm";
        QTest::newRow("no zone") << "HH:mm:ss"
                                 << "t"
                                 << "HH:mm:ss";
        // With letters sz, HH:mm:ss.zzz loses both :ss and .zzz, which leaves HH:mm.
        QTest::newRow("seconds and milliseconds") << "HH:mm:ss.zzz"
                                                  << "sz"
                                                  << "HH:mm";
        QTest::newRow("seconds before the day period") << "h:mm:ss AP"
                                                       << "sz"
                                                       << "h:mm AP";
        // The quoted s after ss goes with the seconds. The quoted min after mm stays because mm is
        // kept.
        QTest::newRow("seconds with a quoted unit") << "HH 'h' mm 'min' ss 's' t"
                                                    << "szt"
                                                    << "HH 'h' mm 'min'";
        QTest::newRow("seconds with a unit letter")
            << u"AP h시 m분 s초"_qs << "sz" << u"AP h시 m분"_qs;
        // With no blanks between them, the seconds field and its unit character are cut as one,
        // and then the trailing zone is cut too.
        QTest::newRow("seconds with a unit, no blanks")
            << u"H時mm分ss秒 t"_qs << "szt" << u"H時mm分"_qs;
    }
    void cutsFieldsWithTheirSeparators() {
        QFETCH(QString, format);
        QFETCH(QString, letters);
        QFETCH(QString, result);
        QCOMPARE(runtime::withoutTimeFields(format, letters), result);
    }

    // Every locale the program may run under: the short time never changes with the
    // seconds, the long time does, and neither begins or ends with a bracket or a comma
    // that belonged to a field cut away.
    void everyLocaleGivesCleanTimes() {
        const QDateTime before(QDate(2026, 12, 11), QTime(15, 4, 5));
        const QDateTime after(QDate(2026, 12, 11), QTime(15, 4, 37));
        const QString stray = QStringLiteral("()[],:;-");
        // All wildcards give every locale Qt has data for; the C locale is appended so that it is
        // checked as well.
        auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                QLocale::AnyTerritory);
        locales.append(QLocale::c());
        for (const QLocale& l : locales) {
            const QString name = l.name();
            const QString shortTime = formatDateTimeToken(DateTimeToken::ShortTime, before, l);
            const QString longTime = formatDateTimeToken(DateTimeToken::LongTime, before, l);
            // The two moments differ only in their seconds, 05 against 37. An equal short time
            // proves the seconds were cut, and an unequal long time proves they were kept.
            QVERIFY2(shortTime == formatDateTimeToken(DateTimeToken::ShortTime, after, l),
                     qPrintable(name + u": "_qs + shortTime));
            QVERIFY2(longTime != formatDateTimeToken(DateTimeToken::LongTime, after, l),
                     qPrintable(name + u": "_qs + longTime));
            // A bracket, comma, colon, semicolon or dash at either end would be a separator left
            // behind by a cut field. The trimmed comparison rules out blanks left at the edges.
            for (const QString& text : {shortTime, longTime})
                QVERIFY2(!text.isEmpty() && text == text.trimmed() &&
                             !stray.contains(text.front()) && !stray.contains(text.back()),
                         qPrintable(name + u": \""_qs + text + u'"'));
        }
    }

    // The tokens type the local time in the system locale, each as one key string.
    void scriptTypesTheLocalDateAndTime() {
        testing::ScriptFixture f;
        const QDateTime when(QDate(2027, 3, 4), QTime(9, 8, 7));
        // Fixes the moment the tokens format, so the run types 2027-03-04 09:08:07 in place of the
        // wall-clock time.
        f.manualClock.setLocalStart(when);
        // The token names are written in mixed letter case on purpose, since matching ignores
        // case. An empty result means the run ended without an error message.
        QCOMPARE(f.runScript("<<SHORTDATE>>|<<longdate>>|<<ShortTime>>|<<LONGTIME>>"), QString());

        // The expected keys come from a second SendKey on its own fake keyboard. The test
        // therefore compares key events directly instead of assuming how each character is sent.
        // The '|' between tokens is sent on its own, just as the script holds it as plain text.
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
        // Both sides being empty, or both formatting some other moment, would also compare equal;
        // the year from the clock must appear in what was typed.
        QVERIFY(f.typed().contains("2027"));
    }
};

QTEST_GUILESS_MAIN(DateTimeTokensTest)
#include "tst_date_time_tokens.moc"
