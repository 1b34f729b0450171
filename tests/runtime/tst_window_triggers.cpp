/*
 * Tests the window trigger poll. On each tick it reads macro records from the catalogue and looks
 * for a visible top-level window whose title matches a record's Trigger. It records that window's
 * handle in the record's FoundHandle list and runs the macro through a callback, once per window.
 * The fixture supplies a temporary catalogue file plus fake windows and dialogs. Each test gets a
 * new poll in init, and tick() calls the timer handler directly so ticks happen exactly where a
 * test wants them. The title index is also checked against the plain window search, which it must
 * answer the same as.
 */
#include "platform/RuntimeError.h"
#include "runtime/WindowSearch.h"
#include "runtime/WindowTitleIndex.h"
#include "runtime/WindowTriggerPoll.h"
#include "support/CatalogueFixture.h"
#include "support/FileWritesFail.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace quillet;
using platform::WindowId;

class WindowTriggersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CatalogueFixture> m_fixture;
    std::unique_ptr<runtime::WindowTriggerPoll> m_poll;
    // Record numbers of the macros run, in order, so tests can compare whole run sequences.
    QList<int> m_runs;
    // Optional hook called inside the run callback, used to change the catalogue, open windows,
    // tick again or throw while a macro "runs".
    std::function<void(int)> m_duringMacro;
    // Optional hook called from the poll's message-processing callback, for tests that tick or
    // pump events there.
    std::function<void()> m_duringMessages;

    // n records, record i triggered by title i.
    void setTriggers(const QStringList& titles, const QByteArray& main = {}) {
        // The extra main text goes right after Entries, so it lands in [Main]. For example
        // {"A","B"} with "SearchInterval=20\n" gives [Main] Entries=2 and SearchInterval=20, then
        // [Macro1] Name=m1 Trigger=A and [Macro2] Name=m2 Trigger=B.
        QByteArray text = "[Main]\nEntries=" + QByteArray::number(titles.size()) + "\n" + main;
        for (int i = 0; i < titles.size(); ++i)
            text += "[Macro" + QByteArray::number(i + 1) + "]\nName=m" + QByteArray::number(i + 1) +
                    "\nTrigger=" + titles[i].toUtf8() + "\n";
        m_fixture->writeCatalogue(text);
    }
    QString foundHandle(int n) {
        return m_fixture->catalogue.readRecord(n, QStringLiteral("FoundHandle"),
                                               QStringLiteral("<none>"));
    }
    void tick() { m_poll->timer1Timer(); }

