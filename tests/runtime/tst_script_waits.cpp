/*
 * Tests of the script interpreter's waiting tokens: delays in seconds or minutes, waits for a
 * window title with a time limit, window focusing and program launching. Each test function gets a
 * fresh ScriptFixture from init(). Most drive a manual clock whose at() callbacks fire at set
 * times, letting a test see what was typed, check the trigger timer, start a macro or open a
 * window mid-wait. Two build a real-time fixture and use QTimer::singleShot to show that waits run
 * the event loop. Results are read back from the fake keyboard, window list and shell.
 */
#include "ScriptFixture.h"

#include <QTest>

using namespace quillet;
using testing::ScriptFixture;

// Holds the fixture through a unique_ptr so that init(), called before each slot, can replace it
// with a fresh one.
class ScriptWaitsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptFixture> f;

private slots:
    void init() { f = std::make_unique<ScriptFixture>(); }

    void delays_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("typedDuring");
        QTest::addColumn<QString>("typed");
        // SECS counts seconds and MINS minutes, in any letter case, so the length is n × 1000 or n
        // × 60000 ms on the manual clock.
        QTest::newRow("seconds") << QByteArray("a<<SECS5>>b") << qint64(5000) << "a"
                                 << "ab";
        QTest::newRow("minutes") << QByteArray("a<<mins1>>b") << qint64(60000) << "a"
                                 << "ab";
        // Zero and negative lengths do not wait; typedDuring goes unchecked, as no callback is set
        // for them.
        QTest::newRow("zero") << QByteArray("a<<SECS0>>b") << qint64(0) << ""
                              << "ab";
        QTest::newRow("negative") << QByteArray("a<<SECS-3>>b") << qint64(0) << ""
                                  << "ab";
        // The token may end at a single >: the number stops there and the next character, x, is
        // swallowed, so only b is typed after a 2000 ms wait.
        QTest::newRow("swallows one character after >")
            << QByteArray("<<SECS2>xb") << qint64(2000) << ""
            << "b";
        // With no >>, the number runs to the end of the script and the wait still happens.
        QTest::newRow("without its end") << QByteArray("ab<<SECS2") << qint64(2000) << "ab"
                                         << "ab";
    }
    // A delay pauses the script for its length with the trigger poll off, and switches
    // the poll on again at its end.
    void delays() {
        QFETCH(QByteArray, script);
        QFETCH(qint64, length);
        QFETCH(QString, typedDuring);
        QFETCH(QString, typed);
        // passes counts the manual clock's event-handling passes; it must grow even for a
        // zero-length delay.
        const int passesBefore = f->manualClock.passes;
        QString seenDuring;
        bool triggersDuring = true;
        // The callback fires 1 ms before the delay ends, to catch the state while the script is
        // still waiting.
        if (length > 0)
            f->manualClock.at(length - 1, [&] {
                seenDuring = f->typed();
                triggersDuring = f->triggerTimer.isActive();
            });
        QCOMPARE(f->runScript(script), QString());
        // The clock must stop exactly at the delay's end, e.g. 5000 for <<SECS5>>.
        QCOMPARE(f->manualClock.now(), length);
        QCOMPARE(f->typed(), typed);
        QVERIFY(f->manualClock.passes > passesBefore); // events handled at least once
        QVERIFY(f->triggerTimer.isActive());
        if (length > 0) {
            QCOMPARE(seenDuring, typedDuring);
            QVERIFY(!triggersDuring);
        }
    }

    void delayWithoutANumberFails_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("error");
        // The number must be bare digits: a blank before 1 or an x after 5 fails, quoted as
        // written, while -3 above parses.
        QTest::newRow("empty") << QByteArray("<<SECS>>") << "\"\" is not a valid whole number.";
        QTest::newRow("blank") << QByteArray("<<MINS 1>>") << "\" 1\" is not a valid whole number.";
        QTest::newRow("text") << QByteArray("<<SECS5x>>") << "\"5x\" is not a valid whole number.";
    }
    void delayWithoutANumberFails() {
        QFETCH(QByteArray, script);
        QFETCH(QString, error);
        QCOMPARE(f->runScript(script), error);
        QVERIFY(f->finish.reports.isEmpty());
        // The trigger timer must be active again even after a failed delay.
        QVERIFY(f->triggerTimer.isActive());
    }

    // A macro started by an event during a delay runs to its end inside it; nested delays
    // each last their own length, and the poll stays off until the outer delay ends.
    void nestedDelaysEndOnTheirOwnLengths_data() {
        QTest::addColumn<qint64>("innerStart");
        QTest::addColumn<int>("innerSeconds");
        QTest::addColumn<qint64>("innerEnd");
        QTest::addColumn<qint64>("outerEnd");
        // Inner starts at 1000 and waits 2 s, ending at 3000 inside the outer 5 s; the outer delay
        // still ends at 5000.
        QTest::newRow("inside the outer delay")
            << qint64(1000) << 2 << qint64(3000) << qint64(5000);
        // Inner starts at 4000 and waits 3 s to 7000, past the outer end at 5000, so the outer
        // script resumes at 7000 without waiting more.
        QTest::newRow("beyond the outer delay")
            << qint64(4000) << 3 << qint64(7000) << qint64(7000);
    }
    void nestedDelaysEndOnTheirOwnLengths() {
        QFETCH(qint64, innerStart);
        QFETCH(int, innerSeconds);
        QFETCH(qint64, innerEnd);
        QFETCH(qint64, outerEnd);
        const int inner =
            f->addMacro("inner", 4, "x<<SECS" + QByteArray::number(innerSeconds) + ">>y");
        qint64 innerEndedAt = -1;
        bool triggersAfterInner = true;
        // runMacro runs inner to its end inside the callback, so innerEndedAt records the clock
        // after inner's own delay.
        f->manualClock.at(innerStart, [&] {
            QCOMPARE(f->runMacro(inner), QString());
            innerEndedAt = f->manualClock.now();
            triggersAfterInner = f->triggerTimer.isActive();
        });
        QCOMPARE(f->runScript("a<<SECS5>>b"), QString());
        QCOMPARE(f->typed(), "axyb");
        QCOMPARE(innerEndedAt, innerEnd);
        QCOMPARE(f->manualClock.now(), outerEnd);
        // When inner's delay ends the poll must stay off, because the outer delay is still
        // pending.
        QVERIFY(!triggersAfterInner);
        QVERIFY(f->triggerTimer.isActive());
        QCOMPARE(f->finish.reports, QStringList({"NoRecord", "NoRecord"}));
    }

    // The same with the program's clock: the event loop runs a timer's macro during a
    // real delay, and that macro's own delay ends before the outer script goes on.
    void realDelaysHandleEvents() {
        ScriptFixture real(ScriptFixture::Time::Real);
        const int inner = real.addMacro("inner", 4, "x<<SECS1>>y");
        bool triggersDuring = true;
        // At 100 ms, inside the outer 1 s delay, the timer checks the poll and runs inner, whose
        // own 1 s delay must end before b is typed.
        QTimer::singleShot(100, &real.triggerTimer, [&] {
            triggersDuring = real.triggerTimer.isActive();
            QCOMPARE(real.runMacro(inner), QString());
        });
        QCOMPARE(real.runScript("a<<SECS1>>b"), QString());
        QCOMPARE(real.typed(), "axyb");
        QVERIFY(!triggersDuring);
        QVERIFY(real.triggerTimer.isActive());
    }

    void waitsForWindows_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<qint64>("opensAt"); // -1: open from the start
        QTest::addColumn<int>("searches");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("typed");
        // Titles match after trimming and without letter case, searched once a second: searches at
        // 0, 1000, 2000, 3000 and 4000, the fifth finding the window opened at 3500.
        QTest::newRow("appears later")
            << QByteArray("<<LOOKFOR:Untitled - Notepad~~SECS:10>>x") << " untitled - NOTEPAD\t"
            << true << qint64(3500) << 5 << qint64(4000) << "x";
        // A window present from the start, visible or hidden, is found by the first search with no
        // time spent.
        QTest::newRow("there already") << QByteArray("<<LOOKFOR:Calc~~SECS:10>>x") << "Calc" << true
                                       << qint64(-1) << 1 << qint64(0) << "x";
        QTest::newRow("hidden window counts") << QByteArray("<<LOOKFOR:Calc~~SECS:10>>x") << "Calc"
                                              << false << qint64(-1) << 1 << qint64(0) << "x";
        // A title that only contains the wanted text does not match: ten searches a second apart
        // use up the 10 s.
        QTest::newRow("whole title only")
            << QByteArray("<<LOOKFOR:Notepad~~SECS:10>>x") << "Untitled - Notepad" << true
            << qint64(-1) << 10 << qint64(10000) << "x";
        // MINS:2 allows 120 s, so 120 searches run before the wait gives up.
        QTest::newRow("minutes") << QByteArray("<<LOOKFOR:Calculator~~MINS:2>>") << "Other" << true
                                 << qint64(-1) << 120 << qint64(120000) << "";
        QTest::newRow("lower-case unit") << QByteArray("<<LOOKFOR:Calc~~secs:3>>") << "Other"
                                         << true << qint64(-1) << 3 << qint64(3000) << "";
        // A zero time makes no search, and the script goes on.
        QTest::newRow("no time") << QByteArray("<<LOOKFOR:Calculator~~SECS:0>>x") << "Other" << true
                                 << qint64(-1) << 0 << qint64(0) << "x";
        // An unknown unit makes no search, and the text after the separator, abc>>, is typed.
        QTest::newRow("no unit") << QByteArray("<<LOOKFOR:Calc~~abc>>") << "Other" << true
                                 << qint64(-1) << 0 << qint64(0) << "abc>>";
        // Without a separator there is no title: no wait, and the rest of the script is
        // typed, not dropped.
        QTest::newRow("no separator") << QByteArray("<<LOOKFOR:Calc>>x") << "Other" << true
                                      << qint64(-1) << 0 << qint64(0) << "Calc>>x";
        // A blank is no separator, so everything after LOOKFOR: is typed as text.
        QTest::newRow("blank for a separator")
            << QByteArray("<<LOOKFOR:Target SECS:5>>x") << "Target" << true << qint64(-1) << 0
            << qint64(0) << "Target SECS:5>>x";
        // The separator is looked for past the token's >>, so the title becomes Calc>>x, which
        // never matches; y is typed after the 2 s wait.
        QTest::newRow("separator further on")
            << QByteArray("<<LOOKFOR:Calc>>x~~SECS:2>>y") << "Other" << true << qint64(-1) << 2
            << qint64(2000) << "y";
        const QString longTitle(260, u'T');
        // A title of 260 characters never matches whole, while the next row's first 249 characters
        // of it match in one search.
        QTest::newRow("long title never matches whole")
            << ("<<LOOKFOR:" + longTitle.toUtf8() + "~~SECS:2>>") << longTitle << true << qint64(-1)
            << 2 << qint64(2000) << "";
        QTest::newRow("long title matches by its first 249")
            << ("<<LOOKFOR:" + longTitle.left(249).toUtf8() + "~~SECS:2>>") << longTitle << true
            << qint64(-1) << 1 << qint64(0) << "";
    }
    void waitsForWindows() {
        QFETCH(QByteArray, script);
        QFETCH(QString, windowTitle);
        QFETCH(bool, visible);
        QFETCH(qint64, opensAt);
        QFETCH(int, searches);
        QFETCH(qint64, end);
        QFETCH(QString, typed);
        if (opensAt < 0)
            f->fake.windows.openWindow(windowTitle, visible);
        else
            f->manualClock.at(opensAt, [&] { f->fake.windows.openWindow(windowTitle, visible); });
        QCOMPARE(f->runScript(script), QString());
        // enumerations counts how many times the window list was searched.
        QCOMPARE(f->fake.windows.enumerations, searches);
        QCOMPARE(f->manualClock.now(), end);
        QCOMPARE(f->typed(), typed);
    }

    // The separator comes from the catalogue each time; one of any length is removed
    // whole, and an empty one means the default.
    void separatorFromTheCatalogue_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("two characters")
            << QByteArray("##") << QByteArray("<<LOOKFOR:Calc##SECS:5>>x");
        QTest::newRow("one character") << QByteArray("|") << QByteArray("<<LOOKFOR:Calc|SECS:5>>x");
        QTest::newRow("three characters")
            << QByteArray("<->") << QByteArray("<<LOOKFOR:Calc<->SECS:5>>x");
        // An empty setting falls back to ~~.
        QTest::newRow("empty") << QByteArray("") << QByteArray("<<LOOKFOR:Calc~~SECS:5>>x");
    }
    void separatorFromTheCatalogue() {
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, script);
        // WaitForSeparator is set before the run, and the wait reads it then.
        f->setMainValue("WaitForSeparator", setting);
        f->manualClock.at(2500, [&] { f->fake.windows.openWindow("Calc"); });
        QCOMPARE(f->runScript(script), QString());
        // The window opens at 2500, so the searches at 0, 1000, 2000 and 3000 make four.
        QCOMPARE(f->fake.windows.enumerations, 4);
        QCOMPARE(f->typed(), "x");
    }

    void windowWaitWithoutANumberFails() {
        QCOMPARE(f->runScript("a<<LOOKFOR:Calc~~SECS:ten>>b"),
                 "\"ten\" is not a valid whole number.");
        // Only a is typed; the failed number ends the script before b.
        QCOMPARE(f->typed(), "a");
    }

    // Between searches the program handles events: here a window trigger's macro runs,
    // searching for itself, and the wait goes on with its own title.
    void windowWaitHandlesEventsBetweenSearches() {
        ScriptFixture real(ScriptFixture::Time::Real);
        const int other = real.addMacro("other", 4, "<<LOOKFOR:Nothing~~SECS:1>>o");
        // At 200 ms, inside the outer wait, other runs and spends its full 1 s failing to find
        // Nothing; then Calc is opened, and the outer wait's next search finds it.
        QTimer::singleShot(200, &real.triggerTimer, [&] {
            QCOMPARE(real.runMacro(other), QString());
            real.fake.windows.openWindow("Calc");
        });
        QCOMPARE(real.runScript("a<<LOOKFOR:Calc~~SECS:5>>b"), QString());
        QCOMPARE(real.typed(), "aob");
        QCOMPARE(real.fake.windows.enumerations, 3); // the wait twice, the trigger's macro once
    }

    void focusesWindows_data() {
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("typed");
        QTest::newRow("exact title")
            << "Calculator" << QByteArray("<<FOCUS:Calculator>>x") << true << "x";
        QTest::newRow("no such window")
            << "Calculator" << QByteArray("<<FOCUS:Notepad>>x") << false << "x";
        QTest::newRow("not trimmed")
            << "Calculator" << QByteArray("<<FOCUS: Calculator>>") << false << "";
        QTest::newRow("case matters")
            << "Calculator" << QByteArray("<<FOCUS:calculator>>") << false << "";
        // The title ends at the first >, so a is focused and only c is typed after the token.
        QTest::newRow("title ends at >") << "a" << QByteArray("<<FOCUS:a>b>>c") << true << "c";
        // With no end, the rest of the script is the title.
        QTest::newRow("without its end") << "Calc" << QByteArray("<<FOCUS:Calc") << true << "";
    }
    void focusesWindows() {
        QFETCH(QString, windowTitle);
        QFETCH(QByteArray, script);
        QFETCH(bool, focused);
        QFETCH(QString, typed);
        const auto window = f->fake.windows.openWindow(windowTitle);
        const auto other = f->fake.windows.openWindow("Other");
        QCOMPARE(f->runScript(script), QString());
        QCOMPARE(f->fake.windows.foregroundWindow(), focused ? window : other);
        QCOMPARE(f->typed(), typed);
    }

    void executes_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("typed");
        // EXECUTE splits on ~~ into file, parameters and folder; empty or missing fields are
        // passed as empty strings.
        QTest::newRow("empty fields") << QByteArray("<<EXECUTE:notepad.exe~~~~>>x") << "notepad.exe"
                                      << ""
                                      << ""
                                      << "x";
        QTest::newRow("all fields")
            << QByteArray("<<EXECUTE:gedit~~/tmp/a b.txt~~/tmp>>") << "gedit"
            << "/tmp/a b.txt"
            << "/tmp"
            << "";
        QTest::newRow("no separators") << QByteArray("<<EXECUTE:xterm>>x") << "xterm"
                                       << ""
                                       << ""
                                       << "x";
        QTest::newRow("one separator") << QByteArray("<<EXECUTE:gedit~~a.txt>>x") << "gedit"
                                       << "a.txt"
                                       << ""
                                       << "x";
        // With no separator inside the token, the split runs on into later text: the file becomes
        // xterm>>y<<EXECUTE:a, and the one call takes b and c.
        QTest::newRow("separators later in the script")
            << QByteArray("<<EXECUTE:xterm>>y<<EXECUTE:a~~b~~c>>z") << "xterm>>y<<EXECUTE:a"
            << "b"
            << "c"
            << "z";
        QTest::newRow("without its end") << QByteArray("<<EXECUTE:xterm") << "xterm"
                                         << ""
                                         << ""
                                         << "";
    }
    void executes() {
        QFETCH(QByteArray, script);
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(QString, folder);
        QFETCH(QString, typed);
        QCOMPARE(f->runScript(script), QString());
        // Each row expects exactly one shell call.
        const QList<platform::FakeShell::Call> expected{{file, parameters, folder}};
        QCOMPARE(f->fake.shell.calls, expected);
        QCOMPARE(f->typed(), typed);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(ScriptWaitsTest)
#include "tst_script_waits.moc"
