/*
 * Checks that the recording wizard and the macro properties dialog refuse to record when the fake
 * desktop cannot record input. In that case they show the X11 error, call nothing on the journal,
 * show no hint and ask no window to hide; on a desktop that records, exactly one StartRecording
 * reaches the journal. Each test builds a RecordingRig over a temporary two-macro catalogue,
 * drives the wizard or dialog through its click methods, then compares the fake platform's journal
 * calls, error dialogs and the collected window requests. The refusal tests also check that no
 * macro is saved and no journal file is replaced.
 */
#include "AuthoringFakes.h"
#include "authoring/AuthoringMessages.h"
#include "authoring/MacroPropertiesLogic.h"
#include "authoring/ScriptEditor.h"
#include "authoring/WizardLogic.h"
#include "common/ProgramActions.h"
#include "support/CatalogueFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quillet;

namespace {

// The section numbers are the record numbers that formShow and readRecord take: record 1 is Notes
// with Notes.dat, record 2 is Clicks with Clicks.dat.
const QByteArray kCatalogue = "[Main]\r\nEntries=2\r\n"
                              "[Macro1]\r\nName=Notes\r\nType=2\r\nHotKey=0\r\n"
                              "FileName=Notes.dat\r\nTrigger=\r\n"
                              "[Macro2]\r\nName=Clicks\r\nType=3\r\nHotKey=0\r\n"
                              "FileName=Clicks.dat\r\nTrigger=\r\nSpeed=1\r\n";

// Picks the window (wizard or properties dialog) and the kind of recording (keys only, or mouse
// and keys) that one data row exercises.
enum class Choice { WizardKeys, WizardMouse, PropertiesKeys, PropertiesMouse };

// Fills the dialog's script editor slot: editScript returns false without calling the function it
// is given.
struct NoScriptEditor : authoring::ScriptEditor {
    bool editScript(const std::function<QString()>&) override { return false; }
};

// A catalogue of one keystroke and one mouse-and-keyboard macro, each with its journal, on
// the fake desktop; the program actions and the windows' requests are written down.
struct RecordingRig : testing::CatalogueFixture {
    // fakeDesktop sets recordsInput on the fake before taking its view, so the platform given to
    // the wizard and the dialog already refuses or accepts recording.
    explicit RecordingRig(bool recordsInput) : desktop(fakeDesktop(recordsInput)) {
        writeCatalogue(kCatalogue);
        writeFile(QStringLiteral("Notes.dat"), "notes journal");
        writeFile(QStringLiteral("Clicks.dat"), "clicks journal");
        // This and the three hooks below append to one list, so a test can compare the order of
        // list, bind, wizard and dialog requests.
        actions.setListWindowVisible = [this](bool visible) {
            windowRequests.append(visible ? QStringLiteral("list shown")
                                          : QStringLiteral("list hidden"));
        };
        actions.bindHotKeySlots = [this] { windowRequests.append(QStringLiteral("bind")); };
        // The lambdas capture the rig, which outlives the wizard and dialog it owns.
        QObject::connect(&wizard, &authoring::WizardLogic::windowVisibilityRequested,
                         [this](bool visible) {
                             windowRequests.append(visible ? QStringLiteral("wizard shown")
                                                           : QStringLiteral("wizard hidden"));
                         });
        QObject::connect(&properties, &authoring::MacroPropertiesLogic::visibilityRequested,
                         [this](bool visible) {
                             windowRequests.append(visible ? QStringLiteral("dialog shown")
                                                           : QStringLiteral("dialog hidden"));
                         });
    }

    // The wizard from its first page to Start Recording on the recording page of a new
    // recorded macro.
    void startWizardRecording(bool keysOnly) {
        // Page by page: choose a recorded macro, name it "Typed", pass the next page unchanged,
        // choose keys only or mouse, then arrive on the recording page.
        wizard.formShow();
        wizard.fields().start = authoring::StartChoice::Recorded;
        wizard.cmdNextClick();
        wizard.fields().name = QStringLiteral("Typed");
        wizard.cmdNextClick();
        wizard.cmdNextClick();
        wizard.fields().keysOnly = keysOnly;
        wizard.cmdNextClick();
        if (keysOnly)
            wizard.recording().cmdStartKeysClick();
        else
            wizard.recording().cmdRecordMouseClick();
    }

    // True only for exactly one StartRecording call; none and two both fail.
    bool journalStartedRecording() const {
        return fake.journal.calls.filter(QStringLiteral("StartRecording")).size() == 1;
    }

