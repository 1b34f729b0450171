#include "JournalNotation.h"
#include "journal/HeldInputs.h"

#include <QTest>

using namespace quillet::journal;
using quillet::testing::events;

class HeldInputsTest : public QObject {
    Q_OBJECT

private slots:
    void releasesWhatIsStillHeld() {
        HeldInputs held;
        for (const JournalEvent& event : events("+50 +38 b+1 m5,5 -38 b+3 +38 -38 b-3 +40 b+1"))
            held.note(event);
        QVERIFY(!held.empty());
        const std::vector<JournalEvent> releases = held.takeReleases();
        QVERIFY(releases == events("b-1 -40 -50"));
        QVERIFY(held.empty());
        QVERIFY(held.takeReleases().empty());
    }

    void tellsOwnCancelKeysFromTheUsers() {
        const int esc = 9;
        CancelKeyWatch watch({esc});
        QVERIFY(!watch.cancelsOn(38));
        for (const JournalEvent& event : events("+9 -9 +38 +9 -9"))
            watch.sending(event);
        // Two presses were sent: their echoes pass, the third press is the user's.
        QVERIFY(!watch.cancelsOn(esc));
        watch.released(esc);
        QVERIFY(!watch.cancelsOn(38));
        QVERIFY(!watch.cancelsOn(esc));
        watch.released(esc);
        QVERIFY(watch.cancelsOn(esc));
        watch.released(esc);
        QVERIFY(watch.cancelsOn(esc));
    }

    // The server repeats a key held down; the playback's own held Esc repeats until its
    // release has come back.
    void repeatsOfItsOwnHeldCancelKeyPass() {
        const int esc = 9;
        CancelKeyWatch watch({esc});
        for (const JournalEvent& event : events("+9"))
            watch.sending(event);
        for (int i = 0; i < 4; ++i)
            QVERIFY(!watch.cancelsOn(esc));
        for (const JournalEvent& event : events("-9"))
            watch.sending(event);
        QVERIFY(!watch.cancelsOn(esc)); // repeated before the server took the release
        watch.released(esc);
        QVERIFY(watch.cancelsOn(esc));
    }
};

QTEST_GUILESS_MAIN(HeldInputsTest)
#include "tst_held_inputs.moc"
