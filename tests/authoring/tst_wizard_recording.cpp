/*
 * Qt Test suite for how the authoring wizard starts and ends recordings, run against the fakes
 * that WizardFixture supplies. Each test builds a fresh fixture, usually shows the wizard and
 * walks to a recording page, then clicks named child widgets or presses Shift+Ctrl+F12 through the
 * fake hot keys. It then checks the fake journal's call log, the hot key registrations, the
 * runtime flags, the wizard's visibility and the visibility history of the list window in
 * listVisible.
 */
#include "WizardFixture.h"

#include <QTimer>
#include <QtTest>

using namespace quillet;
using quillet::testing::WizardFixture;

class WizardRecordingTest : public QObject {
    Q_OBJECT
private slots:
    void stopHotKeyIsHeldOnlyWhileTheWizardIsShown();
    void stopHotKeyWithNothingRecordingIsIgnored();
    void stopHotKeyEndsAKeystrokeRecording();
    void stopHotKeyEndsThePropertiesRecordingWhenTheWizardIsClosed();
    void mouseStopButtonRestoresBothWindows();
    void closingWhileRecordingStopsTheRecording();
    void secondRecordingWritesTheSameFile();
    void modalShowingOutlastsTheHiddenRecording();
    void playbackEndsAreReportedWhoeverStartedThem();
    void failedRecordingBringsTheWindowsBack();
};

// The stop key is registered only while the wizard is shown: none before show(), exactly one
// Shift+Ctrl+F12 after it, none after close(). A press after closing is expected to report that
// nothing took it.
void WizardRecordingTest::stopHotKeyIsHeldOnlyWhileTheWizardIsShown() {
    WizardFixture f;
    QVERIFY(f.fake.hotKeys.registrations().isEmpty());
    f.wizard.show();
    const auto held = f.fake.hotKeys.registrations();
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.first().modifiers, platform::ModShift | platform::ModControl);
    QCOMPARE(held.first().virtualKey, platform::vk::F12);
    f.wizard.close();
    QVERIFY(f.fake.hotKeys.registrations().isEmpty());
    QVERIFY(!testing::pressStopRecordKey(f.fake.hotKeys));
}

// A recording page is open but nothing has started, so the press is taken yet changes nothing.
// There is no journal call, no properties stop, and Next stays disabled.
void WizardRecordingTest::stopHotKeyWithNothingRecordingIsIgnored() {
    WizardFixture f;
    f.wizard.show();
    // The second argument is the macro name, which the recording file is named after (for example
    // "Twice" gives Twice.dat).
    f.openRecordingPage("optCapture", QStringLiteral("Idle"));
    QVERIFY(testing::pressStopRecordKey(f.fake.hotKeys));
    QVERIFY(!f.enabled("cmdNext")); // no recording, no way on
    QVERIFY(f.fake.journal.calls.isEmpty());
    QCOMPARE(f.propertiesStops, 0);
}

// After cmdStartKeys, the hot key alone must end the journal recording and return the three key
// buttons to their idle state, with Play now enabled.
void WizardRecordingTest::stopHotKeyEndsAKeystrokeRecording() {
    WizardFixture f;
    f.wizard.show();
    f.openRecordingPage("optCapture", QStringLiteral("Typed"));
    f.click("cmdStartKeys");
    QVERIFY(testing::pressStopRecordKey(f.fake.hotKeys));
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("StopRecording"));
    QVERIFY(f.enabled("cmdNext"));
    QVERIFY(f.enabled("cmdStartKeys") && !f.enabled("cmdStopKeys") && f.enabled("cmdPlayKeys"));
    QCOMPARE(f.propertiesStops, 0);
}

// The wizard is never shown here: the hot key is enabled on the recording object, and the journal
// is started directly. The press therefore counts as a properties stop, shows the list window once
// and leaves the wizard hidden.
void WizardRecordingTest::stopHotKeyEndsThePropertiesRecordingWhenTheWizardIsClosed() {
    WizardFixture f;
    // The properties dialog enables the hot key for its own showing.
    f.wizard.logic().recording().setStopHotKeyEnabled(true);
    f.fake.journal.setRecordFileName(f.filePath(QStringLiteral("~temp.dat")));
    f.fake.journal.startRecording();
    QVERIFY(testing::pressStopRecordKey(f.fake.hotKeys));
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("StopRecording"));
    QCOMPARE(f.propertiesStops, 1);
    QCOMPARE(f.listVisible, QList<bool>{true});
    QVERIFY(!f.wizard.isVisible());
    // Turning the key off from the same object must drop its registration, since no wizard showing
    // holds it.
    f.wizard.logic().recording().setStopHotKeyEnabled(false);
    QVERIFY(f.fake.hotKeys.registrations().isEmpty());
}

