#include "JournalNotation.h"
#include "journal/JournalFormat.h"
#include "journal/JournalPlayer.h"
#include "journal/QueuedJournal.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using testing::events;
using testing::notation;

namespace {

// A display that notes what it is sent and, unless told to hold them, answers each mark
// from the event loop. Key 99 is a key it lacks.
class FakePlayer : public journal::JournalPlayer {
    using Kind = journal::InputKind;

public:
    std::vector<journal::JournalEvent> delivered;
    bool holdMarks = false;
    int marksHeld = 0;

    bool play(journal::Journal journal, bool hiSpeed, QString*) override {
        arm(std::move(journal), hiSpeed, 0);
        return true;
    }
    void cancel() { finish(true); }
    // The display answers the marks it held.
    void answerMarks() {
        for (; marksHeld > 0; --marksHeld)
            markSeen();
    }

protected:
    bool sendable(const journal::JournalEvent& event) const override { return event.code != 99; }
    void deliverKey(int keycode, bool down) override {
        delivered.push_back({down ? Kind::KeyDown : Kind::KeyUp, 0, keycode});
    }
    void deliverButton(int button, bool down) override {
        delivered.push_back({down ? Kind::ButtonDown : Kind::ButtonUp, 0, button});
    }
    void deliverMotion(int x, int y) override { delivered.push_back({Kind::Motion, 0, 0, x, y}); }
    void flushDelivered() override {}
    void sendMark() override {
        if (holdMarks)
            ++marksHeld;
        else
            QMetaObject::invokeMethod(this, &FakePlayer::markSeen, Qt::QueuedConnection);
    }
};

class FakeJournal : public journal::QueuedJournal {
public:
    FakePlayer fake;
    bool reachable = true;

    void startRecording() override {}
    void stopRecording() override {}

protected:
    journal::JournalPlayer* player(QString* error) override {
        if (reachable)
            return &fake;
        *error = QStringLiteral("the display is gone");
        return nullptr;
    }
};

} // namespace

// Playbacks as the back ends share them: one at a time, each finished once, everything
// held let go at the end, the display's pace kept at high speed.
class JournalPlayerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString saved(const QString& name, const QString& notation) {
        journal::Journal journal{1280, 1024, false, events(notation)};
        QString error;
        if (!journal::writeJournalFile(m_dir.filePath(name), journal, &error))
            qFatal("%s", qPrintable(error));
        return m_dir.filePath(name);
    }

    static void playBack(FakeJournal& journal, const QString& file, bool hiSpeed) {
        journal.setPlayBackFileName(file);
        journal.setHiSpeedPlayBack(hiSpeed);
        journal.playBack();
    }

