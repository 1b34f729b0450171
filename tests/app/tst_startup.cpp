#include "AppRig.h"
#include "runtime/widgets/TfrmGetVar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>

using namespace quillet;

namespace {

// Answers the value prompt with text as soon as it shows.
void answerPrompt(const QString& text) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, text] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != u"frmGetVar" || !window->isVisible())
                continue;
            window->findChild<QLineEdit*>(QStringLiteral("edtVal"))->setText(text);
            window->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            poll->deleteLater();
            return;
        }
    });
    poll->start(10);
}

QPoint centreOf(const QWidget& window) {
    return window.frameGeometry().center();
}

} // namespace

// The start-up sequence of the whole program on the fake desktop.
class StartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<rig::AppRig> m_rig;

private slots:
    void init() { m_rig = std::make_unique<rig::AppRig>(); }
    void cleanup() { m_rig.reset(); }

    // A script named on the command line asks for a value and then starts a program: while
    // it runs every window exists, the hot keys are bound, Open is disabled and the list
    // window is not shown yet.
    void windowsExistBeforeTheCommandLineAndOpenFollowsIt() {
        m_rig->writeCatalogue("[Main]\nEntries=2\n"
                              "[Macro1]\nName=Other\nType=1\nHotKey=16449\nFileName=x~~~~\n"
                              "[Macro2]\nName=Probe\nType=4\nHotKey=16450\nFileName=probe.key\n");
        m_rig->writeFile(QStringLiteral("probe.key"), "<<INPUT:Who?>><<EXECUTE:witness~~~~>>\r\n");
        struct Seen {
            bool ran = false;
            bool open1Enabled = true;
            bool listShown = true;
            bool timerActive = true;
            bool shownByDoubleClick = true;
            QStringList rows;
            int hotKeys = 0;
        } seen;
        m_rig->shell.onOpen = [&](const QString& file) {
            if (file != u"witness")
                return;
            app::QuilletApp& app = *m_rig->app;
            seen.ran = true;
            seen.open1Enabled = m_rig->trayAction(QStringLiteral("Open1"))->isEnabled();
            seen.listShown = app.frmMain().isVisible();
            seen.timerActive = app.quillet().playbackTimer().isActive();
            seen.rows = app.frmMain().rowCaptions();
            seen.hotKeys = static_cast<int>(m_rig->fake.hotKeys.registrations().size());
            app.quillet().logic().trayIcon1DblClick();
            m_rig->trayAction(QStringLiteral("Open1"))->trigger();
            seen.shownByDoubleClick = app.frmMain().isVisible();
        };
        answerPrompt(QStringLiteral("me"));

        m_rig->start({QStringLiteral("/OPEN:probe")});

        QVERIFY(seen.ran);
        QVERIFY(!seen.open1Enabled);
        QVERIFY(!seen.listShown);
        QVERIFY(!seen.timerActive);
        QVERIFY(!seen.shownByDoubleClick);
        QCOMPARE(seen.rows, QStringList({"Other", "Probe"}));
        QCOMPARE(seen.hotKeys, 2);
        QVERIFY(m_rig->trayAction(QStringLiteral("Open1"))->isEnabled());
        QVERIFY(m_rig->app->quillet().playbackTimer().isActive());
        QCOMPARE(m_rig->app->quillet().playbackTimer().interval(), 1000);
        QVERIFY(m_rig->fake.dialogs.errors.isEmpty());
    }

    void firstRunShowsTheListCentredOnce() {
        m_rig->start();
        const auto& list = m_rig->listWindow();
        QVERIFY(list.isVisible());
        const QRect screen = list.screen()->availableGeometry();
        // Centred on the size the window has before it shows; the frame drawn around it
        // afterwards moves its centre by a few pixels.
        QVERIFY2((centreOf(list) - screen.center()).manhattanLength() <= 10,
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 frame %5x%6, screen %7x%8")
                                .arg(list.x())
                                .arg(list.y())
                                .arg(list.width())
                                .arg(list.height())
                                .arg(list.frameGeometry().width())
                                .arg(list.frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        QCOMPARE(m_rig->read(QStringLiteral("Main"), QStringLiteral("FirstRun")), "0");
        m_rig->stop();

        m_rig->start();
        QVERIFY(!m_rig->listWindow().isVisible());
        QVERIFY(m_rig->fake.dialogs.errors.isEmpty());
    }

    // Without a notification area the list window is the only way to the program.
    void withoutNotificationAreaTheListShowsAndHideMinimises() {
        m_rig->writeCatalogue("[Main]\nFirstRun=0\n");
        m_rig->trayAvailable = false;
        m_rig->start();
        auto& list = m_rig->listWindow();
        QVERIFY(list.isVisible());
        list.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        QVERIFY(list.isVisible());
        QVERIFY(list.isMinimized());
    }

    void playbackTimerEndsAfterAFinishWithClose_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("journalFinishes");
        QTest::addColumn<bool>("ends");
        const QByteArray program = "Type=1\nFileName=prog~~~~\n";
        const QByteArray keystrokes = "Type=2\nFileName=keys.dat\n";
        const QStringList openClose{"/OPEN:Job", "/CLOSE"};
        QTest::newRow("program, /CLOSE") << program << openClose << false << true;
        QTest::newRow("program, no /CLOSE")
            << program << QStringList{"/OPEN:Job"} << false << false;
        QTest::newRow("program without separator reports nothing")
            << QByteArray("Type=1\nFileName=prog\n") << openClose << false << false;
        QTest::newRow("playback still running") << keystrokes << openClose << false << false;
        QTest::newRow("playback finished") << keystrokes << openClose << true << true;
        QTest::newRow("unknown name")
            << program << QStringList{"/OPEN:Nothing", "/CLOSE"} << false << false;
    }
    void playbackTimerEndsAfterAFinishWithClose() {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, arguments);
        QFETCH(bool, journalFinishes);
        QFETCH(bool, ends);
        m_rig->writeCatalogue("[Main]\nEntries=1\nFirstRun=0\n[Position]\nWidth=500\n"
                              "[Macro1]\nName=Job\n" +
                              record);
        m_rig->start(arguments);
        QCOMPARE(m_rig->terminated, 0);
        if (journalFinishes) {
            QCOMPARE(m_rig->fake.journal.playbacksRunning, 1);
            m_rig->fake.journal.finish();
            QVERIFY(m_rig->app->flags().playbackDone);
        }
        const QByteArray before = m_rig->catalogueBytes();
        auto& timer = m_rig->app->quillet().playbackTimer();
        QSignalSpy ticks(&timer, &QTimer::timeout);
        QVERIFY(ticks.wait(3000));
        QCOMPARE(m_rig->terminated, ends ? 1 : 0);
        // Positions are not saved on this way out.
        QCOMPARE(m_rig->catalogueBytes(), before);
    }

    // Playbacks take turns; the first one's end leaves the second still pending, and a
    // script waiting for its playback must wait on.
    void playbackDoneOnlyWhenNoPlaybackIsLeft() {
        m_rig->writeCatalogue("[Main]\nEntries=2\nFirstRun=0\n"
                              "[Macro1]\nName=A\nType=2\nFileName=a.dat\n"
                              "[Macro2]\nName=B\nType=3\nFileName=b.dat\n");
        m_rig->start({"/OPEN:A", "/OPEN:B"});
        QCOMPARE(m_rig->fake.journal.playbacksRunning, 2);
        m_rig->fake.journal.finish();
        QVERIFY(!m_rig->app->flags().playbackDone);
        m_rig->fake.journal.finish();
        QVERIFY(m_rig->app->flags().playbackDone);
    }

    void terminationSignalsEndAtOnceWithoutSaving_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSignalsEndAtOnceWithoutSaving() {
        QFETCH(int, signalNumber);
        m_rig->start(); // first run: the list window is shown
        m_rig->listWindow().move(40, 50);
        const QByteArray before = m_rig->catalogueBytes();
        std::raise(signalNumber);
        QTRY_COMPARE(m_rig->endedAtOnce, 1);
        QCOMPARE(m_rig->terminated, 0);
        QCOMPARE(m_rig->catalogueBytes(), before);
    }

    void sessionEndEndsAtOnceWithoutSaving() {
        m_rig->start();
        const QByteArray before = m_rig->catalogueBytes();
        m_rig->app->endSession();
        QCOMPARE(m_rig->endedAtOnce, 1);
        QCOMPARE(m_rig->catalogueBytes(), before);
    }

    // Closing the list window ends the program, like Exit.
    void closingTheListWindowEnds() {
        m_rig->start();
        m_rig->listWindow().close();
        QCOMPARE(m_rig->terminated, 1);
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
