/*
 * Checks two journal clean-up functions against expected results written in a compact text
 * notation. stripStopChord removes the presses that stopped a recording from the end of an event
 * list, and dropEarlierReleases removes releases whose press came before the list began. Each data
 * row is parsed by events(), edited in place by the function and turned back into notation by
 * notationOf, so each check is a plain string comparison. The rows also fix how the delays of
 * removed events are added to the events that follow them.
 */
#include "JournalNotation.h"
#include "journal/StopChord.h"

#include <QTest>

using namespace quillet::journal;
using quillet::testing::events;

// Lets StopChord values be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(quillet::journal::StopChord)

namespace {

// Key codes as on a common PC keyboard: F12 96, Shift 50/62, Ctrl 37/105, Alt 64/108, a 38,
// r 27, Tab 23, Space 65.
const StopChord HotKeyChord{{96}, {{50, 62}, {37, 105}}, {}};
// R is stripped only when either Alt is held, as the "r typed without alt stays" row shows.
const StopChord AcceleratorChord{{27}, {{64, 108}}, {}};
// Space needs no held keys; the Tab and Shift presses listed third are stripped with it when they
// lead straight up to it, but not when typing comes between.
const StopChord FocusedButtonChord{{65}, {}, {23, 50, 62}};

// Turns events back into the notation that events() reads: +code and -code for key down and up, b+
// and b- for buttons, and mX,Y for motion, each followed by /delay in milliseconds, with single
// spaces between; an empty list gives an empty string.
QString notationOf(const std::vector<JournalEvent>& list) {
    QStringList tokens;
    for (const JournalEvent& event : list) {
        QString body;
        switch (event.kind) {
        case InputKind::KeyDown:
            body = QStringLiteral("+%1").arg(event.code);
            break;
        case InputKind::KeyUp:
            body = QStringLiteral("-%1").arg(event.code);
            break;
        case InputKind::ButtonDown:
            body = QStringLiteral("b+%1").arg(event.code);
            break;
        case InputKind::ButtonUp:
            body = QStringLiteral("b-%1").arg(event.code);
            break;
        case InputKind::Motion:
            body = QStringLiteral("m%1,%2").arg(event.x).arg(event.y);
            break;
        }
        tokens.append(body + u'/' + QString::number(event.delayMs));
    }
    return tokens.join(u' ');
}

} // namespace