// A mouse recording hides the wizard and sets wizardRecording. cmdStopMouse shows it again on the
// same page, and listVisible records the list window first hidden, then shown.
void WizardRecordingTest::mouseStopButtonRestoresBothWindows() {
    WizardFixture f;
    f.wizard.show();
    f.openRecordingPage("optManual", QStringLiteral("Mouse"));
    f.click("cmdRecordMouse");
    QVERIFY(!f.wizard.isVisible());
    QVERIFY(f.flags.wizardRecording);
    f.click("cmdStopMouse");
    QVERIFY(f.wizard.isVisible());
    QCOMPARE(f.listVisible, (QList<bool>{false, true}));
    QVERIFY(!f.flags.wizardRecording);
    QCOMPARE(f.page(), QStringLiteral("pnlRecordMouse"));
    QVERIFY(f.enabled("cmdNext") && f.enabled("cmdPlayMouse"));
}

// Closing mid-recording must stop the journal and clear the flag, so that showing the wizard again
// starts from the idle buttons.
void WizardRecordingTest::closingWhileRecordingStopsTheRecording() {
    WizardFixture f;
    f.wizard.show();
    f.openRecordingPage("optCapture", QStringLiteral("Closed"));
    f.click("cmdStartKeys");
    f.wizard.close();
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("StopRecording"));
    QVERIFY(!f.flags.wizardRecording);
    f.wizard.show();
    QVERIFY(f.enabled("cmdStartKeys") && !f.enabled("cmdStopKeys"));
}

// Two start/stop rounds must each pass keys=1 and the same path, the macro name plus ".dat", to
// StartRecording.
void WizardRecordingTest::secondRecordingWritesTheSameFile() {
    WizardFixture f;
    f.wizard.show();
    f.openRecordingPage("optCapture", QStringLiteral("Twice"));
    for (int round = 0; round < 2; ++round) {
        f.click("cmdStartKeys");
        f.click("cmdStopKeys");
    }
    const QString start =
        QStringLiteral("StartRecording %1 keys=1").arg(f.filePath(QStringLiteral("Twice.dat")));
    QCOMPARE(f.fake.journal.calls, (QStringList{start, QStringLiteral("StopRecording"), start,
                                                QStringLiteral("StopRecording")}));
}

// showModally() runs its own event loop, so the steps are queued with zero-delay timers that fire
// inside it. The nested timer lets the hiding finish before the hot key is pressed. The one true
// answer lets cmdCancel close the modal showing, after which authoringOpen must be cleared.
void WizardRecordingTest::modalShowingOutlastsTheHiddenRecording() {
    WizardFixture f;
    QStringList seen;
    QTimer::singleShot(0, [&] {
        f.walkToContent("optRecMouse", QStringLiteral("Modal"));
        f.click("optManual");
        f.click("cmdNext");
        f.click("cmdRecordMouse");
        seen.append(f.wizard.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        QTimer::singleShot(0, [&] {
            testing::pressStopRecordKey(f.fake.hotKeys);
            seen.append(f.page());
            f.fake.dialogs.answers = {true};
            f.click("cmdCancel");
        });
    });
    f.wizard.showModally();
    QCOMPARE(seen, (QStringList{QStringLiteral("hidden"), QStringLiteral("pnlRecordMouse")}));
    QVERIFY(!f.wizard.isVisible());
    QVERIFY(!f.flags.authoringOpen);
}

// A playback started on the journal directly, not by the wizard, must still set playbackDone and
// report "True" through the finish report.
void WizardRecordingTest::playbackEndsAreReportedWhoeverStartedThem() {
    WizardFixture f;
    // A playback the runtime started, with the wizard closed.
    f.flags.playbackDone = false;
    f.fake.journal.playBack();
    f.fake.journal.finish(true);
    QVERIFY(f.flags.playbackDone);
    QCOMPARE(f.finish.reports, QStringList{QStringLiteral("True")});
    f.wizard.show();
    QVERIFY(!f.enabled("cmdPlayKeys")); // a new macro has nothing to play yet
}

// A failed signal during a mouse recording must bring back both windows, as a stop does. Start is
// left enabled and Stop disabled.
void WizardRecordingTest::failedRecordingBringsTheWindowsBack() {
    WizardFixture f;
    f.wizard.show();
    f.openRecordingPage("optManual", QStringLiteral("Fails"));
    f.click("cmdRecordMouse");
    QVERIFY(!f.wizard.isVisible());
    emit f.fake.journal.failed(QStringLiteral("cannot record"));
    QVERIFY(f.wizard.isVisible());
    QCOMPARE(f.listVisible, (QList<bool>{false, true}));
    QVERIFY(f.enabled("cmdRecordMouse") && !f.enabled("cmdStopMouse"));
    QVERIFY(!f.enabled("cmdNext")); // nothing was recorded
}

// QTEST_MAIN creates a full application object, which the shown widgets need.
QTEST_MAIN(WizardRecordingTest)
#include "tst_wizard_recording.moc"
