// Kills a process that writes to the catalogue at random moments, many times, and checks
// after each kill that the catalogue is whole: every key holds a value from one complete
// write, every record holds the keys of one complete batch, nothing else was lost.
#include "catalogue/ProfileDocument.h"
#include "catalogue/ProfileFile.h"
#include "catalogue/WriterPattern.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

using namespace quillet::catalogue;
using quillet::testing::WriterPattern;

class CatalogueKillTest : public QObject {
    Q_OBJECT

    static constexpr int kKills = 150;
    static constexpr char kHead[] = "; written by hand: keep me\r\n";

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("macros.ini")); }

    void prepare() {
        ProfileFile file(path());
        ProfileFile::Batch batch(file);
        file.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), WriterPattern::kRecords);
        file.writeInt(QStringLiteral("Main"), QStringLiteral("Counter"), 0);
        for (int n = 1; n <= WriterPattern::kRecords; ++n)
            for (const char* key : WriterPattern::kKeys)
                file.writeString(QStringLiteral("Macro%1").arg(n), QString::fromLatin1(key),
                                 WriterPattern::value(key, n, 0));
        batch.commit();
        QFile raw(path());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray body = raw.readAll();
        raw.close();
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(kHead + body);
    }

    // A leftover temporary file, as a kill between its creation and the rename leaves.
    void plantStrayTemporary() {
        QFile stray(path() + QStringLiteral(".aBcDeF"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("[Main]\r\nEntries=1\r\nCounter=999999\r\n[Macro1]\r\nName=torn");
    }

    // Checks the catalogue and returns its counter through *counter; finished is the last
    // round known to be wholly written.
    void check(int finished, int* counter) {
        QFile raw(path());
        QVERIFY2(raw.open(QIODevice::ReadOnly), "the catalogue is gone");
        const QByteArray bytes = raw.readAll();
        QVERIFY2(bytes.startsWith(kHead), "the hand-written head is lost");
        QVERIFY(bytes.endsWith("\r\n"));

        ProfileFile file(path());
        ProfileFile::Operation operation(file);
        QCOMPARE(file.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), -1),
                 WriterPattern::kRecords);
        *counter = file.readInt(QStringLiteral("Main"), QStringLiteral("Counter"), -1);
        // A write that had finished before the kill is never undone.
        QVERIFY(*counter >= finished);
        for (int n = 1; n <= WriterPattern::kRecords; ++n) {
            std::optional<int> recordRound;
            for (const char* key : WriterPattern::kKeys) {
                const QString text =
                    file.readString(QStringLiteral("Macro%1").arg(n), QString::fromLatin1(key), {});
                const auto round = WriterPattern::roundOf(text, key, n);
                QVERIFY2(round, qPrintable(QStringLiteral("Macro%1/%2 holds \"%3\"")
                                               .arg(n)
                                               .arg(QString::fromLatin1(key), text)));
                QVERIFY(*round <= *counter);
                if (!recordRound)
                    recordRound = round;
                QVERIFY2(*round == *recordRound,
                         qPrintable(QStringLiteral("Macro%1 mixes two batches").arg(n)));
            }
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        prepare();
        plantStrayTemporary();
    }

    void catalogueSurvivesKilledWriters() {
        const QString writer = QCoreApplication::applicationDirPath() + "/catalogue_writer";
        QVERIFY(QFile::exists(writer));
        auto* random = QRandomGenerator::global();
        int counter = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess process;
            process.start(writer, {path()});
            QVERIFY(process.waitForStarted());
            QVERIFY(process.waitForReadyRead(10000));
            QCOMPARE(process.readLine(), QByteArray("ready\n"));
            // Once it has finished a round, kill it at a random moment of the next one,
            // whatever its speed.
            QElapsedTimer round;
            round.start();
            while (!process.canReadLine())
                QVERIFY(process.waitForReadyRead(10000));
            const int finished = process.readLine().trimmed().toInt();
            QVERIFY(finished > counter);
            const qint64 roundUs = std::max<qint64>(round.nsecsElapsed() / 1000, 1000);
            QThread::usleep(random->bounded(roundUs));
            process.kill(); // SIGKILL
            QVERIFY(process.waitForFinished(10000));
            QCOMPARE(process.exitStatus(), QProcess::CrashExit);
            check(finished, &counter);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d rounds written over %d kills", counter, kKills);
    }

    // Whatever the kills left beside the catalogue, a new process reads and writes it.
    void leftoversDoNotDisturbLaterUse() {
        const QStringList beside = QDir(m_dir.path()).entryList(QDir::Files);
        QVERIFY(beside.contains(QStringLiteral("macros.ini.aBcDeF")));
        qInfo("files beside the catalogue: %s", qPrintable(beside.join(u' ')));
        ProfileFile file(path());
        const int counter = file.readInt(QStringLiteral("Main"), QStringLiteral("Counter"), -1);
        QVERIFY(counter > 0 && counter < 999999);
        file.writeInt(QStringLiteral("Main"), QStringLiteral("Counter"), counter + 1);
        QCOMPARE(ProfileFile(path()).readInt(QStringLiteral("Main"), QStringLiteral("Counter"), -1),
                 counter + 1);
        int unused = 0;
        check(counter + 1, &unused);
    }
};

QTEST_GUILESS_MAIN(CatalogueKillTest)
#include "tst_catalogue_kill.moc"