class StopChordTest : public QObject {
    Q_OBJECT

private slots:
    void strips_data() {
        QTest::addColumn<StopChord>("chord");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("kept");
        // Every event from the first chord key on is removed, and the typing before it stays
        // unchanged.
        QTest::newRow("shift then ctrl") << HotKeyChord << "+38/0 -38/9 +50/100 +37/40 +96/30"
                                         << "+38/0 -38/9";
        QTest::newRow("ctrl then right shift, releases recorded")
            << HotKeyChord << "+38/0 -38/9 +37/100 +62/40 +96/30 -96/80 -62/5 -37/5"
            << "+38/0 -38/9";
        QTest::newRow("held shift typed before stays")
            << HotKeyChord << "+50/0 +38/10 -38/10 +37/50 +96/30"
            << "+50/0 +38/10 -38/10";
        // Motion is not part of the chord, so it stays and takes on the delays of the presses
        // removed before it: 100 + 7 = 107 and 40 + 3 = 43. The motion after F12 goes with the
        // trigger.
        QTest::newRow("motion between the presses stays, with its time")
            << HotKeyChord << "b+1/0 b-1/5 +50/100 m10,20/7 +37/40 m11,20/3 +96/30 m12,20/2"
            << "b+1/0 b-1/5 m10,20/107 m11,20/43";
        // Repeated F12 presses after the first are removed too.
        QTest::newRow("repeated trigger")
            << HotKeyChord << "+38/0 -38/9 +50/1 +37/1 +96/1 +96/500 +96/30"
            << "+38/0 -38/9";
        QTest::newRow("nothing but the chord") << HotKeyChord << "+50/0 +37/20 +96/20"
                                               << "";
        // Without its modifiers F12 is ordinary input, and nothing is removed.
        QTest::newRow("F12 alone") << HotKeyChord << "+38/0 -38/9 +96/10 -96/10"
                                   << "+38/0 -38/9 +96/10 -96/10";
        QTest::newRow("F12 with shift only") << HotKeyChord << "+50/0 +96/10 -96/10 -50/10"
                                             << "+50/0 +96/10 -96/10 -50/10";
        // The modifiers must still be held when F12 comes down.
        QTest::newRow("chord released before F12")
            << HotKeyChord << "+50/0 +37/5 -37/5 -50/5 +96/10"
            << "+50/0 +37/5 -37/5 -50/5 +96/10";
        // Only a chord at the very end counts, so input after it keeps the whole list.
        QTest::newRow("typing after the chord")
            << HotKeyChord << "+50/0 +37/5 +96/5 -96/5 -37/5 -50/5 +38/5 -38/5"
            << "+50/0 +37/5 +96/5 -96/5 -37/5 -50/5 +38/5 -38/5";
        QTest::newRow("click after the chord") << HotKeyChord << "+50/0 +37/5 +96/5 b+1/5"
                                               << "+50/0 +37/5 +96/5 b+1/5";
        QTest::newRow("empty") << HotKeyChord << ""
                               << "";

        // The Stop button pressed with its accelerator Alt+R.
        QTest::newRow("alt+r") << AcceleratorChord << "+38/0 -38/9 +64/100 +27/40 -27/30 -64/5"
                               << "+38/0 -38/9";
        QTest::newRow("alt+r, releases after the stop")
            << AcceleratorChord << "+38/0 -38/9 +108/100 +27/40"
            << "+38/0 -38/9";
        QTest::newRow("r typed without alt stays") << AcceleratorChord << "+38/0 -38/9 +27/40"
                                                   << "+38/0 -38/9 +27/40";
        // Tabbed to the focused Stop button, then Space.
        QTest::newRow("tabs then space")
            << FocusedButtonChord << "+38/0 -38/9 +23/50 -23/5 +23/50 -23/5 +65/40 -65/10"
            << "+38/0 -38/9";
        QTest::newRow("shift+tab then space")
            << FocusedButtonChord << "+38/0 -38/9 +50/50 +23/5 -23/5 -50/5 +65/40"
            << "+38/0 -38/9";
        QTest::newRow("a capital typed before keeps its shift")
            << FocusedButtonChord << "+50/0 +38/9 -38/9 -50/9 +23/50 -23/5 +65/40"
            << "+50/0 +38/9 -38/9 -50/9";
        // This Shift was pressed before the typing and is not part of the chord, so its release
        // stays and takes the delays of the Tab press and release: 50 + 5 + 5 = 60.
        QTest::newRow("shift held since earlier input keeps its release")
            << FocusedButtonChord << "+50/0 +38/9 -38/9 +23/50 -23/5 -50/5 +65/40"
            << "+50/0 +38/9 -38/9 -50/60";
        // The typed key breaks the run, so the Tab before it stays and only the Space is removed.
        QTest::newRow("space typed after the tabs is the trigger only")
            << FocusedButtonChord << "+23/0 -23/5 +38/9 -38/9 +65/40"
            << "+23/0 -23/5 +38/9 -38/9";
    }

    // stripStopChord edits the vector in place.
    void strips() {
        QFETCH(StopChord, chord);
        QFETCH(QString, recorded);
        QFETCH(QString, kept);
        std::vector<JournalEvent> list = events(recorded);
        stripStopChord(list, chord);
        QCOMPARE(notationOf(list), kept);
    }

    // Keys and buttons held when the recording began (the Enter that closed the hint box)
    // are released at its start; those releases are not kept, with their time.
    void dropsEarlierReleases_data() {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("kept");
        QTest::newRow("enter released first") << "-36/0 +38/20 -38/9"
                                              << "+38/20 -38/9";
        // The release of code 36 has no press in the list, so it goes and its 20 ms move to the
        // next event: 20 + 5 = 25.
        QTest::newRow("release after typing") << "+38/0 -38/9 -36/20 +27/5"
                                              << "+38/0 -38/9 +27/25";
        QTest::newRow("button held before") << "m5,5/0 b-1/10 +38/5"
                                            << "m5,5/0 +38/15";
        // Keys and buttons are matched apart: key release -1 is dropped although button 1 is down,
        // and its 5 ms join the button release.
        QTest::newRow("key and button of one code") << "b+1/0 -1/5 b-1/5"
                                                    << "b+1/0 b-1/10";
        // One release after two presses of the same key still has a press and is kept.
        QTest::newRow("repeated press released once") << "+38/0 +38/5 -38/5"
                                                      << "+38/0 +38/5 -38/5";
        QTest::newRow("all own") << "+50/0 +38/5 -38/5 -50/5"
                                 << "+50/0 +38/5 -38/5 -50/5";
    }
    void dropsEarlierReleases() {
        QFETCH(QString, recorded);
        QFETCH(QString, kept);
        std::vector<JournalEvent> list = events(recorded);
        dropEarlierReleases(list);
        QCOMPARE(notationOf(list), kept);
    }
};

QTEST_GUILESS_MAIN(StopChordTest)
#include "tst_stop_chord.moc"
