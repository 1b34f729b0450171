#include "journal/JournalFormat.h"
#include "platform/x11/X11Journal.h"
#include "support/X11TestDesk.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <limits>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace quillet;

namespace {

// A window that notes every click, wheel turn and typed key with its screen position.
class ClickWitness : public QWidget {
public:
    QStringList log;

protected:
    void mousePressEvent(QMouseEvent* event) override { note(u"press", event); }
    void mouseReleaseEvent(QMouseEvent* event) override { note(u"release", event); }
    void wheelEvent(QWheelEvent* event) override {
        log.append(QStringLiteral("wheel %1").arg(event->angleDelta().y() > 0 ? u"up" : u"down"));
    }
    void keyPressEvent(QKeyEvent* event) override {
        log.append(QStringLiteral("key %1").arg(event->text()));
    }

private:
    void note(QStringView what, QMouseEvent* event) {
        const QPoint at = event->globalPosition().toPoint();
        log.append(QStringLiteral("%1 %2 at %3,%4")
                       .arg(what)
                       .arg(int(event->button()))
                       .arg(at.x())
                       .arg(at.y()));
    }
};

journal::Journal journalOf(std::vector<journal::JournalEvent> list, bool keyboardOnly = false) {
    journal::Journal journal;
    journal.screenWidth = 1280;
    journal.screenHeight = 1024;
    journal.keyboardOnly = keyboardOnly;
    journal.events = std::move(list);
    return journal;
}

journal::JournalEvent motion(int x, int y, std::uint32_t delay) {
    return {journal::InputKind::Motion, delay, 0, x, y};
}

journal::JournalEvent key(journal::InputKind kind, int code, std::uint32_t delay = 0) {
    return {kind, delay, code, 0, 0};
}

std::vector<platform::x11::InterceptedInput>
only(const std::vector<platform::x11::InterceptedInput>& inputs, int type) {
    std::vector<platform::x11::InterceptedInput> kept;
    for (const auto& input : inputs) {
        if (input.type == type)
            kept.push_back(input);
    }
    return kept;
}

int keyCode(Display* display, KeySym symbol) {
    return XKeysymToKeycode(display, symbol);
}

} // namespace

class X11JournalTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString saved(const QString& name, const journal::Journal& journal) {
        QString error;
        if (!journal::writeJournalFile(path(name), journal, &error))
            qFatal("%s", qPrintable(error));
        return path(name);
    }

    static void moveTo(int x, int y) {
        testing::xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    }

    // Plays file and waits for its end; the finished() arguments come back.
    static QList<bool> playToEnd(platform::x11::X11Journal& player, const QString& file,
                                 bool hiSpeed, int playbacks = 1) {
        QSignalSpy finished(&player, &platform::JournalControl::finished);
        QSignalSpy failed(&player, &platform::JournalControl::failed);
        player.setPlayBackFileName(file);
        player.setHiSpeedPlayBack(hiSpeed);
        for (int i = 0; i < playbacks; ++i)
            player.playBack();
        // QSignalSpy::wait runs a real event loop, which the player's timing needs.
        while (finished.count() < playbacks && finished.wait(30000)) {
        }
        QTest::qWait(50);
        if (!failed.isEmpty())
            qWarning("%s", qPrintable(failed[0][0].toString()));
        QList<bool> ends;
        for (const QList<QVariant>& arguments : finished)
            ends.append(arguments[0].toBool());
        return ends;
    }

    // The pointer motions a playback of file made, as the server saw them.
    std::vector<platform::x11::InterceptedInput> playedMoves(platform::x11::X11Journal& journal,
                                                             const QString& file, bool hiSpeed) {
        moveTo(10, 10);
        testing::InputListener listener;
        if (playToEnd(journal, file, hiSpeed) != QList<bool>{false})
            return {};
        listener.stop();
        return only(listener.inputs, MotionNotify);
    }

