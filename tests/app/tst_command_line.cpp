/*
 * Tests command-line handling. Each case writes a catalogue of macro names through the fixture and
 * builds a CommandLine over that catalogue, the fixture's fake dialogs and a callback that records
 * the entry numbers it is asked to run. The case then feeds it an argument list. The cases check
 * how names match (letter case, trimming, quotes, order), the close switches, the stand-alone
 * --help and --version answers, cutting of long names, event processing between entries, that an
 * error stops only one macro, and when a reported finish allows termination.
 */
#include "app/CommandLine.h"
#include "app/ProductInfo.h"
#include "platform/RuntimeError.h"
#include "support/CatalogueFixture.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace quillet;

class CommandLineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CatalogueFixture> m_fixture;

    // Writes one [Main] section holding the entry count, then one [MacroN] section per name,
    // numbered from 1, so the callback's numbers are 1-based positions in names. For {"Other",
    // "Daily Report"} it writes Entries=2, Macro1 named Other and Macro2 named Daily Report. An
    // empty list gives Entries=0 and no entry sections.
    void setCatalogue(const QStringList& names) {
        QByteArray text = "[Main]\nEntries=" + QByteArray::number(names.size()) + "\n";
        for (int n = 1; n <= names.size(); ++n)
            text += "[Macro" + QByteArray::number(n) + "]\nName=" + names[n - 1].toUtf8() +
                    "\nType=1\n";
        m_fixture->writeCatalogue(text);
    }

