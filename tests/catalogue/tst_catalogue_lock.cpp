/*
 * Starts three helper processes that race to update one catalogue file, then checks through
 * ProfileFile that every update of each one survived. A second test checks that a lock held by
 * another process turns a write into an error rather than a hang. The racer program is looked up
 * beside the test binary and gets the file path, a writer name and a round count. It must end
 * cleanly, print exactly done and a line break, and write nothing on standard error. The lock test
 * takes the lock with the flock command on the dotted .lock file beside the catalogue.
 */
#include "catalogue/ProfileFile.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using quillet::catalogue::ProfileFile;

// Processes that change one catalogue at the same moment each read, change and write the
// whole file; none may lose what another wrote in between.
class CatalogueLockTest : public QObject {
    Q_OBJECT

private slots:
    void noUpdateOfAnotherProcessIsLost() {
        constexpr int kRounds = 150;
        const QStringList writers{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("macros.ini"));
        const QString racer =
            QCoreApplication::applicationDirPath() + QStringLiteral("/catalogue_racer");
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString& name : writers) {
            processes.push_back(std::make_unique<QProcess>());
            // All three writers are started before any is waited on, so their read, change and
            // write cycles overlap on the same file.
            processes.back()->start(racer, {path, name, QString::number(kRounds)});
        }
        for (const auto& process : processes) {
            // Each process gets up to two minutes; a writer stuck waiting for the lock fails the
            // test here instead of stalling the suite.
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->readAllStandardError(), QByteArray());
            QCOMPARE(process->readAllStandardOutput(), QByteArray("done\n"));
        }
        ProfileFile file(path);
        // The expected total is one increment per round per writer, 3 × 150 = 450; an update
        // overwritten by another writer's stale copy would leave the counter short.
        QCOMPARE(file.readInt(QStringLiteral("Main"), QStringLiteral("Counter"), 0),
                 kRounds * int(writers.size()));
        // Each writer's own section must hold k1 to k150, each equal to its round, so no single
        // key from any round went missing.
        for (const QString& name : writers)
            for (int round = 1; round <= kRounds; ++round)
                QCOMPARE(file.readInt(name, QStringLiteral("k%1").arg(round), 0), round);
    }

    // A process that keeps the lock (stopped, hung) makes a write fail after a while
    // instead of hanging this one.
    void aLockKeptForeverFailsTheWrite() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("macros.ini"));
        const QString lockPath = dir.filePath(QStringLiteral(".macros.ini.lock"));
        QProcess holder;
        // flock holds the lock until cat, waiting for its input, ends.
        holder.start(QStringLiteral("flock"),
                     {QStringLiteral("-o"), lockPath, QStringLiteral("cat")});
        QVERIFY(holder.waitForStarted());
        // Polls until a non-blocking flock on the same lock file fails, which proves the holder
        // really owns the lock before the write is tried.
        QVERIFY(QTest::qWaitFor([&] {
            QProcess probe;
            probe.start(QStringLiteral("flock"),
                        {QStringLiteral("-n"), lockPath, QStringLiteral("true")});
            return probe.waitForFinished() && probe.exitCode() != 0;
        }));
        ProfileFile file(path);
        try {
            file.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 1);
            QFAIL("written while another process held the lock");
        } catch (const quillet::RuntimeError& error) {
            QCOMPARE(error.text(), QStringLiteral("Unable to write to %1: another Quillet process "
                                                  "keeps it locked")
                                       .arg(path));
        }
        // The failed write must not have created the catalogue.
        QVERIFY(!QFile::exists(path));
        // Closing cat's input lets cat end, so flock releases the lock; the same ProfileFile
        // object must then write normally.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
        file.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 1);
        QCOMPARE(file.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 1);
    }
};

QTEST_GUILESS_MAIN(CatalogueLockTest)
#include "tst_catalogue_lock.moc"