private slots:
    void initTestCase() {
        QVERIFY2(qgetenv("DISPLAY").size() > 0, "needs a display: run under scripts/with-display");
    }

    void recordsKeysAndPlaysThemIntoAnXterm() {
        testing::XtermWitness typedInto(QStringLiteral("quillet-record-sink"), path("sink.txt"));
        testing::XtermWitness playedInto(QStringLiteral("quillet-play-witness"),
                                         path("played.txt"));
        QVERIFY(typedInto.ready() && playedInto.ready());
        typedInto.focus();

        platform::x11::X11Journal journal;
        QSignalSpy failed(&journal, &platform::JournalControl::failed);
        journal.setKeyStrokesOnly(true);
        journal.setRecordFileName(path("keys.dat"));
        journal.startRecording();
        testing::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                          QStringLiteral("Quillet 42, Hello")});
        moveTo(700, 600);
        // The stop chord as the user presses it; the hot key would call stopRecording().
        testing::xdotool({QStringLiteral("key"), QStringLiteral("shift+ctrl+F12")});
        journal.stopRecording();
        QCOMPARE(failed.count(), 0);

        const journal::JournalRead read = journal::readJournalFile(path("keys.dat"));
        QVERIFY2(read.journal, qPrintable(read.error));
        QVERIFY(read.journal->keyboardOnly);
        Display* display = XOpenDisplay(nullptr);
        const int f12 = keyCode(display, XK_F12);
        const int control = keyCode(display, XK_Control_L);
        XCloseDisplay(display);
        int typedKeys = 0;
        for (const journal::JournalEvent& event : read.journal->events) {
            QVERIFY(event.kind == journal::InputKind::KeyDown ||
                    event.kind == journal::InputKind::KeyUp);
            QVERIFY(event.code != f12 && event.code != control);
            typedKeys += event.kind == journal::InputKind::KeyDown;
        }
        QVERIFY(typedKeys >= 17);

        playedInto.focus();
        QCOMPARE(playToEnd(journal, path("keys.dat"), true), QList<bool>{false});
        QTRY_COMPARE(playedInto.received(), QByteArray("Quillet 42, Hello"));
    }

    void recordsClicksAndKeysAndPlaysThemIntoAWindow() {
        ClickWitness window;
        window.setWindowTitle(QStringLiteral("quillet-click-witness"));
        window.setGeometry(300, 300, 400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        testing::focus(QByteArray::number(window.winId()));
        moveTo(350, 360);
        QTRY_VERIFY(window.underMouse());

        platform::x11::X11Journal journal;
        journal.setKeyStrokesOnly(false);
        journal.setRecordFileName(path("full.dat"));
        journal.startRecording();
        // The first click comes before any motion: it must land where the pointer was.
        testing::xdotool({QStringLiteral("click"), QStringLiteral("1")});
        testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                          QStringLiteral("520"), QStringLiteral("410"), QStringLiteral("click"),
                          QStringLiteral("3")});
        testing::xdotool({QStringLiteral("click"), QStringLiteral("4"), QStringLiteral("click"),
                          QStringLiteral("5")});
        testing::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                          QStringLiteral("ab")});
        testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                          QStringLiteral("400"), QStringLiteral("380"), QStringLiteral("mousedown"),
                          QStringLiteral("1"), QStringLiteral("mousemove"),
                          QStringLiteral("--sync"), QStringLiteral("450"), QStringLiteral("500"),
                          QStringLiteral("mouseup"), QStringLiteral("1")});
        QTest::qWait(100);
        journal.stopRecording();
        const QStringList recorded = window.log;
        QCOMPARE(recorded.count(), 10); // three clicks, two wheel turns, two keys, a drag

        window.log.clear();
        moveTo(5, 5);
        QCOMPARE(playToEnd(journal, path("full.dat"), false), QList<bool>{false});
        QTRY_COMPARE(window.log, recorded);
    }

    // The tolerance is 5 ms per gap, the server's clock counting whole milliseconds. The
    // machine is shared, and a process that is not scheduled for a while misses its
    // time whatever it does: a normal-speed playback gets five tries to keep every gap.
    void keepsRecordedGapsAndHighSpeedIsMuchFaster() {
        const std::vector<std::uint32_t> gaps{0, 5, 12, 30, 2, 47, 0, 8, 100, 15, 1, 60, 3, 25, 6};
        std::vector<journal::JournalEvent> list;
        std::int64_t recordedSpan = 0;
        for (size_t i = 0; i < gaps.size(); ++i) {
            list.push_back(motion(900 + int(i) * 7, 700 + int(i % 2) * 9, gaps[i]));
            recordedSpan += i > 0 ? gaps[i] : 0;
        }
        const QString file = saved(QStringLiteral("timed.dat"), journalOf(list));
        platform::x11::X11Journal journal;

        std::int64_t bestWorst = std::numeric_limits<std::int64_t>::max();
        for (int attempt = 0; attempt < 5 && bestWorst > 5; ++attempt) {
            const auto moves = playedMoves(journal, file, false);
            QCOMPARE(moves.size(), gaps.size());
            std::int64_t worst = 0;
            QStringList played;
            for (size_t i = 1; i < moves.size(); ++i) {
                QCOMPARE(moves[i].rootX, list[i].x);
                const std::int64_t gap = moves[i].time - moves[i - 1].time;
                played.append(QString::number(gap));
                worst = std::max(worst, std::abs(gap - std::int64_t(gaps[i])));
            }
            qInfo("normal speed: gaps %s, worst error %lld ms", qPrintable(played.join(u' ')),
                  qlonglong(worst));
            bestWorst = std::min(bestWorst, worst);
        }
        QVERIFY2(bestWorst <= 5, qPrintable(QString::number(bestWorst)));

        const auto moves = playedMoves(journal, file, true);
        QCOMPARE(moves.size(), gaps.size());
        const std::int64_t span = moves.back().time - moves.front().time;
        qInfo("high speed: %lld ms for a recorded %lld ms", qlonglong(span),
              qlonglong(recordedSpan));
        QVERIFY2(span * 10 < recordedSpan, qPrintable(QString::number(span)));
    }

    void highSpeedLosesNothingAndPlaybacksTakeTurns() {
        std::vector<journal::JournalEvent> first;
        std::vector<journal::JournalEvent> second;
        for (int i = 0; i < 1500; ++i) {
            first.push_back(motion(800 + i % 200, 600 + (i / 200) % 2, 1));
            second.push_back(motion(1000 + i % 200, 800 + (i / 200) % 2, 1));
        }
        platform::x11::X11Journal journal;
        QSignalSpy finished(&journal, &platform::JournalControl::finished);
        moveTo(10, 10);
        testing::InputListener listener;
        journal.setHiSpeedPlayBack(true);
        journal.setPlayBackFileName(saved(QStringLiteral("first.dat"), journalOf(first)));
        journal.playBack();
        journal.setPlayBackFileName(saved(QStringLiteral("second.dat"), journalOf(second)));
        journal.playBack();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
        listener.stop();
        const auto moves = only(listener.inputs, MotionNotify);
        QCOMPARE(moves.size(), size_t(3000));
        for (size_t i = 0; i < moves.size(); ++i) {
            const auto& expected = i < 1500 ? first[i] : second[i - 1500];
            QCOMPARE(moves[i].rootX, expected.x);
            QCOMPARE(moves[i].rootY, expected.y);
        }
        QCOMPARE(finished[0][0].toBool(), false);
        QCOMPARE(finished[1][0].toBool(), false);
    }

    void usersEscCancelsAndLetsGo() {
        testing::InputListener listener;
        const int shift = keyCode(listener.display(), XK_Shift_L);
        std::vector<journal::JournalEvent> list{key(journal::InputKind::KeyDown, shift),
                                                {journal::InputKind::ButtonDown, 0, 1, 0, 0}};
        for (int i = 0; i < 150; ++i)
            list.push_back(motion(900 + i, 700, 20));
        list.push_back({journal::InputKind::ButtonUp, 0, 1, 0, 0});
        list.push_back(key(journal::InputKind::KeyUp, shift));
        const QString file = saved(QStringLiteral("long.dat"), journalOf(list));

        moveTo(880, 700);
        platform::x11::X11Journal journal;
        QSignalSpy finished(&journal, &platform::JournalControl::finished);
        journal.setPlayBackFileName(file);
        journal.playBack();
        journal.playBack(); // waits its turn, and is cancelled with the running one
        QTRY_VERIFY(only(listener.inputs, MotionNotify).size() >= 5);
        QVERIFY(testing::anythingHeld(listener.display()));
        testing::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_COMPARE(finished.count(), 2);
        QTest::qWait(300);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(finished[1][0].toBool(), true);
        listener.stop();
        QVERIFY(only(listener.inputs, MotionNotify).size() < 100);
        QVERIFY(!testing::anythingHeld(listener.display()));
    }

    void ownEscDoesNotCancel() {
        moveTo(10, 10);
        testing::InputListener listener;
        const int escape = keyCode(listener.display(), XK_Escape);
        std::vector<journal::JournalEvent> list;
        for (int i = 0; i < 3; ++i) {
            list.push_back(motion(900 + i * 10, 650, 10));
            list.push_back(key(journal::InputKind::KeyDown, escape, 10));
            list.push_back(key(journal::InputKind::KeyUp, escape, 10));
        }
        list.push_back(motion(990, 650, 10));
        const QString file = saved(QStringLiteral("escapes.dat"), journalOf(list));
        platform::x11::X11Journal journal;
        for (bool hiSpeed : {false, true})
            QCOMPARE(playToEnd(journal, file, hiSpeed), QList<bool>{false});
        listener.stop();
        QCOMPARE(only(listener.inputs, KeyPress).size(), size_t(6));
        QCOMPARE(only(listener.inputs, MotionNotify).size(), size_t(8));
    }

    // A recording of Esc held down plays it held down: the server repeats the key
    // meanwhile, and those repeats are the playback's own too.
    void ownHeldEscDoesNotCancel() {
        moveTo(10, 10);
        testing::InputListener listener;
        const int escape = keyCode(listener.display(), XK_Escape);
        const QString file =
            saved(QStringLiteral("held-escape.dat"),
                  journalOf({key(journal::InputKind::KeyDown, escape),
                             key(journal::InputKind::KeyUp, escape, 1200), motion(990, 650, 10)}));
        platform::x11::X11Journal journal;
        const QList<bool> ends = playToEnd(journal, file, false);
        listener.stop();
        QCOMPARE(ends, QList<bool>{false});
        QCOMPARE(only(listener.inputs, MotionNotify).size(), size_t(1));
        QVERIFY(only(listener.inputs, KeyPress).size() > 1); // the server did repeat it
    }
};

QTEST_MAIN(X11JournalTest)
#include "tst_x11_journal.moc"
