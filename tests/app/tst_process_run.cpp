#include "support/QuilletProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

using quillet::testing::QuilletSandbox;

// The real program, started as a desktop shortcut starts it: "/OPEN:name" and "/CLOSE".
class ProcessRunTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;

    void writeCatalogue(const QByteArray& text) {
        QVERIFY(m_sandbox.emptyMacroFolder());
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"), text));
    }

    QProcess* start(const QStringList& arguments) { return m_sandbox.start(arguments, this); }

private slots:
    void opensProgramAndEndsAfterIt() {
        const QString marker = m_sandbox.filePath(QStringLiteral("started"));
        writeCatalogue("[Main]\nEntries=2\nFirstRun=0\n"
                       "[Macro1]\nName=Other\nType=1\nFileName=false~~~~\n"
                       "[Macro2]\nName=Make Marker\nType=1\nFileName=touch~~\"" +
                       marker.toUtf8() + "\"~~\n");
        QElapsedTimer clock;
        clock.start();
        QProcess* process = start({QStringLiteral("/OPEN:Make Marker"), QStringLiteral("/CLOSE")});
        QVERIFY(process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
        QVERIFY2(process->waitForFinished(5000), "the process did not end after its macro");
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        qInfo("started and ended in %lld ms", static_cast<long long>(clock.elapsed()));
    }

    void keepsRunningWithoutAFinish() {
        writeCatalogue("[Main]\nEntries=0\nFirstRun=0\n");
        QProcess* process = start({QStringLiteral("/OPEN:missing"), QStringLiteral("/CLOSE")});
        QVERIFY(process->waitForStarted());
        QVERIFY(!process->waitForFinished(2500));
        process->terminate();
        QVERIFY(process->waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(ProcessRunTest)
#include "tst_process_run.moc"