    platform::Platform fakeDesktop(bool recordsInput) {
        fake.recordsInput = recordsInput;
        return fake.view();
    }

    // A file that cannot be opened reads as "<missing>", so a deleted journal never equals its
    // expected content.
    QByteArray read(const QString& name) const {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    runtime::RuntimeFlags flags;
    testing::RecordingFinishReport finish;
    testing::RecordingHints hints;
    common::ProgramActions actions;
    QStringList windowRequests;
    platform::Platform desktop;
    // Members are built in declaration order, so the flags, reports, actions and desktop passed
    // here already exist.
    authoring::WizardLogic wizard{catalogue, flags, desktop, finish, hints, actions};
    // The dialog below shares the wizard's stop-record slot, so one stop key serves both.
    NoScriptEditor editor;
    // One stop key for both, as in the program: the wizard's.
    authoring::MacroPropertiesLogic properties{
        catalogue, desktop, flags, editor, wizard.recording().stopRecordSlot(), actions};
};

} // namespace

class RecordingAvailabilityTest : public QObject {
    Q_OBJECT
private slots:
    void recordingChoicesFollowTheDesktop_data();
    void recordingChoicesFollowTheDesktop();
    void refusedWizardRecordingSavesNoMacro_data();
    void refusedWizardRecordingSavesNoMacro();
    void refusedReRecordingKeepsTheOldJournal_data();
    void refusedReRecordingKeepsTheOldJournal();
};

// Only the wizard shows a hint, and only when recording starts; mouse recording hides the list and
// then the window that started it.
void RecordingAvailabilityTest::recordingChoicesFollowTheDesktop_data() {
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<bool>("recordsInput");
    QTest::addColumn<int>("hintsShown");
    QTest::addColumn<QStringList>("windowRequests");

    const QStringList none;
    QTest::newRow("wizard keys, can record") << Choice::WizardKeys << true << 1 << none;
    QTest::newRow("wizard keys, cannot") << Choice::WizardKeys << false << 0 << none;
    QTest::newRow("wizard mouse, can record")
        << Choice::WizardMouse << true << 1 << QStringList{"list hidden", "wizard hidden"};
    QTest::newRow("wizard mouse, cannot") << Choice::WizardMouse << false << 0 << none;
    QTest::newRow("properties keys, can record") << Choice::PropertiesKeys << true << 0 << none;
    QTest::newRow("properties keys, cannot") << Choice::PropertiesKeys << false << 0 << none;
    QTest::newRow("properties mouse, can record")
        << Choice::PropertiesMouse << true << 0 << QStringList{"list hidden", "dialog hidden"};
    QTest::newRow("properties mouse, cannot") << Choice::PropertiesMouse << false << 0 << none;
}

// Where nothing can be recorded, the choice says why before any hint promises a recording
// and before any window hides, and starts nothing.
void RecordingAvailabilityTest::recordingChoicesFollowTheDesktop() {
    QFETCH(Choice, choice);
    QFETCH(bool, recordsInput);
    QFETCH(int, hintsShown);
    QFETCH(QStringList, windowRequests);

    // A fresh rig per row keeps journal calls, dialogs and requests from leaking between rows.
    RecordingRig rig(recordsInput);
    bool recording = false;
    switch (choice) {
    case Choice::WizardKeys:
    case Choice::WizardMouse: {
        const bool keysOnly = choice == Choice::WizardKeys;
        rig.startWizardRecording(keysOnly);
        const authoring::RecordingButtons& buttons = rig.wizard.recording().buttons();
        recording = rig.wizard.recording().isRecording();
        // The clicked button's flag stays true after a refusal and turns false once recording
        // runs.
        QCOMPARE(keysOnly ? buttons.cmdStartKeys : buttons.cmdRecordMouse, !recordsInput);
        QCOMPARE(rig.flags.wizardRecording, recordsInput);
        break;
    }
    case Choice::PropertiesKeys:
    case Choice::PropertiesMouse:
        // Record 1 is the keystroke macro and record 2 the mouse-and-keyboard one, matching the
        // chosen kind.
        rig.properties.formShow(choice == Choice::PropertiesKeys ? 1 : 2);
        rig.properties.cmdRecordClick();
        recording = rig.properties.isRecording();
        QCOMPARE(rig.properties.reRecorded(), recordsInput);
        // A refusal leaves the buttons equal to a default PropertiesButtons; a started recording
        // changes them.
        QCOMPARE(rig.properties.buttons() == authoring::PropertiesButtons{}, !recordsInput);
        break;
    }

    QCOMPARE(recording, recordsInput);
    QCOMPARE(rig.journalStartedRecording(), recordsInput);
    // A refusal shows exactly one error, the X11 text; a started recording shows none.
    QCOMPARE(rig.fake.dialogs.errors,
             recordsInput ? QStringList{} : QStringList{authoring::recordingNeedsX11Text()});
    QCOMPARE(rig.hints.hints.size(), hintsShown);
    QCOMPARE(rig.windowRequests, windowRequests);
}

void RecordingAvailabilityTest::refusedWizardRecordingSavesNoMacro_data() {
    QTest::addColumn<bool>("keysOnly");
    QTest::newRow("keys") << true;
    QTest::newRow("mouse and keys") << false;
}

// The wizard cannot go on to Finish without a recording: neither the refused Start
// Recording nor the stop key opens the way, and closing leaves the catalogue as it was.
void RecordingAvailabilityTest::refusedWizardRecordingSavesNoMacro() {
    QFETCH(bool, keysOnly);
    RecordingRig rig(false);
    // Read before the wizard runs so the final comparison catches any write to the catalogue.
    const QByteArray catalogueBefore = rig.read(QStringLiteral("macros.ini"));
    rig.startWizardRecording(keysOnly);
    // The stop key is still handled, yet the wizard must not treat it as the end of a recording.
    QVERIFY(testing::pressStopRecordKey(rig.fake.hotKeys));
    QVERIFY(!rig.wizard.look().nextEnabled);
    QVERIFY(!rig.wizard.look().finishedVisible);
    // Not even a stop call reaches the journal, since nothing was started.
    QVERIFY(rig.fake.journal.calls.isEmpty());

    // Queued answer for the confirmation that cancelling asks.
    rig.fake.dialogs.answers = {true}; // yes, leave the wizard
    rig.wizard.cmdCancelClick();
    rig.wizard.formClose();
    QCOMPARE(rig.read(QStringLiteral("macros.ini")), catalogueBefore);
    // Sorted case-insensitively, the folder holds only the three original files: no journal for
    // "Typed" and no scratch file.
    QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
             (QStringList{"Clicks.dat", "macros.ini", "Notes.dat"}));
    QVERIFY(rig.windowRequests.isEmpty());
}

