#include "platform/RuntimeError.h"
#include "runtime/MacroDispatcher.h"
#include "support/CatalogueFixture.h"

#include <QTest>

using namespace quillet;

namespace {

// Keeps every status the dispatcher reports, in order, so a test can check both whether it
// reported and what it reported.
struct RecordingFinish : runtime::FinishReport {
    void recordFinished(const QString& status) override { reports.append(status); }
    QStringList reports;
};

// Stands in for the script interpreter: it records the full path it is handed and runs nothing.
struct RecordingRunner : runtime::ScriptRunner {
    void runScriptFile(const QString& path) override { paths.append(path); }
    QStringList paths;
};

} // namespace

class DispatcherTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CatalogueFixture> m_fixture;
    runtime::RuntimeFlags m_flags;
    RecordingFinish m_finish;
    RecordingRunner m_runner;
    std::unique_ptr<runtime::MacroDispatcher> m_dispatcher;

private slots:
    // QTest calls this before every test function and data row. A new catalogue folder, a new
    // dispatcher, cleared recordings and reset flags keep any state from carrying over.
    void init() {
        m_fixture = std::make_unique<testing::CatalogueFixture>();
        m_finish.reports.clear();
        m_runner.paths.clear();
        m_flags = {};
        m_dispatcher =
            std::make_unique<runtime::MacroDispatcher>(m_fixture->catalogue, m_fixture->fake.shell,
                                                       m_fixture->fake.journal, m_flags, m_finish);
        m_dispatcher->setScriptRunner(&m_runner);
    }

    // For type 1, FileName splits at ~~ into program, parameters and working folder. The split
    // stops after the second separator, so the folder keeps any later ones, as a~~b~~c~~d gives
    // folder c~~d. A value with no ~~ becomes the file alone. Only values that contain a separator
    // are followed by a NoRecord report.
    void startsApplications_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("reported");
        QTest::newRow("three fields") << "gedit~~/notes/todo.txt~~/notes"
                                      << "gedit"
                                      << "/notes/todo.txt"
                                      << "/notes" << true;
        QTest::newRow("no separator") << "/notes/todo.txt"
                                      << "/notes/todo.txt"
                                      << ""
                                      << "" << false;
        QTest::newRow("only separators") << "~~~~"
                                         << ""
                                         << ""
                                         << "" << true;
        QTest::newRow("program alone") << "xterm~~~~"
                                       << "xterm"
                                       << ""
                                       << "" << true;
        QTest::newRow("one separator") << "xterm~~-e top"
                                       << "xterm"
                                       << "-e top"
                                       << "" << true;
        QTest::newRow("folder keeps separators") << "a~~b~~c~~d"
                                                 << "a"
                                                 << "b"
                                                 << "c~~d" << true;
    }
    void startsApplications() {
        QFETCH(QString, value);
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(QString, folder);
        QFETCH(bool, reported);
        m_fixture->writeCatalogue(
            "[Main]\nEntries=1\n[Macro1]\nName=a\nType=1\nFileName=" + value.toUtf8() + "\n");
        // An absolute FileName is accepted for type 1, whereas refusesFilesOutsideTheFolder
        // expects types 2 to 4 to throw on one.
        m_dispatcher->processHotKey(1);
        QCOMPARE(m_fixture->fake.shell.calls,
                 (QList<platform::FakeShell::Call>{{file, parameters, folder}}));
        QCOMPARE(m_finish.reports,
                 reported ? QStringList{QStringLiteral("NoRecord")} : QStringList{});
    }

    // Expected PlayBack calls name the file inside the catalogue folder, with hi for high speed
    // and keys for keystrokes only. Type 2 gives keys=1 and type 3 gives keys=0, whatever the
    // journal's setting was before. Speed=1 on type 2 and Speed=2 on type 3 both give hi=1, and
    // type 3 with no Speed key gives hi=0.
    void playsJournals_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("keysOnlyBefore");
        QTest::addColumn<QString>("call");
        QTest::newRow("keystrokes at high speed, keys-only kept")
            << QByteArray("Type=2\nFileName=k.dat\nSpeed=1") << true
            << "PlayBack %1k.dat hi=1 keys=1";
        QTest::newRow("mouse, no speed key: recorded speed")
            << QByteArray("Type=3\nFileName=m.dat") << true << "PlayBack %1m.dat hi=0 keys=0";
        QTest::newRow("mouse, speed 2: high speed") << QByteArray("Type=3\nFileName=m.dat\nSpeed=2")
                                                    << false << "PlayBack %1m.dat hi=1 keys=0";
    }
    void playsJournals() {
        QFETCH(QByteArray, record);
        QFETCH(bool, keysOnlyBefore);
        QFETCH(QString, call);
        m_fixture->writeCatalogue("[Macro1]\n" + record + "\n");
        m_fixture->fake.journal.setKeyStrokesOnly(keysOnlyBefore);
        m_dispatcher->processHotKey(1); // no Entries: the dispatcher does not look at it
        QCOMPARE(m_fixture->fake.journal.calls,
                 QStringList{call.arg(m_fixture->catalogue.folder())});
        // Starting playback neither marks it as done nor reports a finish.
        QVERIFY(!m_flags.playbackDone);
        QVERIFY(m_finish.reports.isEmpty());
    }

    void runsScripts() {
        m_fixture->writeCatalogue("[Macro7]\nType=4\nFileName=Hello.key\n");
        m_dispatcher->processHotKey(7);
        // The path is folder() followed directly by FileName, so folder() must end in a separator.
        // The section number 7 is the one found for hot key 7.
        QCOMPARE(m_runner.paths, QStringList{m_fixture->catalogue.folder() + "Hello.key"});
    }

    void ignoresUnknownKinds_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("missing section") << QByteArray("");
        QTest::newRow("no type") << QByteArray("[Macro1]\nFileName=x~~~~\n");
        QTest::newRow("type 5") << QByteArray("[Macro1]\nType=5\nFileName=x~~~~\n");
    }
    void ignoresUnknownKinds() {
        QFETCH(QByteArray, record);
        m_fixture->writeCatalogue(record);
        m_dispatcher->processHotKey(1);
        QVERIFY(m_fixture->fake.shell.calls.isEmpty());
        QVERIFY(m_fixture->fake.journal.calls.isEmpty());
        QVERIFY(m_runner.paths.isEmpty());
        QVERIFY(m_finish.reports.isEmpty());
    }

    // Parent-folder steps, absolute paths and backslashes are refused for scripts and journals
    // alike; a bare .. is refused too.
    void refusesFilesOutsideTheFolder_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("script up") << QByteArray("Type=4\nFileName=../../.bashrc");
        QTest::newRow("journal absolute") << QByteArray("Type=2\nFileName=/etc/passwd");
        QTest::newRow("backslash") << QByteArray("Type=3\nFileName=..\\x.dat");
        QTest::newRow("dot dot") << QByteArray("Type=4\nFileName=..");
    }
    void refusesFilesOutsideTheFolder() {
        QFETCH(QByteArray, record);
        m_fixture->writeCatalogue("[Macro1]\n" + record + "\n");
        // The exception must leave processHotKey. The checks after it show that neither the
        // journal nor the runner was called before the throw.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, m_dispatcher->processHotKey(1));
        QVERIFY(m_fixture->fake.journal.calls.isEmpty());
        QVERIFY(m_runner.paths.isEmpty());
    }
};

QTEST_GUILESS_MAIN(DispatcherTest)
#include "tst_dispatcher.moc"
