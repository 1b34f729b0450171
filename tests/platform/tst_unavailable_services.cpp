#include "keys/HotKeySlot.h"
#include "platform/wayland/UnavailableHotKeys.h"
#include "platform/wayland/UnavailableJournal.h"
#include "platform/wayland/WaylandConnection.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillet;

// The services a desktop cannot give refuse in the ways the program reports, and a
// compositor that lacks protocols is named for what cannot work there.
class TestUnavailableServices : public QObject {
    Q_OBJECT

private slots:
    void missingProtocolsAreNamed_data() {
        QTest::addColumn<bool>("toplevels");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("notNamed");
        const QString windows = QStringLiteral("zwlr_foreign_toplevel_manager_v1");
        const QString typing = QStringLiteral("zwp_virtual_keyboard_manager_v1");
        const QString triggers = QStringLiteral("window triggers, <<LOOKFOR:>> and <<FOCUS:>>");
        const QString cannotType = QStringLiteral("macros cannot type");
        QTest::newRow("neither (GNOME, KDE)")
            << false << false << QStringList{windows, typing, triggers, cannotType}
            << QStringList{};
        QTest::newRow("no window list")
            << false << true << QStringList{windows, triggers} << QStringList{typing, cannotType};
        QTest::newRow("no virtual keyboard")
            << true << false << QStringList{typing, cannotType} << QStringList{windows, triggers};
    }

    void missingProtocolsAreNamed() {
        QFETCH(bool, toplevels);
        QFETCH(bool, keyboard);
        QFETCH(QStringList, named);
        QFETCH(QStringList, notNamed);
        const QString text =
            platform::WaylandConnection::missingProtocols(true, toplevels, keyboard);
        for (const QString& part : named)
            QVERIFY2(text.contains(part), qPrintable(text));
        for (const QString& part : notNamed)
            QVERIFY2(!text.contains(part), qPrintable(text));
        QVERIFY(platform::WaylandConnection::missingProtocols(true, true, true).isEmpty());
    }

    void hotKeysAreRefused() {
        platform::UnavailableHotKeys hotKeys;
        const int first = hotKeys.acquireId();
        const int second = hotKeys.acquireId();
        QVERIFY(first != second);
        QVERIFY(!hotKeys.registerHotKey(first, platform::ModControl, 'A'));
        keys::HotKeySlot slot(hotKeys);
        slot.setHotKey(0x4000 | 'B');
        QVERIFY(!slot.isRegistered());
    }

    void playbackFailsAndFinishesFromTheEventLoop() {
        platform::UnavailableJournal journal;
        QSignalSpy failed(&journal, &journal::JournalControl::failed);
        QSignalSpy finished(&journal, &journal::JournalControl::finished);
        bool pendingWhileFinishing = true;
        connect(&journal, &journal::JournalControl::finished, this,
                [&] { pendingWhileFinishing = journal.playbackPending(); });
        journal.setPlayBackFileName(QStringLiteral("/tmp/m.dat"));
        journal.playBack();
        journal.setPlayBackFileName(QStringLiteral("/tmp/other.dat"));
        QVERIFY(journal.playbackPending());
        QCOMPARE(finished.size(), 0); // never from inside playBack()
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.first().first().toString().contains(QStringLiteral("\"/tmp/m.dat\"")),
                 qPrintable(failed.first().first().toString()));
        QVERIFY(!pendingWhileFinishing);
        QVERIFY(!journal.playbackPending());
    }

    void recordingFails() {
        platform::UnavailableJournal journal;
        QSignalSpy failed(&journal, &journal::JournalControl::failed);
        journal.setRecordFileName(QStringLiteral("/tmp/~temp.dat"));
        journal.startRecording();
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("cannot be recorded")));
        journal.stopRecording();
        QCOMPARE(failed.size(), 1);
    }
};

QTEST_MAIN(TestUnavailableServices)
#include "tst_unavailable_services.moc"
