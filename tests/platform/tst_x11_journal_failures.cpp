#include "platform/x11/X11Journal.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;

// Playbacks that cannot start: they need no display, since the file is refused first.
class X11JournalFailuresTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString fileWith(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        return path;
    }

    // Lets the event loop run for a while, so that late or repeated signals would show.
    static void settle() { QTest::qWait(100); }

private slots:
    void badFileFinishesOnceWithError_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << false << "the file does not exist";
        QTest::newRow("empty") << QByteArray() << true << "the file is empty";
        QTest::newRow("garbage") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\x00",
                                               8)
                                 << true << "it is not a Quillet journal";
        QTest::newRow("truncated")
            << QByteArray("QUILLET JOURNAL\nversion 1\nscreen 9 9\ninput keyboard\nevents 2\n"
                          "0 key-down 38\n5 key-u")
            << true << "line 7 is not a valid event";
    }

    void badFileFinishesOnceWithError() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, present);
        QFETCH(QString, reason);
        const QString path = present ? fileWith(QStringLiteral("bad.dat"), bytes)
                                     : m_dir.filePath(QStringLiteral("absent.dat"));
        platform::x11::X11Journal journal;
        QSignalSpy finished(&journal, &platform::JournalControl::finished);
        QSignalSpy failed(&journal, &platform::JournalControl::failed);
        journal.setPlayBackFileName(path);
        journal.playBack();
        // Callers set their flags after playBack() returns; the end must come later.
        QCOMPARE(finished.count(), 0);
        QTRY_COMPARE(finished.count(), 1);
        settle();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(),
                 QStringLiteral("The journal file \"%1\" cannot be played: %2.").arg(path, reason));
    }

    // Each call gets its own end, in order, and a good file behind bad ones is not lost
    // even when the display cannot be reached.
    void everyCallFinishesOnce() {
        const QString good =
            fileWith(QStringLiteral("good.dat"),
                     "QUILLET JOURNAL\nversion 1\nscreen 9 9\ninput keyboard\nevents 0\nend\n");
        platform::x11::X11Journal journal("no-such-host:77");
        QSignalSpy finished(&journal, &platform::JournalControl::finished);
        QSignalSpy failed(&journal, &platform::JournalControl::failed);
        const QStringList files{m_dir.filePath(QStringLiteral("one.dat")), good,
                                m_dir.filePath(QStringLiteral("two.dat"))};
        for (const QString& file : files) {
            journal.setPlayBackFileName(file);
            journal.playBack();
        }
        QTRY_COMPARE(finished.count(), 3);
        settle();
        QCOMPARE(finished.count(), 3);
        QCOMPARE(failed.count(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(failed[i][0].toString().contains(u'"' + files[i] + u'"'),
                     qPrintable(failed[i][0].toString()));
        QVERIFY2(failed[1][0].toString().contains(QStringLiteral("cannot be opened")),
                 qPrintable(failed[1][0].toString()));
    }

    void recordingThatCannotStartSaysWhy() {
        platform::x11::X11Journal journal;
        QSignalSpy failed(&journal, &platform::JournalControl::failed);
        const QString path = m_dir.filePath(QStringLiteral("no/folder/x.dat"));
        journal.setRecordFileName(path);
        journal.startRecording();
        journal.stopRecording();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(),
                 QStringLiteral("The journal file \"%1\" cannot be recorded: its folder does not "
                                "exist.")
                     .arg(path));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(X11JournalFailuresTest)
#include "tst_x11_journal_failures.moc"