private slots:
    // A new fixture for each case drops the previous case's catalogue and any errors recorded by
    // the fake dialogs.
    void init() { m_fixture = std::make_unique<testing::CatalogueFixture>(); }

    void runsNamedMacros_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("arguments");
        // Entry numbers expected at the callback, in the order they ran; empty when nothing
        // matches.
        QTest::addColumn<QList<int>>("run");
        QTest::addColumn<bool>("close");
        const QStringList daily{"Other", "Daily Report"};
        QTest::newRow("lower-case switch and name")
            << daily << QStringList{"/open:daily report"} << QList<int>{2} << false;
        QTest::newRow("blanks around the name are trimmed")
            << daily << QStringList{"/OPEN:  Daily Report  "} << QList<int>{2} << false;
        QTest::newRow("quotes kept by the shell are dropped")
            << daily << QStringList{"/OPEN:\"Daily Report\""} << QList<int>{2} << false;
        QTest::newRow("bare name")
            << QStringList{"Daily"} << QStringList{"Daily"} << QList<int>{1} << false;
        // A name given without /OPEN: must match as typed: the leading blank in " Daily" makes it
        // miss, while names after /OPEN: are trimmed.
        QTest::newRow("bare name is not trimmed")
            << QStringList{"Daily"} << QStringList{" Daily"} << QList<int>{} << false;
        // ASCII letter case is ignored and every matching entry runs in catalogue order, so BACKUP
        // runs entries 1 and 3 and skips x.
        QTest::newRow("every match runs, in order")
            << QStringList{"Backup", "x", "backup"} << QStringList{"/OPEN:BACKUP"}
            << QList<int>{1, 3} << false;
        // /OPEN: with nothing after it still selects, and matches only entries whose stored name
        // is empty.
        QTest::newRow("empty name runs nameless macros")
            << QStringList{"a", ""} << QStringList{"/OPEN:"} << QList<int>{2} << false;
        QTest::newRow("close alone") << daily << QStringList{"/CLOSE"} << QList<int>{} << true;
        QTest::newRow("closeall counts as close")
            << daily << QStringList{"/closeALL"} << QList<int>{} << true;
        QTest::newRow("open then close")
            << daily << QStringList{"/Open:Other", "/Close"} << QList<int>{1} << true;
        // Only the argument is trimmed: the stored name is written with its quotes and trailing
        // blank, so Daily matches nothing.
        QTest::newRow("stored name is not trimmed")
            << QStringList{"\"Daily \""} << QStringList{"/OPEN:Daily"} << QList<int>{} << false;
        QTest::newRow("a switch after /OPEN: is a macro name")
            << QStringList{"--help"} << QStringList{"/OPEN:--help"} << QList<int>{1} << false;
        // --version is answered only when it stands alone; beside /CLOSE it is a bare name, so
        // entry 1 runs and close is still set.
        QTest::newRow("--version beside another argument is a macro name")
            << QStringList{"--version"} << QStringList{"--version", "/CLOSE"} << QList<int>{1}
            << true;
        // Case folding covers ASCII only: CAFÉ misses café, while CAFé matches because it differs
        // only in the ASCII letters C, A and F.
        QTest::newRow("non-ASCII letters compare exactly")
            << QStringList{"café"} << QStringList{"/OPEN:CAFÉ", "/OPEN:CAFé"} << QList<int>{1}
            << false;
    }
    void runsNamedMacros() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, arguments);
        QFETCH(QList<int>, run);
        QFETCH(bool, close);
        setCatalogue(names);
        QList<int> ran;
        // The callback stands in for running a macro and records each entry number it is handed.
        app::CommandLine commandLine(m_fixture->catalogue, m_fixture->fake.dialogs,
                                     [&](int n) { ran.append(n); });
        commandLine.doCommandLine(arguments);
        QCOMPARE(ran, run);
        QCOMPARE(commandLine.closeWhenDone(), close);
    }

    void answersHelpAndVersionOnlyAsTheWholeCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("answer"); // "usage", "version" or empty for none
        QTest::newRow("--help") << QStringList{"--help"} << "usage";
        QTest::newRow("--version") << QStringList{"--version"} << "version";
        QTest::newRow("no arguments") << QStringList{} << "";
        QTest::newRow("after /OPEN:") << QStringList{"/OPEN:--help"} << "";
        QTest::newRow("other letter case") << QStringList{"--HELP"} << "";
        QTest::newRow("with a blank") << QStringList{"--help "} << "";
        QTest::newRow("short form") << QStringList{"-h"} << "";
        QTest::newRow("with a value") << QStringList{"--version=1"} << "";
        QTest::newRow("before /CLOSE") << QStringList{"--help", "/CLOSE"} << "";
        QTest::newRow("after a name") << QStringList{"Daily", "--version"} << "";
        QTest::newRow("both") << QStringList{"--help", "--version"} << "";
    }
    // informationRequested returns text only when the whole argument list is exactly --help or
    // exactly --version. The folder is passed in so that the usage text can name the macro folder.
    void answersHelpAndVersionOnlyAsTheWholeCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, answer);
        const QString folder = QStringLiteral("/home/ann/.config/quillet/");
        const std::optional<QString> text = app::informationRequested(arguments, folder);
        if (answer.isEmpty()) {
            QVERIFY(!text);
        } else if (answer == u"version") {
            QVERIFY(text);
            // The version answer is a single line ending in a newline, and the version itself must
            // be three dot-separated numbers.
            QCOMPARE(*text, QStringLiteral("Velmora Quillet ") + app::product::version() + u'\n');
            QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                        .match(app::product::version())
                        .hasMatch());
        } else {
            QVERIFY(text);
            QVERIFY(text->startsWith(QStringLiteral("Usage: quillet ")));
            // Everything a user needs before reading further: the switches, the folder the
            // macros are in, the environment and where the manual is.
            for (const char* needed :
                 {"/OPEN:name", "/CLOSE", "Macro folder: /home/ann/.config/quillet/\n",
                  "XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES",
                  "man quillet"})
                QVERIFY2(text->contains(QLatin1String(needed)), needed);
            for (const QString& line : text->split(u'\n'))
                QVERIFY2(line.size() <= 79, qPrintable(line)); // fits a terminal
        }
    }

    // A stored name of 150 characters matches an argument made of that name plus "tail", so only
    // the argument's first 150 characters are compared; the single run shows the match.
    void cutsLongNamesAt150() {
        const QString name = QString(150, u'n');
        setCatalogue({name});
        int runs = 0;
        app::CommandLine commandLine(m_fixture->catalogue, m_fixture->fake.dialogs,
                                     [&](int) { ++runs; });
        commandLine.doCommandLine({QStringLiteral("/OPEN:") + name + QStringLiteral("tail")});
        QCOMPARE(runs, 1);
    }

    // A zero-interval timer ticks only while events are processed. There are three entries and
    // none of them matches, so at least three ticks during doCommandLine show that events are
    // processed after each entry even when nothing runs.
    void processesEventsAfterEveryEntry() {
        setCatalogue({"a", "b", "c"});
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        app::CommandLine commandLine(m_fixture->catalogue, m_fixture->fake.dialogs, [](int) {});
        commandLine.doCommandLine({QStringLiteral("/OPEN:none")});
        QVERIFY(ticks >= 3);
    }

    // Both entries are named Job and the callback throws for entry 1. The error text reaches the
    // dialogs once, entry 2 still runs and the later /CLOSE is still honoured.
    void anErrorEndsOnlyThatMacro() {
        setCatalogue({"Job", "Job"});
        QList<int> ran;
        app::CommandLine commandLine(m_fixture->catalogue, m_fixture->fake.dialogs, [&](int n) {
            ran.append(n);
            if (n == 1)
                throw RuntimeError(QStringLiteral("Invalid token"));
        });
        commandLine.doCommandLine({QStringLiteral("/OPEN:Job"), QStringLiteral("/CLOSE")});
        QCOMPARE(ran, (QList<int>{1, 2}));
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{QStringLiteral("Invalid token")});
        QVERIFY(commandLine.closeWhenDone());
    }

    void terminatesOnceAFinishIsReported_data() {
        QTest::addColumn<QStringList>("arguments");
        // The text passed to recordFinished; when it is empty, recordFinished is never called.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("terminate");
        QTest::newRow("close, no finish") << QStringList{"/CLOSE"} << "" << false;
        QTest::newRow("close, journal finished") << QStringList{"/CLOSE"} << "True" << true;
        QTest::newRow("close, program started") << QStringList{"/CLOSE"} << "NoRecord" << true;
        // Only the exact texts True and NoRecord count as a finish; lower-case true does not.
        QTest::newRow("close, other text") << QStringList{"/CLOSE"} << "true" << false;
        QTest::newRow("no close") << QStringList{} << "NoRecord" << false;
    }
    void terminatesOnceAFinishIsReported() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, status);
        QFETCH(bool, terminate);
        // An empty catalogue gives Entries=0, so nothing runs and only the close switch and the
        // report decide the result.
        setCatalogue({});
        app::CommandLine commandLine(m_fixture->catalogue, m_fixture->fake.dialogs, [](int) {});
        commandLine.doCommandLine(arguments);
        if (!status.isEmpty())
            commandLine.recordFinished(status);
        // Termination needs both a close switch and a finish report with one of the accepted
        // texts.
        QCOMPARE(commandLine.shouldTerminate(), terminate);
    }
};

// Runs the cases without a GUI application object.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
