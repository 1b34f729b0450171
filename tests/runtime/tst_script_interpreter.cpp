/*
 * Data-driven Qt tests of the script interpreter, run through a ScriptFixture that init() rebuilds
 * before every test function so no state carries from one test to the next. Each test feeds a
 * script directly with runScript, or stores it with addMacro and starts it with runMacro. It then
 * compares the returned error text (empty on success), the keystrokes as typed() renders them, and
 * the finish reports. A manual clock drives time in most tests; one builds its own fixture on real
 * time to show that a playback wait lets the event loop run.
 */
#include "ScriptFixture.h"
#include "runtime/ScriptFile.h"

#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace quillet;
using testing::ScriptFixture;

// Holds the fixture through a unique_ptr so that init(), which Qt Test calls before each slot, can
// replace it with a fresh one.
class ScriptInterpreterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptFixture> f;

private slots:
    void init() { f = std::make_unique<ScriptFixture>(); }

    // Key and modifier tokens, and what happens to text that is not a token.
    void translatesTokens_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("typed");
        QTest::newRow("any letter case")
            << QByteArray("<<enter>><<Enter>><<ENTER>>") << "{ENTER}{ENTER}{ENTER}";
        QTest::newRow("ctrl c") << QByteArray("<<ctrl>>c") << "^c";
        QTest::newRow("F1 and F10") << QByteArray("<<F1>><<F10>>") << "{F1}{F10}";
        // A token must be a whole known name: <<END>> types {END}, but <<ENDREP>> outside a
        // repetition is no token, so its << is dropped and ENDREP>> is typed as text.
        QTest::newRow("END and ENDREP") << QByteArray("<<END>>x<<ENDREP>>") << "{END}xENDREP>>";
        QTest::newRow("every key token")
            << QByteArray("<<TAB>><<ESC>><<BACKSPACE>><<INSERT>><<DELETE>><<HOME>><<END>>"
                          "<<PAGEUP>><<PAGEDOWN>><<PRINTSCREEN>><<UP>><<DOWN>><<LEFT>><<RIGHT>>"
                          "<<F12>>")
            << "{TAB}{ESC}{BKSP}{INSERT}{DEL}{HOME}{END}{PGUP}{PGDN}{PRTSC}{UP}{DOWN}{LEFT}"
               "{RIGHT}{F12}";
        // After a modifier, <<PRINTSCREEN>> is not read as a token: the modifier and the opening
        // << vanish and PRINTSCREEN>> is typed as plain text.
        QTest::newRow("modifier on print screen")
            << QByteArray("<<CTRL>><<PRINTSCREEN>>") << "PRINTSCREEN>>";
        // Only one modifier token is taken: after <<CTRL>>, <<ALT>> is not a token, so ALT>> is
        // typed as text and <<DELETE>> then types {DEL} alone.
        QTest::newRow("no three-key chord")
            << QByteArray("<<CTRL>><<ALT>><<DELETE>>") << "ALT>>{DEL}";
        QTest::newRow("unknown token") << QByteArray("<<HELLO>>") << "HELLO>>";
        // Modifiers are combined with + inside one token and rendered in a fixed order whatever
        // order they are written in: ^ for CTRL, then @ for ALT, then ~ for SHIFT, so SHIFT+ALT
        // gives @~x.
        QTest::newRow("ctrl alt x") << QByteArray("<<CTRL+ALT>>x") << "^@x";
        QTest::newRow("shift alt x") << QByteArray("<<SHIFT+ALT>>x") << "@~x";
        QTest::newRow("ctrl shift s") << QByteArray("<<CTRL+SHIFT>>s") << "^~s";
        // SHIFT with a letter alone types the upper-case letter rather than ~a.
        QTest::newRow("shift a") << QByteArray("<<SHIFT>>a") << "A";
        QTest::newRow("alt f") << QByteArray("<<ALT>>f") << "@f";
        QTest::newRow("ctrl alt F1") << QByteArray("<<CTRL+ALT>><<F1>>") << "^@{F1}";
        QTest::newRow("shift alt enter") << QByteArray("<<SHIFT+ALT>><<ENTER>>") << "@~{ENTER}";
        QTest::newRow("ctrl backspace") << QByteArray("<<CTRL>><<BACKSPACE>>") << "^{BKSP}";
        // A modifier applies to one whole character, even one encoded as four UTF-8 bytes; typed()
        // shows it as {VK255}, and the a after it is typed plain.
        QTest::newRow("modifier takes a whole character") << QByteArray("<<CTRL>>\xF0\x9F\x98\x80"
                                                                        "a")
                                                          << "^{VK255}a";
        // Outside tokens, ^, @ and ~ are ordinary characters, typed as themselves rather than read
        // as modifier prefixes.
        QTest::newRow("prefix characters typed") << QByteArray("a^b@c~d") << "a^b@c~d";
        // An unfinished token at the end is dropped: a trailing << types nothing, and <<F1 without
        // its >> types F1 as text.
        QTest::newRow("trailing token start") << QByteArray("a<<") << "a";
        QTest::newRow("token without its end") << QByteArray("<<F1") << "F1";
        // The whole script is trimmed before it runs, so blanks at both ends and a final line
        // break type nothing.
        QTest::newRow("blanks at both ends") << QByteArray("  Hello  ") << "Hello";
        QTest::newRow("trailing line break") << QByteArray("abc\r\n") << "abc";
        // A line break inside the script is typed as keys, which typed() shows as {ENTER}^{ENTER}
        // for the \n in a\nb.
        QTest::newRow("line breaks inside are typed") << QByteArray("a\nb") << "a{ENTER}^{ENTER}b";
        QTest::newRow("character beyond 16 bits is one key") << QByteArray("\xF0\x9F\x98\x80"
                                                                           "a")
                                                             << "~{VK255}a";
    }
    // Every row must run without error, type the expected keys, and report exactly one NoRecord
    // finish.
    void translatesTokens() {
        QFETCH(QByteArray, script);
        QFETCH(QString, typed);
        QCOMPARE(f->runScript(script), QString());
        QCOMPARE(f->typed(), typed);
        QCOMPARE(f->finish.reports, QStringList{"NoRecord"});
    }

    // Braces in script text are not key names: {ENTER} is pressed one character at a time, and the
    // raw event list shows each of the braces and letters wrapped in its own Shift press and
    // release.
    void literalBracesAreCharacters() {
        QCOMPARE(f->runScript("{ENTER}"), QString());
        QCOMPARE(testing::describeEvents(f->fake.keyboard.events),
                 "+Shift +0xDB -0xDB -Shift +Shift +E -E -Shift +Shift +N -N -Shift +Shift +T -T "
                 "-Shift +Shift +E -E -Shift +Shift +R -R -Shift +Shift +0xDD -0xDD -Shift");
    }

    // A modifier token at the end of a script leaves the modifier pending for the next
    // key, even of a later macro.
    void modifierAtTheEndWaitsForTheNextMacro() {
        QCOMPARE(f->runScript("ab<<CTRL>>"), QString());
        QCOMPARE(f->typed(), "ab");
        QCOMPARE(f->runScript("v"), QString());
        // The CTRL left pending by the first run applies to v, so ^v follows ab.
        QCOMPARE(f->typed(), "ab^v");
    }

    void repeats_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("typed");
        QTest::newRow("three times") << QByteArray("<<REP3>>ab<<ENDREP>>") << "ababab";
        QTest::newRow("body trimmed each time") << QByteArray("<<REP2>> a <<ENDREP>>") << "aa";
        // A count of zero or below skips the body, in lower-case <<rep too, and typing resumes
        // after <<ENDREP>>.
        QTest::newRow("zero times") << QByteArray("<<REP0>>x<<ENDREP>>y") << "y";
        QTest::newRow("negative count") << QByteArray("<<rep-2>>x<<ENDREP>>y") << "y";
        // Repetitions do not nest: the first <<ENDREP>> closes the outer block, whose body
        // a<<REP3>>b types a then bbb on each of two passes. After it, c is typed and the stray
        // ENDREP>> as text.
        QTest::newRow("no nesting")
            << QByteArray("<<REP2>>a<<REP3>>b<<ENDREP>>c<<ENDREP>>") << "abbbabbbcENDREP>>";
        // With no <<ENDREP>>, the rest of the script is the body: x, then ab twice.
        QTest::newRow("without end repeats the rest") << QByteArray("x<<REP2>>ab") << "xabab";
        // Lower-case endrep is not the end marker, so the body runs to the script's end and the
        // unknown endrep>> is typed as text on each pass.
        QTest::newRow("end marker is case-sensitive")
            << QByteArray("<<REP2>>a<<endrep>>") << "aendrep>>aendrep>>";
        QTest::newRow("tokens inside")
            << QByteArray("<<REP2>><<TAB>>x<<ENDREP>>") << "{TAB}x{TAB}x";
    }
    void repeats() {
        QFETCH(QByteArray, script);
        QFETCH(QString, typed);
        QCOMPARE(f->runScript(script), QString());
        QCOMPARE(f->typed(), typed);
    }

    // Errors end the macro where they happen; keys typed so far stay typed, and the finish
    // is not reported.
    void errorsEndTheMacro_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // Repeat counts must parse as whole numbers; the text after REP is quoted into the error,
        // giving "" for an empty count.
        QTest::newRow("count not a number") << QByteArray("<<REPx>>a<<ENDREP>>") << ""
                                            << "\"x\" is not a valid whole number.";
        QTest::newRow("no count") << QByteArray("<<REP>>a<<ENDREP>>") << ""
                                  << "\"\" is not a valid whole number.";
        // 2147483648 is one more than the largest 32-bit int, so it fails to parse, while the ab
        // typed before it stays typed.
        QTest::newRow("count too large") << QByteArray("ab<<REP2147483648>>a<<ENDREP>>") << "ab"
                                         << "\"2147483648\" is not a valid whole number.";
        // After a modifier, a { that is never closed fails with the "No Closing brackets" message.
        QTest::newRow("brace after modifier") << QByteArray("ab<<CTRL>>{c") << "ab"
                                              << "No Closing brackets";
        // The } after <<ALT>> fails in the first pass and ends the whole repetition: the a of that
        // pass stays typed, while x and the later passes never run.
        QTest::newRow("error inside a repetition")
            << QByteArray("<<REP3>>a<<ALT>>}x<<ENDREP>>") << "a"
            << "Invalid token";
    }
    // Every row must return its error, keep the keys typed before it, and report no finish.
    void errorsEndTheMacro() {
        QFETCH(QByteArray, script);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QCOMPARE(f->runScript(script), error);
        QCOMPARE(f->typed(), typed);
        QVERIFY(f->finish.reports.isEmpty());
    }

    void unreadableFileEndsTheMacro_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A missing file reports the system's error text; the FIFO and /dev/zero rows report a
        // fixed reason instead.
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory";
        // Neither may block the program or read without end.
        QTest::newRow("named pipe") << "fifo"
                                    << "it is not a regular file";
        QTest::newRow("link to an endless device") << "zero"
                                                   << "it is not a regular file";
    }
    void unreadableFileEndsTheMacro() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // The QVERIFY on remove needs addMacro to have written m1.key in the fixture folder; the
        // file is then left missing or replaced by a FIFO or a link.
        const int macro = f->addMacro("gone", 4, "x");
        const QString file = f->dir.filePath("m1.key");
        QVERIFY(QFile::remove(file));
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (kind == u"zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        // The error names the full path and the reason, and nothing may be typed or reported as
        // finished.
        QCOMPARE(f->runMacro(macro),
                 QStringLiteral("Cannot read the script file %1: %2").arg(file, reason));
        QVERIFY(f->fake.keyboard.events.isEmpty());
        QVERIFY(f->finish.reports.isEmpty());
        // Removes the FIFO or link so later rows start without it; for the missing row there is
        // nothing to remove.
        QFile::remove(file);
    }

    // Repetitions that would run for years, typing nothing: events are still handled at
    // every step (each pass here is one step; the thousand-and-first ends the run, as an
    // event that ends the program would).
    void runawayLoopsHandleEvents_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("empty body") << QByteArray("<<REP2000000000>><<ENDREP>>");
        QTest::newRow("blank body") << QByteArray("<<REP2000000000>> \r\n<<ENDREP>>");
        // The outer body is only an inner <<REP with no end and an empty remainder, so the passes
        // would never end without the pass limit.
        QTest::newRow("nested without end")
            << QByteArray("<<REP2000000000>><<REP2000000000>><<ENDREP>>");
        // No macro is named nothing and no window is opened here, so each pass types nothing.
        QTest::newRow("body that types nothing")
            << QByteArray("<<REP2000000000>><<RUN:nothing>><<FOCUS:none>><<ENDREP>>");
    }
    void runawayLoopsHandleEvents() {
        QFETCH(QByteArray, script);
        const int macro = f->addMacro(QStringLiteral("main"), 4, script);
        // limitPasses makes the clock throw OutOfPasses once 1000 passes are used, so the test
        // ends rather than hangs, and only if the loops yield to event handling.
        f->manualClock.limitPasses(1000);
        QVERIFY_THROWS_EXCEPTION(runtime::ManualEventClock::OutOfPasses,
                                 f->dispatcher.processHotKey(macro));
        // The run must end before any key is typed.
        QCOMPARE(f->typed(), QString());
    }

    void readsScriptFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Valid UTF-8 decodes as UTF-8, and the windows-1252 bytes of the same text decode to the
        // same string.
        QTest::newRow("utf-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e \xE2\x82\xAC")
                               << u"Grüße €\r\n"_qs;
        // A UTF-8 byte order mark is dropped from the text.
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFok") << "ok\r\n";
        QTest::newRow("windows-1252") << QByteArray("Gr\xFC\xDF"
                                                    "e \x80")
                                      << u"Grüße €\r\n"_qs;
        // Line ends become \r\n and a final \r\n is added when missing: a\rb reads as a\r\nb\r\n.
        // An empty file stays empty, with no line end added.
        QTest::newRow("line feeds") << QByteArray("a\nb\n") << "a\r\nb\r\n";
        QTest::newRow("carriage returns") << QByteArray("a\rb") << "a\r\nb\r\n";
        QTest::newRow("crlf kept") << QByteArray("a\r\n\r\nb") << "a\r\n\r\nb\r\n";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void readsScriptFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // readScriptFile is called directly on the file that writeFile creates, bypassing the
        // interpreter.
        QCOMPARE(runtime::readScriptFile(f->writeFile("s.key", bytes)), text);
    }

    void promptsForAValue() {
        // The last foreground request after the prompt must go back to editor, even though the
        // prompt set the foreground to 0 while shown.
        const auto editor = f->fake.windows.openWindow("Editor");
        f->prompt.answers = {"Ann"};
        // The prompt window takes the foreground while it is shown.
        f->prompt.whileShown = [&] { f->fake.windows.setForegroundWindow(0); };
        // <<INPUT:...>> shows the text after the colon as the prompt and stores the answer, which
        // <<WRITEVALUE>> then types.
        QCOMPARE(f->runScript("<<INPUT:Your name?>>Dear <<WRITEVALUE>>,"), QString());
        QCOMPARE(f->prompt.prompts, QStringList{"Your name?"});
        QCOMPARE(f->typed(), "Dear Ann,");
        QCOMPARE(f->fake.windows.foregroundRequests.last(), editor);
        // inputValue still holds the answer after the script has ended.
        QCOMPARE(f->interpreter.inputValue(), "Ann");
    }

    // The key that closed the prompt is still down: the script goes on once it is up
    // (the display would drop the script's own press of that key meanwhile).
    void goesOnOnceTheKeyThatClosedThePromptIsUp() {
        // Stays -1 unless the timer fires, so a release that never happened fails the final check.
        qsizetype eventsWhenReleased = -1;
        f->prompt.answers = {"v"};
        f->prompt.whileShown = [&] {
            // Return is marked as held by the user, and a 40 ms timer releases it while the script
            // waits for it to go up.
            f->fake.keyboard.setHeldByUser(platform::vk::Return, true);
            QTimer::singleShot(40, this, [&] {
                eventsWhenReleased = f->fake.keyboard.events.size();
                f->fake.keyboard.setHeldByUser(platform::vk::Return, false);
            });
        };
        QCOMPARE(f->runScript("a<<INPUT:?>><<ENTER>>b"), QString());
        QCOMPARE(f->typed(), "a{ENTER}b");
        QCOMPARE(eventsWhenReleased, qsizetype(2)); // a down and up, nothing after
    }

    void typesTheValue_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // With no prompt before it, <<WRITEVALUE>> types nothing, and the queued answer x goes
        // unused.
        QTest::newRow("no prompt before") << QByteArray("<<WRITEVALUE>>") << "x"
                                          << ""
                                          << "";
        QTest::newRow("empty prompt") << QByteArray("<<INPUT:>><<WRITEVALUE>>") << "v"
                                      << "v"
                                      << "";
        // The value's ^, @ and ~ are typed as plain characters, while in the next row {ENTER} in
        // the value is pressed as a key.
        QTest::newRow("prefixes as characters")
            << QByteArray("<<INPUT:?>><<WRITEVALUE>>") << "a^b@~"
            << "a^b@~"
            << "";
        QTest::newRow("brace names pressed") << QByteArray("<<INPUT:?>><<WRITEVALUE>>") << "{ENTER}"
                                             << "{ENTER}"
                                             << "";
        // The unknown {FOO} in the value fails after x is typed; the b after the token is never
        // reached.
        QTest::newRow("bad brace name") << QByteArray("<<INPUT:?>>a<<WRITEVALUE>>b") << "x{FOO}"
                                        << "ax"
                                        << "Invalid token";
        // Values are cut to 255 characters, so 300 a's type 255.
        QTest::newRow("cut to 255 characters") << QByteArray("<<INPUT:?>><<WRITEVALUE>>")
                                               << QString(300, u'a') << QString(255, u'a') << "";
        // The prompt text ends at the first >>, so a>b is the prompt and c is typed before the
        // value.
        QTest::newRow("prompt ends at the first >>")
            << QByteArray("<<INPUT:a>b>>c<<WRITEVALUE>>") << "v"
            << "cv"
            << "";
    }
    void typesTheValue() {
        QFETCH(QByteArray, script);
        QFETCH(QString, value);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        f->prompt.answers = {value};
        QCOMPARE(f->runScript(script), error);
        QCOMPARE(f->typed(), typed);
        // sendKey.tokensOnly() must be false after every row, error or not, and the next script's
        // <<CTRL>>c must still type ^c after what was typed before.
        QVERIFY(!f->sendKey.tokensOnly()); // also after an error
        QCOMPARE(f->runScript("<<CTRL>>c"), QString());
        QCOMPARE(f->typed(), typed + "^c");
    }

    // Every advanced macro starts with an empty value, a nested one too.
    void valueIsEmptiedByEveryMacro() {
        // The value is emptied when inner starts, so the second <<WRITEVALUE>> types nothing: v,
        // then i, then nothing.
        f->addMacro("inner", 4, "i");
        f->prompt.answers = {"v"};
        QCOMPARE(f->runScript("<<INPUT:?>><<WRITEVALUE>><<RUN:inner>><<WRITEVALUE>>"), QString());
        QCOMPARE(f->typed(), "vi");
    }

    void runsNamedMacros() {
        // RUN matches names without letter case and runs every match, so Backup runs backup (1)
        // and BACKUP (2). A name with no match, or with a leading blank, since the name is not
        // trimmed, runs nothing, leaving just the dashes. The three finishes are the two matched
        // macros and the outer script.
        f->addMacro("backup", 4, "1");
        f->addMacro("other", 4, "x");
        f->addMacro("BACKUP", 4, "2");
        QCOMPARE(f->runScript("<<RUN:Backup>>-<<RUN:nothing>>-<<RUN: backup>>"), QString());
        QCOMPARE(f->typed(), "12--");
        QCOMPARE(f->finish.reports, QStringList({"NoRecord", "NoRecord", "NoRecord"}));
    }

    // The script goes on typing while a journal macro it ran plays; the finish is reported
    // once the playback has ended.
    void waitsForAPlaybackItStarted() {
        // Sync is added with kind 3 and no script; running it makes exactly one journal call,
        // checked below.
        f->addMacro("Sync", 3);
        QString typedAtEnd;
        QStringList reportsAtEnd;
        // At 5000 ms the callback records what was typed and reported so far, then ends the
        // playback; by then abc must be typed and nothing reported.
        f->manualClock.at(5000, [&] {
            typedAtEnd = f->typed();
            reportsAtEnd = f->finish.reports;
            f->fake.journal.finish();
        });
        QCOMPARE(f->runScript("<<RUN:Sync>>abc"), QString());
        QCOMPARE(f->fake.journal.calls.size(), 1);
        QCOMPARE(typedAtEnd, "abc");
        QVERIFY(reportsAtEnd.isEmpty());
        QCOMPARE(f->finish.reports, QStringList{"NoRecord"});
        // The clock stops at 5000, so the wait ended as soon as the playback finished.
        QCOMPARE(f->manualClock.now(), 5000);
    }

    void waitsForAPlaybackWithoutSpinning() {
        // On real time the journal finishes only when the event loop runs the 50 ms timer, so the
        // wait must process events to end at all.
        ScriptFixture real(ScriptFixture::Time::Real);
        real.addMacro("Sync", 3);
        QTimer::singleShot(50, &real.fake.journal, [&] { real.fake.journal.finish(); });
        QCOMPARE(real.runScript("<<RUN:Sync>>a"), QString());
        QCOMPARE(real.finish.reports, QStringList{"NoRecord"});
    }

    // Runaway nesting through <<RUN: stops with an error that ends every macro of the
    // chain; a chain up to the limit runs.
    void limitsRunNesting_data() {
        QTest::addColumn<QList<QByteArray>>("macros"); // named m1, m2, ...; m1 starts
        QTest::addColumn<int>("typedCount");
        QTest::addColumn<bool>("stopped");
        // Each level types one x: the first run and 32 nested ones type 33 x's, the next RUN
        // fails, and the y's are never reached.
        QTest::newRow("runs itself") << QList<QByteArray>{"x<<RUN:m1>>y"} << 33 << true;
        // Two macros alternate, with M1 matching m1 regardless of case, and stop at the same
        // depth.
        QTest::newRow("cycle of two")
            << QList<QByteArray>{"x<<RUN:m2>>y", "x<<RUN:M1>>y"} << 33 << true;
        QList<QByteArray> chain;
        // Macro i types x and runs macro i+1; m34 is never added, so m33's RUN finds nothing and
        // all 33 macros end normally.
        for (int i = 1; i <= 33; ++i)
            chain.append("x<<RUN:m" + QByteArray::number(i + 1) + ">>");
        QTest::newRow("chain at the limit") << chain << 33 << false;
        // Adding m34 makes the chain one deeper; its x is never typed, because the RUN that would
        // start it is the one refused.
        chain.append("x<<RUN:m35>>");
        QTest::newRow("chain one deeper") << chain << 33 << true;
    }
    void limitsRunNesting() {
        QFETCH(QList<QByteArray>, macros);
        QFETCH(int, typedCount);
        QFETCH(bool, stopped);
        for (int i = 0; i < macros.size(); ++i)
            f->addMacro(QStringLiteral("m%1").arg(i + 1), 4, macros[i]);
        const QString error = f->runMacro(1);
        QCOMPARE(f->typed(), QString(typedCount, u'x'));
        if (stopped) {
            QVERIFY2(error.contains("more than 32 levels deep"), qPrintable(error));
            QVERIFY(f->finish.reports.isEmpty());
        } else {
            QCOMPARE(error, QString());
            // Each of the 33 macros in the chain reports its own finish.
            QCOMPARE(f->finish.reports.size(), typedCount);
        }
        // The nesting count is back to zero: a second run ends the same way.
        f->fake.keyboard.events.clear();
        QCOMPARE(f->runMacro(1), error);
        QCOMPARE(f->typed(), QString(typedCount, u'x'));
    }

    void nestedErrorEndsTheOuterMacro() {
        // <<SECSy>> fails inside the nested macro, and the error becomes the outer script's
        // result: ax stays typed and b is dropped.
        f->addMacro("bad", 4, "x<<SECSy>>");
        QCOMPARE(f->runScript("a<<RUN:bad>>b"), "\"y\" is not a valid whole number.");
        QCOMPARE(f->typed(), "ax");
        QVERIFY(f->finish.reports.isEmpty());
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(ScriptInterpreterTest)
#include "tst_script_interpreter.moc"