private slots:
    void init() {
        m_fixture = std::make_unique<testing::CatalogueFixture>();
        m_runs.clear();
        m_duringMacro = nullptr;
        m_duringMessages = nullptr;
        // The two lambdas stand in for running a macro and for processing messages. Each forwards
        // to the matching hook if a test has set one.
        m_poll = std::make_unique<runtime::WindowTriggerPoll>(
            m_fixture->catalogue, m_fixture->fake.windows, m_fixture->fake.dialogs,
            [this](int n) {
                m_runs.append(n);
                if (m_duringMacro)
                    m_duringMacro(n);
            },
            [this] {
                if (m_duringMessages)
                    m_duringMessages();
            });
    }

    void indexAnswersAsTheWindowSearch() {
        platform::FakeWindowSystem windows;
        // The window and asked titles built from this 249-character string have lengths 249 to
        // 251. They check that index and search agree on long titles, whatever either does with
        // length.
        const QString longTitle = QString(249, u'x');
        windows.openWindow(QStringLiteral("Untitled - Notepad"));
        // The second argument false opens the window hidden. This title differs from the first
        // only in case and surrounding whitespace.
        windows.openWindow(QStringLiteral("  untitled - notepad\t"), false);
        windows.openWindow(QStringLiteral("Calculator"), false);
        windows.openWindow(longTitle + QStringLiteral("yz"));
        // A title with ß is asked in upper and lower case to compare how both sides fold case
        // beyond ASCII.
        windows.openWindow(QStringLiteral("Stra\u00dfe"));
        const QStringList asked{QStringLiteral("Untitled - Notepad"),
                                QStringLiteral("UNTITLED - NOTEPAD "),
                                QStringLiteral("Notepad"),
                                QStringLiteral("calculator"),
                                longTitle,
                                longTitle + QStringLiteral("y"),
                                QStringLiteral("STRA\u00dfE"),
                                QStringLiteral("stra\u00dfe"),
                                QStringLiteral("")};
        runtime::WindowTitleIndex index;
        QVERIFY(index.update(windows.topLevelWindows()));
        // update reports whether the window list changed, so a second call with the same list
        // returns false.
        QVERIFY(!index.update(windows.topLevelWindows()));
        for (const QString& title : asked)
            QCOMPARE(index.find(title), runtime::findTitledWindow(windows, title));
        // A changed list is looked at again, also for titles asked before.
        windows.setTitle(1000, QStringLiteral("Saved - Notepad"));
        QVERIFY(index.update(windows.topLevelWindows()));
        for (const QString& title : asked)
            QCOMPARE(index.find(title), runtime::findTitledWindow(windows, title));
    }

    void runsOncePerWindowAndAgainForANewOne() {
        // The first trigger differs from the window title in case and trailing space yet still
        // matches. "Notepad" must not match as a part of a title.
        setTriggers({QStringLiteral("untitled - notepad "), QStringLiteral("Notepad")});
        tick();
        QVERIFY(m_runs.isEmpty());
        const WindowId first =
            m_fixture->fake.windows.openWindow(QStringLiteral("Untitled - Notepad"));
        tick();
        // The second tick finds the window already in FoundHandle and runs nothing.
        tick();
        QCOMPARE(m_runs, QList<int>{1}); // "Notepad" names no window: whole titles only
        QCOMPARE(foundHandle(1), QString::number(first));
        // A second window of that title waits until it is the first one of its title.
        const WindowId second =
            m_fixture->fake.windows.openWindow(QStringLiteral("Untitled - Notepad"));
        tick();
        QCOMPARE(m_runs, QList<int>{1});
        m_fixture->fake.windows.closeWindow(first);
        // With the first window gone, the second is now the first of its title and gets its own
        // run on this tick. The next tick adds nothing.
        tick();
        tick();
        QCOMPARE(m_runs, (QList<int>{1, 1}));
        QCOMPARE(foundHandle(1), QString::number(second)); // the closed window is dropped
    }

    void hiddenWindowRunsOnlyOnceShown() {
        setTriggers({QStringLiteral("Calculator")});
        const WindowId window =
            m_fixture->fake.windows.openWindow(QStringLiteral("Calculator"), false);
        tick();
        tick();
        QVERIFY(m_runs.isEmpty());
        QCOMPARE(foundHandle(1), QStringLiteral("<none>"));
        m_fixture->fake.windows.setVisible(window, true);
        tick();
        QCOMPARE(m_runs, QList<int>{1});
        // Hiding and showing an already recorded window again does not count as a new window.
        m_fixture->fake.windows.setVisible(window, false);
        m_fixture->fake.windows.setVisible(window, true);
        tick();
        QCOMPARE(m_runs, QList<int>{1});
    }

    void historyListsLivingWindowsInTheOrderFound() {
        setTriggers({QStringLiteral("Report"), QStringLiteral("Report")});
        QList<WindowId> windows;
        for (int i = 0; i < 3; ++i) {
            windows.append(m_fixture->fake.windows.openWindow(QStringLiteral("Report")));
            tick();
            // Retitling after each tick leaves the next window as the only "Report". Both records
            // run for each of the three windows, giving 1,2,1,2,1,2.
            m_fixture->fake.windows.setTitle(windows.last(), QStringLiteral("Report (saved)"));
        }
        const QString expected =
            QStringLiteral("%1,%2,%3").arg(windows[0]).arg(windows[1]).arg(windows[2]);
        QCOMPARE(foundHandle(1), expected);
        QCOMPARE(foundHandle(2), expected);
        QCOMPARE(m_runs, (QList<int>{1, 2, 1, 2, 1, 2}));
        // Retitled back, a recorded window does not start anything again.
        m_fixture->fake.windows.setTitle(windows[1], QStringLiteral("Report"));
        tick();
        QCOMPARE(m_runs.size(), 6);
    }

    void historyStaysReadableWhateverItHolds() {
        // Dead handles and hand-edited parts are dropped when the list is written.
        QByteArray stale;
        // 300 handles of windows that do not exist, plus a non-numeric tail. After one tick only
        // the living Mail window remains.
        for (int i = 0; i < 300; ++i)
            stale += QByteArray::number(5000000 + i) + ",";
        m_fixture->writeCatalogue(
            "[Main]\nEntries=1\n[Macro1]\nTrigger=Mail\nFoundHandle=" + stale + "junk\n");
        const WindowId mail = m_fixture->fake.windows.openWindow(QStringLiteral("Mail"));
        tick();
        QCOMPARE(foundHandle(1), QString::number(mail));

        // Living windows beyond what a read returns: the newest entry must still be read
        // back, or its macro would start again at every tick.
        for (int i = 0; i < 150; ++i) {
            const WindowId window = m_fixture->fake.windows.openWindow(QStringLiteral("Mail"));
            m_fixture->fake.windows.setTitle(mail, QStringLiteral("Mail (read)"));
            tick();
            tick();
            QVERIFY(foundHandle(1).size() <= catalogue::ProfileFile::MaxValueLength);
            QVERIFY(foundHandle(1).endsWith(QString::number(window)));
            m_fixture->fake.windows.setTitle(window, QStringLiteral("Mail (read)"));
        }
        QCOMPARE(m_runs.size(), 151);
    }

    void noRunWhileTheTimerIsOff() {
        // SearchInterval in [Main] sets the timer period in milliseconds. Without it, start uses
        // 250, as the later tests show.
        setTriggers({QStringLiteral("Editor")}, "SearchInterval=20\n");
        m_poll->start();
        QCOMPARE(m_poll->timer().interval(), 20);
        QVERIFY(m_poll->timer().isActive());
        m_poll->timer().stop(); // as a delay does
        m_fixture->fake.windows.openWindow(QStringLiteral("Editor"));
        // 120 ms is several 20 ms periods, long enough that a stopped timer would have been caught
        // running the macro.
        QTest::qWait(120);
        QVERIFY(m_runs.isEmpty());
        m_poll->timer().start();
        QTRY_COMPARE(m_runs, QList<int>{1});
    }

    void startEmptiesEveryHistory() {
        // Entries=2 covers only Macro1 and Macro2, so Macro3's FoundHandle is outside what start
        // clears.
        m_fixture->writeCatalogue(
            "[Main]\nEntries=2\n[Macro1]\nTrigger=A\nFoundHandle=1000\n"
            "[Macro2]\nTrigger=B\nFoundHandle=1001,1002\n[Macro3]\nFoundHandle=7\n");
        m_poll->start();
        m_poll->timer().stop();
        QCOMPARE(m_poll->timer().interval(), 250);
        QCOMPARE(foundHandle(1), QString());
        QCOMPARE(foundHandle(2), QString());
        QCOMPARE(foundHandle(3), QStringLiteral("7")); // beyond Entries
        // Windows that were recorded in an earlier run start their macros again.
        m_fixture->fake.windows.openWindow(QStringLiteral("A"));
        tick();
        QCOMPARE(m_runs, QList<int>{1});
    }

    // Another process of the desktop holds the watch (the tray program, while a desktop
    // shortcut's process runs its macro): this one neither clears the histories nor runs
    // anything, until the holder has ended.
    void onlyTheWatchingProcessPolls() {
        const QByteArray text = "[Main]\nEntries=2\n[Macro1]\nTrigger=A\nFoundHandle=1000\n"
                                "[Macro2]\nTrigger=B\n";
        m_fixture->writeCatalogue(text);
        m_fixture->fake.windows.triggerWatchHeldElsewhere = true;
        m_fixture->fake.windows.openWindow(QStringLiteral("A"));
        m_fixture->fake.windows.openWindow(QStringLiteral("B"));
        m_poll->start();
        m_poll->timer().stop();
        // Both windows are open and match, but while another process holds the watch no tick runs
        // or records anything.
        tick();
        tick();
        QVERIFY(m_runs.isEmpty());
        QFile file(m_fixture->catalogue.file().path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text); // not written
        // The holder ends; the watch passes to this process, which starts afresh: the
        // histories of the other process name windows by its own identities.
        m_fixture->fake.windows.triggerWatchHeldElsewhere = false;
        // On the first tick after taking over the watch, the histories are cleared, so A runs
        // despite its stored 1000. Windows 1000 and 1001 are then recorded afresh.
        tick();
        QCOMPARE(m_runs, (QList<int>{1, 2}));
        QCOMPARE(foundHandle(1), QStringLiteral("1000"));
        QCOMPARE(foundHandle(2), QStringLiteral("1001"));
        tick();
        QCOMPARE(m_runs, (QList<int>{1, 2}));
    }

    // The catalogue is read again only when it has changed, but every change made between
    // two ticks (here by another process) is seen at the next one.
    void seesCatalogueChangesAtTheNextTick_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<int>>("runs");
        QTest::newRow("trigger added")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nName=a\n")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=New\n") << "New" << QList<int>{1};
        QTest::newRow("trigger removed")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=Old\n")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=\n") << "Old" << QList<int>{};
        QTest::newRow("trigger changed, same size")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=AAA\n")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=BBB\n") << "BBB" << QList<int>{1};
        QTest::newRow("record appended")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=A\n")
            << QByteArray("[Main]\nEntries=2\n[Macro1]\nTrigger=A\n[Macro2]\nTrigger=B\n") << "B"
            << QList<int>{2};
        QTest::newRow("records renumbered")
            << QByteArray("[Main]\nEntries=2\n[Macro1]\nTrigger=A\n[Macro2]\nTrigger=B\n")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=B\n") << "B" << QList<int>{1};
        QTest::newRow("window recorded meanwhile")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=A\n")
            << QByteArray("[Main]\nEntries=1\n[Macro1]\nTrigger=A\nFoundHandle=1000\n") << "A"
            << QList<int>{};
    }
    // The two ticks before the rewrite let the poll read and keep the old catalogue. The tick
    // after it must see every change, including one that keeps the file size ("AAA" to "BBB"). It
    // must also see a FoundHandle written by someone else, which suppresses the run.
    void seesCatalogueChangesAtTheNextTick() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, window);
        QFETCH(QList<int>, runs);
        m_fixture->writeCatalogue(before);
        tick();
        tick();
        m_fixture->writeCatalogue(after);
        m_fixture->fake.windows.openWindow(window); // the fake's first window is 1000
        tick();
        QCOMPARE(m_runs, runs);
    }

    // A macro that changes the catalogue: the same tick goes on with the records as they
    // are now, after the one that ran.
    void tickGoesOnWithTheCatalogueAsAMacroLeftIt() {
        setTriggers({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        m_duringMacro = [this](int n) {
            // After this rewrite the tick goes on at record 2, now "Three", whose window is open.
            // So it runs 2, and "Two" never runs because no such window exists.
            if (n == 1) // record 1 deleted: Two and Three become records 1 and 2
                setTriggers({QStringLiteral("Two"), QStringLiteral("Three")});
        };
        m_fixture->fake.windows.openWindow(QStringLiteral("One"));
        m_fixture->fake.windows.openWindow(QStringLiteral("Three"));
        tick();
        QCOMPARE(m_runs, (QList<int>{1, 2}));
    }

    // However large Entries is, start-up reads and writes only the records the file holds.
    void startWritesNothingForMissingRecords() {
        // Entries is the largest int, but the file holds only two records.
        m_fixture->writeCatalogue("[Main]\nEntries=2147483647\n[Macro1]\nTrigger=A\nFoundHandle=7\n"
                                  "[Macro2]\nTrigger=B\n");
        m_poll->start();
        m_poll->timer().stop();
        // Record 1's history is emptied. Record 2 had no FoundHandle and gets none, and the file
        // stays under 100 bytes, so no sections are written for the records that are missing.
        QCOMPARE(foundHandle(1), QString());
        QCOMPARE(foundHandle(2), QStringLiteral("<none>"));
        QVERIFY(QFileInfo(m_fixture->catalogue.file().path()).size() < 100);
        m_fixture->fake.windows.openWindow(QStringLiteral("B"));
        tick();
        QCOMPARE(m_runs, QList<int>{2});
    }

    void startLeavesAMissingCatalogueAlone() {
        m_poll->start();
        // start must not create the catalogue file when there is none.
        QVERIFY(!QFile::exists(m_fixture->catalogue.file().path()));
        QCOMPARE(m_poll->timer().interval(), 250);
    }

    void tickDuringTheMacroStartsOnlyOtherMacros() {
        setTriggers({QStringLiteral("One"), QStringLiteral("Two")});
        QStringList order;
        m_duringMacro = [&](int n) {
            order.append(QStringLiteral("start %1").arg(n));
            if (n == 1) {
                // The window's handle is in FoundHandle before the macro runs, so the nested tick
                // below does not start macro 1 again.
                QCOMPARE(foundHandle(1), QStringLiteral("1000")); // recorded before it ran
                m_fixture->fake.windows.openWindow(QStringLiteral("Two"));
                tick(); // a tick handled while macro 1 runs
            }
            order.append(QStringLiteral("end %1").arg(n));
        };
        m_fixture->fake.windows.openWindow(QStringLiteral("One"));
        tick();
        // The nested tick runs macro 2 to its end inside macro 1, which then finishes.
        QCOMPARE(order, (QStringList{QStringLiteral("start 1"), QStringLiteral("start 2"),
                                     QStringLiteral("end 2"), QStringLiteral("end 1")}));
        tick();
        QCOMPARE(m_runs, (QList<int>{1, 2}));
    }

    void tickDuringTheMessagePassDoesNotRunTwice() {
        setTriggers({QStringLiteral("One")});
        int nested = 0;
        m_duringMessages = [&] {
            // Only the first message pass ticks again, so the nesting stops after one level.
            if (nested++ == 0)
                tick();
        };
        m_fixture->fake.windows.openWindow(QStringLiteral("One"));
        tick();
        QCOMPARE(m_runs, QList<int>{1});
        // The outer tick's pass counts once and the nested tick's own pass once more. The nested
        // tick runs and records the window, so the outer tick does not run it again.
        QCOMPARE(nested, 2); // the nested tick's own pass; then the window is recorded
        tick();
        QCOMPARE(nested, 2); // recorded windows need no message pass
    }

    // Uses the real timer at 10 ms. Macro 1 opens "Two" and pumps events for up to 2 s, and a
    // timer tick arriving in that time must start macro 2 while macro 1 is still running.
    void timerTicksReachAMacroThatProcessesMessages() {
        setTriggers({QStringLiteral("One"), QStringLiteral("Two")}, "SearchInterval=10\n");
        m_duringMessages = [] { QCoreApplication::processEvents(); };
        bool twoRanInsideOne = false;
        m_duringMacro = [&](int n) {
            if (n != 1)
                return;
            m_fixture->fake.windows.openWindow(QStringLiteral("Two"));
            QElapsedTimer waited;
            waited.start();
            while (!m_runs.contains(2) && waited.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            twoRanInsideOne = m_runs.contains(2);
        };
        m_fixture->fake.windows.openWindow(QStringLiteral("One"));
        m_poll->start();
        QTRY_VERIFY(m_runs.contains(1));
        QTRY_VERIFY(twoRanInsideOne);
        m_poll->timer().stop();
        QCOMPARE(m_runs, (QList<int>{1, 2}));
    }

    // A RuntimeError from a macro is shown through the fake dialogs and stops the tick, so B is
    // not reached. The next tick starts again from record 1, where A is already recorded, and runs
    // B.
    void macroErrorEndsTheTick() {
        setTriggers({QStringLiteral("A"), QStringLiteral("B")});
        m_duringMacro = [](int n) {
            if (n == 1)
                throw RuntimeError(QStringLiteral("File not found"));
        };
        m_fixture->fake.windows.openWindow(QStringLiteral("A"));
        m_fixture->fake.windows.openWindow(QStringLiteral("B"));
        tick();
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{QStringLiteral("File not found")});
        QCOMPARE(m_runs, QList<int>{1});
        tick(); // from entry 1 again; its window is recorded
        QCOMPARE(m_runs, (QList<int>{1, 2}));
    }

    void unwritableCatalogueIsReportedOnce() {
        setTriggers({QStringLiteral("A"), QStringLiteral("B")});
        m_fixture->fake.windows.openWindow(QStringLiteral("A"));
        m_fixture->fake.windows.openWindow(QStringLiteral("B"));
        {
            // While this guard lives, writes to files fail. 20 ticks must still give only one
            // error message and run no macro.
            testing::FileWritesFail failing;
            for (int i = 0; i < 20; ++i)
                tick();
        }
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{QStringLiteral("Unable to write to ") +
                                                             m_fixture->catalogue.file().path()});
        QVERIFY(m_runs.isEmpty());
        // Writable again: windows that come now start their macros.
        m_fixture->fake.windows.openWindow(QStringLiteral("B"));
        // 1000 and 1001 are the A and B windows opened above. Closing the old B leaves the newly
        // opened B as the first of its title, and only record 2 runs.
        m_fixture->fake.windows.closeWindow(1001);
        tick();
        QCOMPARE(m_runs, QList<int>{2});
        QCOMPARE(m_fixture->fake.dialogs.errors.size(), 1);
    }

    void missingSectionsAndEmptyTriggersAreSkipped() {
        // Record 2 has no section, record 1 has an empty trigger and record 3 a blank one. With an
        // empty-titled window open, only record 4, whose trigger is x, runs.
        m_fixture->writeCatalogue("[Main]\nEntries=4\n[Macro1]\nTrigger=\n[Macro3]\nTrigger=  \n"
                                  "[Macro4]\nTrigger=x\n");
        m_fixture->fake.windows.openWindow(QString());
        m_fixture->fake.windows.openWindow(QStringLiteral("x"));
        tick();
        QCOMPARE(m_runs, QList<int>{4});
    }
};

// These cases use no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(WindowTriggersTest)
#include "tst_window_triggers.moc"