private slots:
    void playbacksTakeTurnsAndEachFinishesOnce_data() {
        QTest::addColumn<bool>("hiSpeed");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("played");
        QTest::addColumn<int>("failures");
        QTest::newRow("recorded timing") << false << true << "+38 -38 b+1 b-1 +40 -40" << 1;
        QTest::newRow("high speed") << true << true << "+38 -38 b+1 b-1 +40 -40" << 1;
        QTest::newRow("no display") << false << false << "" << 3;
    }

    void playbacksTakeTurnsAndEachFinishesOnce() {
        QFETCH(bool, hiSpeed);
        QFETCH(bool, reachable);
        QFETCH(QString, played);
        QFETCH(int, failures);
        FakeJournal journal;
        journal.reachable = reachable;
        QSignalSpy finished(&journal, &platform::JournalControl::finished);
        QSignalSpy failed(&journal, &platform::JournalControl::failed);
        QList<bool> pendingAtFinish;
        connect(&journal, &platform::JournalControl::finished, this,
                [&] { pendingAtFinish.append(journal.playbackPending()); });

        playBack(journal, saved(QStringLiteral("first.dat"), QStringLiteral("+38/5 -38/5")),
                 hiSpeed);
        playBack(journal, m_dir.filePath(QStringLiteral("missing.dat")), hiSpeed);
        playBack(journal, saved(QStringLiteral("second.dat"), QStringLiteral("b+1/5 b-1/5 +40/5")),
                 hiSpeed);
        QCOMPARE(finished.count(), 0); // never from inside the call
        QVERIFY(journal.playbackPending());
        QTRY_COMPARE(finished.count(), 3);
        QTest::qWait(50);
        QCOMPARE(finished.count(), 3);
        for (const QList<QVariant>& arguments : finished)
            QCOMPARE(arguments[0].toBool(), false);
        // The ones still waiting count; the one that ended does not.
        QCOMPARE(pendingAtFinish, (QList<bool>{true, true, false}));
        // Held key 40 is let go at the end.
        QCOMPARE(notation(journal.fake.delivered), played);
        QCOMPARE(failed.count(), failures);
        QVERIFY2(failed[0][0].toString().contains(reachable ? QStringLiteral("missing.dat")
                                                            : QStringLiteral("first.dat")),
                 qPrintable(failed[0][0].toString()));
    }

    // A cancel ends the running playback and every waiting one, and lets go of the keys
    // and buttons held (buttons first); what came before is not replayed.
    void cancelEndsEveryPlaybackAndLetsGo() {
        FakeJournal journal;
        QSignalSpy finished(&journal, &platform::JournalControl::finished);
        playBack(journal,
                 saved(QStringLiteral("held.dat"),
                       QStringLiteral("+50/0 b+3/1 +38/1 -38/1 -50/600000 b-3/0")),
                 false);
        playBack(journal, saved(QStringLiteral("after.dat"), QStringLiteral("+41 -41")), false);
        QTRY_COMPARE(notation(journal.fake.delivered), QStringLiteral("+50 b+3 +38 -38"));
        journal.fake.cancel();
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(finished[1][0].toBool(), true);
        QVERIFY(!journal.playbackPending());
        QCOMPARE(notation(journal.fake.delivered), QStringLiteral("+50 b+3 +38 -38 b-3 -50"));

        // The next playback plays as ever.
        journal.fake.delivered.clear();
        playBack(journal, saved(QStringLiteral("next.dat"), QStringLiteral("+42 -42")), true);
        QTRY_COMPARE(finished.count(), 3);
        QCOMPARE(finished[2][0].toBool(), false);
        QCOMPARE(notation(journal.fake.delivered), QStringLiteral("+42 -42"));
    }

    // Keys the display lacks are neither pressed nor let go.
    void eventsTheDisplayLacksAreLeftOut() {
        FakeJournal journal;
        QSignalSpy finished(&journal, &platform::JournalControl::finished);
        playBack(journal, saved(QStringLiteral("lacking.dat"), QStringLiteral("+99 +38 -38")),
                 true);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(notation(journal.fake.delivered), QStringLiteral("+38 -38"));
    }

    // At high speed nothing follows a button press until the display has handled it,
    // and the playback ends only once the display has handled its last event.
    void highSpeedWaitsForTheDisplay() {
        FakeJournal journal;
        journal.fake.holdMarks = true;
        QSignalSpy finished(&journal, &platform::JournalControl::finished);
        playBack(journal,
                 saved(QStringLiteral("click.dat"), QStringLiteral("m5,5 b+1 b-1 +38 -38")), true);
        QTRY_COMPARE(journal.fake.marksHeld, 1);
        QTest::qWait(100);
        QCOMPARE(notation(journal.fake.delivered), QStringLiteral("m5,5 b+1"));
        journal.fake.answerMarks();
        QTRY_COMPARE(notation(journal.fake.delivered), QStringLiteral("m5,5 b+1 b-1 +38 -38"));
        QTRY_COMPARE(journal.fake.marksHeld, 1);
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
        journal.fake.answerMarks();
        QCOMPARE(finished.count(), 1);
    }
};

QTEST_GUILESS_MAIN(JournalPlayerTest)
#include "tst_journal_player.moc"
