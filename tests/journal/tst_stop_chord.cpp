#include "JournalNotation.h"
#include "journal/StopChord.h"

#include <QTest>

using namespace quillet::journal;

namespace {

// Key codes as on a common PC keyboard: F12 96, Shift 50/62, Ctrl 37/105, Alt 64, a 38.
const StopChord Chord{{96}, {{50, 62}, {37, 105}}};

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
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("kept");
        QTest::newRow("shift then ctrl") << "+38/0 -38/9 +50/100 +37/40 +96/30"
                                         << "+38/0 -38/9";
        QTest::newRow("ctrl then right shift, releases recorded")
            << "+38/0 -38/9 +37/100 +62/40 +96/30 -96/80 -62/5 -37/5"
            << "+38/0 -38/9";
        QTest::newRow("held shift typed before stays") << "+50/0 +38/10 -38/10 +37/50 +96/30"
                                                       << "+50/0 +38/10 -38/10";
        QTest::newRow("motion between the presses stays, with its time")
            << "b+1/0 b-1/5 +50/100 m10,20/7 +37/40 m11,20/3 +96/30 m12,20/2"
            << "b+1/0 b-1/5 m10,20/107 m11,20/43";
        QTest::newRow("repeated trigger") << "+38/0 -38/9 +50/1 +37/1 +96/1 +96/500 +96/30"
                                          << "+38/0 -38/9";
        QTest::newRow("nothing but the chord") << "+50/0 +37/20 +96/20"
                                               << "";
        QTest::newRow("F12 alone") << "+38/0 -38/9 +96/10 -96/10"
                                   << "+38/0 -38/9 +96/10 -96/10";
        QTest::newRow("F12 with shift only") << "+50/0 +96/10 -96/10 -50/10"
                                             << "+50/0 +96/10 -96/10 -50/10";
        QTest::newRow("chord released before F12") << "+50/0 +37/5 -37/5 -50/5 +96/10"
                                                   << "+50/0 +37/5 -37/5 -50/5 +96/10";
        QTest::newRow("typing after the chord")
            << "+50/0 +37/5 +96/5 -96/5 -37/5 -50/5 +38/5 -38/5"
            << "+50/0 +37/5 +96/5 -96/5 -37/5 -50/5 +38/5 -38/5";
        QTest::newRow("click after the chord") << "+50/0 +37/5 +96/5 b+1/5"
                                               << "+50/0 +37/5 +96/5 b+1/5";
        QTest::newRow("empty") << ""
                               << "";
    }

    void strips() {
        QFETCH(QString, recorded);
        QFETCH(QString, kept);
        std::vector<JournalEvent> list = events(recorded);
        stripStopChord(list, Chord);
        QCOMPARE(notationOf(list), kept);
    }
};

QTEST_GUILESS_MAIN(StopChordTest)
#include "tst_stop_chord.moc"