void RecordingAvailabilityTest::refusedReRecordingKeepsTheOldJournal_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("keystrokes") << 1 << "Notes.dat" << QByteArray("notes journal");
    QTest::newRow("mouse and keyboard") << 2 << "Clicks.dat" << QByteArray("clicks journal");
}

// OK after a refused Start Recording writes the fields but keeps the macro's own journal:
// no scratch recording takes its place.
void RecordingAvailabilityTest::refusedReRecordingKeepsTheOldJournal() {
    QFETCH(int, record);
    QFETCH(QString, journal);
    QFETCH(QByteArray, content);
    RecordingRig rig(false);
    // A scratch recording left from an earlier session must not pass for a new one.
    rig.writeFile(QStringLiteral("~temp.dat"), "stale scratch");
    authoring::PropertiesFields fields = rig.properties.formShow(record);
    rig.properties.cmdRecordClick();
    fields.trigger = QStringLiteral("Editor");
    // OK after the refused recording must still save the edited trigger and close.
    QCOMPARE(rig.properties.button1Click(fields), authoring::MacroPropertiesLogic::After::Closed);

    QCOMPARE(rig.read(journal), content);
    // The scratch file is neither moved into the journal nor removed.
    QCOMPARE(rig.read(QStringLiteral("~temp.dat")), QByteArray("stale scratch"));
    QCOMPARE(rig.catalogue.readRecord(record, QStringLiteral("FileName"), {}), journal);
    QCOMPARE(rig.catalogue.readRecord(record, QStringLiteral("Trigger"), {}),
             QStringLiteral("Editor"));
    QVERIFY(!rig.journalStartedRecording());
    // Saving rebinds the hot keys, but the list window is neither hidden nor shown.
    QCOMPARE(rig.windowRequests, QStringList{"bind"});
}

// Runs the tests under a non-GUI application; the fakes stand in for every window.
QTEST_GUILESS_MAIN(RecordingAvailabilityTest)
#include "tst_recording_availability.moc"
