/*
 * Drives the macro-creation wizard through a WizardFixture by clicking buttons, typing into fields
 * and pressing keys, each found by object name. It then checks the current page, button states,
 * dialogs raised and what lands on disk. The fixture holds the wizard next to fakes for dialogs,
 * the recording journal, global hot keys and hints, plus a catalogue of numbered records whose
 * per-macro files are read back after Finished. Each test builds its own fixture, and most call
 * wizard.show() to start at pnlStart and step forward with cmdNext. The data-driven slots feed
 * rows for name validation, Back navigation, captions and page texts.
 */
#include "WizardFixture.h"
#include "authoring/widgets/HotKeyEdit.h"
#include "support/FileWritesFail.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace quillet;
using quillet::testing::WizardFixture;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Exact texts the wizard must show through the fake dialogs; the tests compare whole lists of
// errors or questions against them, so any change in wording fails those tests.
const char* const kDuplicate =
    "You have selected a name of an existing macro, please select another.";
const char* const kEmptyName = "Please type a name for this macro.";
const char* const kNoCommand = "Please specify an application or document to launch.  You can "
                               "search for files by selecting 'Browse'.";
const char* const kCancelQuestion = "The Macro Setup Wizard has not finished creating your "
                                    "macro.  Are you sure you want to exit the wizard?";

} // namespace

// Each private slot is one QtTest case; a slot ending in _data only supplies rows to the case of
// the same name, which runs once per row.
class WizardTest : public QObject {
    Q_OBJECT
private slots:
    void showStepStartsANewMacro();
    void advancedMacroIsWrittenWithItsScript();
    void startApplicationMacroKeepsBothSeparators();
    void keystrokeMacroRecordsIntoItsJournal();
    void mouseMacroStoresItsSpeed();
    void summaryShowsNoneForNoShortcutAndNoTrigger();
    void nameChecks_data();
    void nameChecks();
    void scratchNameIsFineForOtherKinds();
    void leavingTheNamePageResetsTheShortcutPlacement();
    void emptyCommandLineIsRefused();
    void backFromEveryPage_data();
    void backFromEveryPage();
    void backFromARecordingPageAfterRecordingKeepsNextEnabled();
    void cancelAsksAndNoKeepsThePage();
    void escapeActsAsCancelAndCloseButtonDoesNotAsk();
    void enterInTheEditorGoesToTheSummary();
    void scratchAreaEnterAndTab();
    void showingAgainRestartsButKeepsTheKind();
    void hotKeyHelpTexts();
    void f1OpensTheHelp();
    void unwritableScriptLeavesTheCatalogueAlone();
    void hotKeyFieldRefusesKeysWithoutCtrlOrAlt();
    void captions_data();
    void captions();
    void pageTexts_data();
    void pageTexts();
};

// Checks the state right after show(): the first page, the flag that marks authoring open, which
// buttons exist or are enabled, the default kind, the title and the 30-character name limit.
// Closing must clear the authoring flag again.
void WizardTest::showStepStartsANewMacro() {
    WizardFixture f;
    f.wizard.show();
    QCOMPARE(f.page(), QStringLiteral("pnlStart"));
    QVERIFY(f.flags.authoringOpen);
    QVERIFY(f.visible("cmdNext") && f.enabled("cmdNext"));
    QVERIFY(f.visible("cmdStepBack") && !f.enabled("cmdStepBack"));
    QVERIFY(!f.visible("cmdFinished"));
    QVERIFY(!f.visible("cmdSave"));
    QVERIFY(!f.visible("imgEditWizard"));
    QVERIFY(f.child<QRadioButton>("optRecKeys")->isChecked());
    QCOMPARE(f.wizard.windowTitle(), QStringLiteral("Macro Assistant"));
    QCOMPARE(f.child<QLineEdit>("edtMacroName")->maxLength(), 30);
    QVERIFY(f.child<QPushButton>("cmdNext")->isDefault());
    f.wizard.close();
    QVERIFY(!f.flags.authoringOpen);
}

// Walks the advanced kind end to end and then checks the summary labels, the catalogue record, the
// script file and the shortcut and bind side effects written by Finished.
void WizardTest::advancedMacroIsWrittenWithItsScript() {
    WizardFixture f;
    f.wizard.show();
    f.click("cmdNext");
    QCOMPARE(f.page(), QStringLiteral("pnlName"));
    QVERIFY(f.enabled("cmdStepBack"));
    // The trailing blanks are kept in the summary label but trimmed from the stored name and file
    // name ("Greeting" and "Greeting.key").
    f.type("edtMacroName", QStringLiteral("Greeting  "));
    f.click("cmdNext");
    QCOMPARE(f.page(), QStringLiteral("pnlHotKey"));
    // The hot key field takes the combination from a real key event, not from setText, so this
    // goes through the field's own key handling.
    QTest::keyClick(f.child("HotKey1"), Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    f.type("edtTrigger", QStringLiteral("Untitled - Editor"));
    f.child<QComboBox>("cbShortCuts")->setCurrentIndex(2);
    f.click("cmdNext");
    QCOMPARE(f.page(), QStringLiteral("pnlManualKeys"));
    QTest::keyClicks(f.child("mmoManKeys"), QStringLiteral("Dear <<WRITEVALUE>>,"));
    f.click("cmdNext");
    QCOMPARE(f.page(), QStringLiteral("pnlFinished"));
    QVERIFY(f.visible("cmdFinished") && !f.visible("cmdNext"));
    QCOMPARE(f.child<QLabel>("lblSummaryName")->text(), QStringLiteral("Greeting  "));
    QCOMPARE(f.child<QLabel>("lblSummaryType")->text(), QStringLiteral("Playback advanced macro"));
    QCOMPARE(f.child<QLabel>("lblSummaryShortcut")->text(), QStringLiteral("Ctrl+Alt+G"));
    QCOMPARE(f.child<QLabel>("lblSummaryTrigger")->text(), QStringLiteral("Untitled - Editor"));

    f.click("cmdFinished");
    QVERIFY(!f.wizard.isVisible());
    QCOMPARE(f.catalogue.entries(), 1);
    QCOMPARE(f.record(1, "Name"), QStringLiteral("Greeting"));
    QCOMPARE(f.record(1, "Type"), QStringLiteral("4"));
    // Ctrl+Alt+G is stored as 0x4000 | 0x8000 | 'G'; together with the Shift+Ctrl+F5 check further
    // down, 0x4000 pairs with Ctrl, 0x8000 with Alt and 0x2000 (in 0x6000) with Shift, added to
    // the key's code.
    QCOMPARE(f.record(1, "HotKey"), QString::number(0x4000 | 0x8000 | 'G'));
    QCOMPARE(f.record(1, "Trigger"), QStringLiteral("Untitled - Editor"));
    QCOMPARE(f.record(1, "FileName"), QStringLiteral("Greeting.key"));
    // An advanced macro is expected to carry no Speed value at all; only the mouse kind below
    // stores one.
    QCOMPARE(f.record(1, "Speed"), QStringLiteral("<missing>"));
    // Each editor line is written with a CRLF ending, so the single typed line gains "\r\n".
    QCOMPARE(fileBytes(f.filePath(QStringLiteral("Greeting.key"))),
             QByteArray("Dear <<WRITEVALUE>>,\r\n"));
    // One shortcut request is logged, {2, 1}, matching the placement index 2 chosen above and the
    // new record number 1.
    QCOMPARE(f.shortcuts, (QList<QPair<int, int>>{{2, 1}}));
    QCOMPARE(f.binds, 1);
    QVERIFY(!f.flags.authoringOpen);
}

// The start-application kind stores command, parameters and folder in FileName, joined by "~~"
// separators that are kept even when parts are empty.
void WizardTest::startApplicationMacroKeepsBothSeparators() {
    WizardFixture f;
    // Seeding the count at 4 shows that a new record takes Entries + 1 (here 5) rather than the
    // first free number.
    f.catalogue.file().writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 4);
    f.catalogue.writeRecord(4, QStringLiteral("Name"), QStringLiteral("Fourth"));
    f.wizard.show();
    f.walkToContent("optStartApp", QStringLiteral("Editor"));
    QCOMPARE(f.page(), QStringLiteral("pnlStartApp"));
    // Focus can only be checked when the test window is really active, so an inactive window is
    // allowed to pass.
    QVERIFY(f.child("cmdBrowse")->hasFocus() || !f.wizard.isActiveWindow());
    // Replaces the file dialog with a lambda, so Browse fills edtCommandLine without user input.
    f.wizard.setFileChooser([] { return QStringLiteral("/usr/bin/editor"); });
    f.click("cmdBrowse");
    QCOMPARE(f.child<QLineEdit>("edtCommandLine")->text(), QStringLiteral("/usr/bin/editor"));
    f.click("cmdNext");
    QCOMPARE(f.child<QLabel>("lblSummaryType")->text(), QStringLiteral("Start an Application"));
    f.click("cmdFinished");
    QCOMPARE(f.catalogue.entries(), 5);
    QCOMPARE(f.record(5, "Type"), QStringLiteral("1"));
    // With empty parameters and folder the value is "/usr/bin/editor" + "~~" + "" + "~~" + "",
    // which gives the four trailing tildes.
    QCOMPARE(f.record(5, "FileName"), QStringLiteral("/usr/bin/editor~~~~"));
    QCOMPARE(f.record(5, "HotKey"), QStringLiteral("0"));
    QCOMPARE(f.record(5, "Trigger"), QString());
    // With index 0 left in the placement combo, no shortcut is requested.
    QVERIFY(f.shortcuts.isEmpty());

    // Parameters and folder go between the separators.
    f.wizard.show();
    // A second show() restarts the wizard in the same fixture, so this macro becomes record 6.
    f.walkToContent("optStartApp", QStringLiteral("Report"));
    f.type("edtCommandLine", QStringLiteral("report.sh"));
    f.type("edtParameters", QStringLiteral("--daily"));
    f.wizard.setFolderChooser([] { return QStringLiteral("/srv/reports"); });
    f.click("cmdBrowseFolder");
    f.click("cmdNext");
    f.click("cmdFinished");
    // Traced: "report.sh" + "~~" + "--daily" + "~~" + "/srv/reports".
    QCOMPARE(f.record(6, "FileName"), QStringLiteral("report.sh~~--daily~~/srv/reports"));
}

// The keys-only recording path: the wizard stays visible, uses the fake journal with keys=1 and
// unlocks Next only once a recording has stopped.
void WizardTest::keystrokeMacroRecordsIntoItsJournal() {
    WizardFixture f;
    f.wizard.show();
    // Kind optRecMouse leads to pnlKeystype, where optCapture (the default) picks the keys-only
    // recording page; the name's trailing blank is trimmed later to "Keys".
    f.walkToContent("optRecMouse", QStringLiteral("Keys "));
    QCOMPARE(f.page(), QStringLiteral("pnlKeystype"));
    QVERIFY(f.child<QRadioButton>("optCapture")->isChecked());
    f.click("cmdNext");
    QCOMPARE(f.page(), QStringLiteral("pnlRecordKeys"));
    // Next stays disabled on a recording page until something has been recorded.
    QVERIFY(!f.enabled("cmdNext"));
    QVERIFY(f.enabled("cmdStartKeys") && !f.enabled("cmdStopKeys") && !f.enabled("cmdPlayKeys"));

    f.click("cmdStartKeys");
    // A hint is shown before recording starts; only its opening and closing text are pinned here.
    QVERIFY(
        f.hints.hints.last().startsWith(u"When you close this box, Quillet will start to record"));
    QVERIFY(f.hints.hints.last().endsWith(u"click the Stop Recording button in Quillet."));
    const QString journal = f.filePath(QStringLiteral("Keys.dat"));
    // The journal file is the macro's name with ".dat" in the fixture's folder, and keys=1 asks
    // for keyboard-only recording.
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("StartRecording %1 keys=1").arg(journal));
    QVERIFY(f.flags.wizardRecording);
    QVERIFY(f.wizard.isVisible());
    QVERIFY(!f.enabled("cmdStartKeys") && f.enabled("cmdStopKeys"));
    QVERIFY(!f.enabled("cmdNext"));

    f.click("cmdStopKeys");
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("StopRecording"));
    QVERIFY(f.enabled("cmdNext"));
    QVERIFY(f.enabled("cmdStartKeys") && !f.enabled("cmdStopKeys") && f.enabled("cmdPlayKeys"));

    // The fake's high-speed setting is turned off, yet the play call below still asks for hi=1, so
    // keystroke playback does not take its speed from that setting.
    f.fake.journal.setHiSpeedPlayBack(false);
    f.click("cmdPlayKeys");
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("PlayBack %1 hi=1 keys=1").arg(journal));
    // Play stays disabled while playback runs; finish() simulates the end of playback, which
    // re-enables it.
    QVERIFY(!f.enabled("cmdPlayKeys"));
    // Cleared first so the following check shows that finish() itself sets the flag.
    f.flags.playbackDone = false;
    f.fake.journal.finish();
    QVERIFY(f.enabled("cmdPlayKeys"));
    QVERIFY(f.flags.playbackDone);
    QCOMPARE(f.finish.reports, QStringList{QStringLiteral("True")});

    f.click("cmdNext");
    QCOMPARE(f.child<QLabel>("lblSummaryType")->text(), QStringLiteral("Playback keyboard"));
    f.click("cmdFinished");
    QCOMPARE(f.record(1, "Name"), QStringLiteral("Keys"));
    QCOMPARE(f.record(1, "Type"), QStringLiteral("2"));
    QCOMPARE(f.record(1, "FileName"), QStringLiteral("Keys.dat"));
    QCOMPARE(f.record(1, "Speed"), QStringLiteral("<missing>"));
    // Finished clears the recording flag that start/stop left set.
    QVERIFY(!f.flags.wizardRecording);
}

// The mouse-and-keyboard path hides both the wizard and the list window during recording, ends on
// the global Shift+Ctrl+F12 hot key and keeps the chosen playback speed in the record.
void WizardTest::mouseMacroStoresItsSpeed() {
    WizardFixture f;
    f.wizard.show();
    f.openRecordingPage("optManual", QStringLiteral("Clicks"));
    QCOMPARE(f.page(), QStringLiteral("pnlRecordMouse"));
    QVERIFY(!f.enabled("cmdNext"));
    // Choosing high speed before recording; the speed buttons are read at each playback and again
    // at Finished.
    f.click("optHighSpeed");

    f.click("cmdRecordMouse");
    QCOMPARE(f.hints.hints.last(),
             QStringLiteral("When you close this box, Quillet will disappear and start recording "
                            "all of your keyboard and mouse actions.  To end recording type "
                            "Shift+Ctrl+F12."));
    const QString journal = f.filePath(QStringLiteral("Clicks.dat"));
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("StartRecording %1 keys=0").arg(journal));
    // listVisible logs each visibility change of the list window; here the only entry is false, so
    // it was hidden once.
    QVERIFY(!f.wizard.isVisible());
    QCOMPARE(f.listVisible, QList<bool>{false});

    // Shift+Ctrl+F12 ends it and brings both windows back.
    QVERIFY(f.fake.hotKeys.press(platform::ModShift | platform::ModControl, platform::vk::F12));
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("StopRecording"));
    QVERIFY(f.wizard.isVisible());
    QCOMPARE(f.listVisible, (QList<bool>{false, true}));
    QCOMPARE(f.page(), QStringLiteral("pnlRecordMouse"));
    QVERIFY(f.enabled("cmdNext"));
    QVERIFY(f.enabled("cmdRecordMouse") && !f.enabled("cmdStopMouse") && f.enabled("cmdPlayMouse"));
    QVERIFY(f.flags.wizardRecording); // only the Stop button and closing clear it

    // hi follows the radio buttons: high speed gives hi=1 and normal speed gives hi=0, checked in
    // turn below.
    f.click("cmdPlayMouse");
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("PlayBack %1 hi=1 keys=0").arg(journal));
    f.fake.journal.finish();
    f.click("optNormalSpeed");
    f.click("cmdPlayMouse");
    QCOMPARE(f.fake.journal.calls.last(), QStringLiteral("PlayBack %1 hi=0 keys=0").arg(journal));
    f.fake.journal.finish();

    f.click("optHighSpeed");
    f.click("cmdNext");
    QCOMPARE(f.child<QLabel>("lblSummaryType")->text(),
             QStringLiteral("Playback mouse and keyboard"));
    f.click("cmdFinished");
    QCOMPARE(f.record(1, "Type"), QStringLiteral("3"));
    QCOMPARE(f.record(1, "FileName"), QStringLiteral("Clicks.dat"));
    // The record stores "2" for high speed, which was selected again just before Finished.
    QCOMPARE(f.record(1, "Speed"), QStringLiteral("2"));
}

// With no hot key and no trigger the summary shows "None", while the record stores HotKey "0" and
// an empty Trigger; an empty editor still writes an empty script file.
void WizardTest::summaryShowsNoneForNoShortcutAndNoTrigger() {
    WizardFixture f;
    f.wizard.show();
    f.walkToContent("optRecKeys", QStringLiteral("Plain"));
    f.click("cmdNext");
    QCOMPARE(f.child<QLabel>("lblSummaryShortcut")->text(), QStringLiteral("None"));
    QCOMPARE(f.child<QLabel>("lblSummaryTrigger")->text(), QStringLiteral("None"));
    f.click("cmdFinished");
    QCOMPARE(f.record(1, "HotKey"), QStringLiteral("0"));
    QCOMPARE(f.record(1, "Trigger"), QString());
    QCOMPARE(fileBytes(f.filePath(QStringLiteral("Plain.key"))), QByteArray());
}

void WizardTest::nameChecks_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    const QString unsafe =
        QStringLiteral("A macro name cannot contain \"/\" or \"\\\" and cannot be \".\" or \"..\", "
                       "because it names the macro's file.  Please select another.");
    const QString scratch =
        QStringLiteral("The name \"~temp\" is used for new recordings and cannot name a "
                       "recorded macro.  Please select another.");
    const QString script = QStringLiteral("optRecKeys"); // the advanced macro
    QTest::newRow("duplicate in other case") << script << "notes" << kDuplicate;
    // The fixture adds an empty existing name for this row, so an empty name matches it and the
    // duplicate message wins, showing the duplicate check runs before the empty check.
    QTest::newRow("duplicate before empty check") << script << "" << kDuplicate;
    QTest::newRow("empty") << script << "" << kEmptyName;
    // Names are trimmed before checking, so blanks alone count as empty and ".. " below counts as
    // "..".
    QTest::newRow("blanks only") << script << "   " << kEmptyName;
    QTest::newRow("slash") << script << "a/b" << unsafe;
    QTest::newRow("backslash") << script << "a\\b" << unsafe;
    QTest::newRow("dot") << script << "." << unsafe;
    QTest::newRow("dot dot") << script << ".. " << unsafe;
    // Its journal would be the scratch recording that re-recording another macro
    // overwrites and deletes.
    QTest::newRow("scratch name, recorded") << "optRecMouse"
                                            << "~temp " << scratch;
}

// For each row it opens the name page for the given kind, types the name and expects exactly that
// one error while staying on pnlName.
void WizardTest::nameChecks() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, error);
    WizardFixture f;
    // "NOTES" is here so that "notes" shows the duplicate check ignores case.
    f.existingNames = {QStringLiteral("Mail"), QStringLiteral("NOTES")};
    if (QTest::currentDataTag() == QByteArray("duplicate before empty check"))
        f.existingNames.append(QString()); // a row whose caption is empty
    f.wizard.show();
    // Selects the kind's radio button on pnlStart before moving on.
    f.click(kind.toLatin1().constData());
    f.click("cmdNext");
    f.type("edtMacroName", name);
    f.click("cmdNext");
    QCOMPARE(f.fake.dialogs.errors, QStringList{error});
    QCOMPARE(f.page(), QStringLiteral("pnlName"));
}

// "~temp" is only the scratch recording's name: other kinds may use it.
void WizardTest::scratchNameIsFineForOtherKinds() {
    WizardFixture f;
    f.wizard.show();
    f.walkToContent("optRecKeys", QStringLiteral("~temp"));
    QCOMPARE(f.fake.dialogs.errors, QStringList());
}

// Leaving the trigger page backwards and returning sets the placement combo back to index 0, "No
// Shortcut", so an earlier choice is not kept by accident.
void WizardTest::leavingTheNamePageResetsTheShortcutPlacement() {
    WizardFixture f;
    f.wizard.show();
    f.walkToContent("optRecKeys", QStringLiteral("Placed"));
    f.click("cmdStepBack");
    f.child<QComboBox>("cbShortCuts")->setCurrentIndex(4);
    f.click("cmdStepBack");
    f.click("cmdNext");
    QCOMPARE(f.child<QComboBox>("cbShortCuts")->currentIndex(), 0);
    QCOMPARE(f.child<QComboBox>("cbShortCuts")->currentText(), QStringLiteral("No Shortcut"));
    // Content page, then summary, then Finished with the reset placement, so no shortcut request
    // is made.
    f.click("cmdNext");
    f.click("cmdNext");
    f.click("cmdFinished");
    QVERIFY(f.shortcuts.isEmpty());
}

// Next on pnlStartApp with an empty command line shows kNoCommand and stays on the page.
void WizardTest::emptyCommandLineIsRefused() {
    WizardFixture f;
    f.wizard.show();
    f.walkToContent("optStartApp", QStringLiteral("Nothing"));
    f.click("cmdNext");
    QCOMPARE(f.fake.dialogs.errors, QStringList{kNoCommand});
    QCOMPARE(f.page(), QStringLiteral("pnlStartApp"));
}

void WizardTest::backFromEveryPage_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("keysOnly");
    // The pages forward with Next; Back from each goes to the one before.
    QTest::addColumn<QStringList>("pages");
    // The keysOnly column picks optCapture or optManual, which only matters for rows that pass
    // through pnlKeystype.
    QTest::newRow("advanced") << "optRecKeys" << true
                              << QStringList{"pnlStart", "pnlName", "pnlHotKey", "pnlManualKeys",
                                             "pnlFinished"};
    QTest::newRow("start application")
        << "optStartApp" << true
        << QStringList{"pnlStart", "pnlName", "pnlHotKey", "pnlStartApp", "pnlFinished"};
    QTest::newRow("keystrokes") << "optRecMouse" << true
                                << QStringList{"pnlStart",    "pnlName",       "pnlHotKey",
                                               "pnlKeystype", "pnlRecordKeys", "pnlFinished"};
    QTest::newRow("mouse") << "optRecMouse" << false
                           << QStringList{"pnlStart",    "pnlName",        "pnlHotKey",
                                          "pnlKeystype", "pnlRecordMouse", "pnlFinished"};
}

// For each step it fills the current page just enough for Next to be accepted, goes forward, back
// and forward again, and checks the page, the Next/Finished swap and the Back state each time.
void WizardTest::backFromEveryPage() {
    QFETCH(QString, kind);
    QFETCH(bool, keysOnly);
    QFETCH(QStringList, pages);
    WizardFixture f;
    f.wizard.show();
    f.click(qPrintable(kind));
    // Set before the walk, so that pnlKeystype later forwards to the matching recording page.
    f.child<QRadioButton>(keysOnly ? "optCapture" : "optManual")->setChecked(true);
    for (int i = 1; i < pages.size(); ++i) {
        // pages[i - 1] is the page currently shown; only pages with a required input or recording
        // need action before Next.
        if (pages[i - 1] == u"pnlName")
            f.type("edtMacroName", QStringLiteral("Walk"));
        if (pages[i - 1] == u"pnlStartApp")
            f.type("edtCommandLine", QStringLiteral("x"));
        if (pages[i - 1] == u"pnlRecordKeys") {
            f.click("cmdStartKeys");
            f.click("cmdStopKeys");
        }
        if (pages[i - 1] == u"pnlRecordMouse") {
            f.click("cmdRecordMouse");
            f.click("cmdStopMouse");
        }
        f.click("cmdNext");
        QCOMPARE(f.page(), pages[i]);
        f.click("cmdStepBack");
        QCOMPARE(f.page(), pages[i - 1]);
        QVERIFY(f.enabled("cmdNext"));
        QVERIFY(f.visible("cmdNext") && !f.visible("cmdFinished"));
        // Back is disabled only on pnlStart, which is where i == 1 returns to.
        QCOMPARE(f.enabled("cmdStepBack"), i > 1);
        f.click("cmdNext");
        QCOMPARE(f.page(), pages[i]);
    }
    // The name typed once survives all the back-and-forth steps.
    QCOMPARE(f.child<QLineEdit>("edtMacroName")->text(), QStringLiteral("Walk"));
    // Back on the first page does nothing.
    WizardFixture g;
    g.wizard.show();
    g.click("cmdStepBack");
    QCOMPARE(g.page(), QStringLiteral("pnlStart"));
}

// Returning to a recording page from the summary keeps the earlier recording valid, while entering
// it from pnlKeystype again demands a new one.
void WizardTest::backFromARecordingPageAfterRecordingKeepsNextEnabled() {
    WizardFixture f;
    f.wizard.show();
    f.openRecordingPage("optCapture", QStringLiteral("Again"));
    f.click("cmdStartKeys");
    f.click("cmdStopKeys");
    f.click("cmdNext");
    f.click("cmdStepBack"); // from the summary to the recording page
    QCOMPARE(f.page(), QStringLiteral("pnlRecordKeys"));
    QVERIFY(f.enabled("cmdNext"));
    f.click("cmdStepBack");
    f.click("cmdNext"); // entered from pnlKeystype again: a new recording is needed
    QVERIFY(!f.enabled("cmdNext"));
}

// Cancel asks kCancelQuestion; answers are taken in order from the fake, where false keeps the
// page and true closes without writing a record and clears all state.
void WizardTest::cancelAsksAndNoKeepsThePage() {
    WizardFixture f;
    f.wizard.show();
    f.openRecordingPage("optCapture", QStringLiteral("Cancelled"));
    f.click("cmdStartKeys");
    f.click("cmdStopKeys");
    f.fake.dialogs.answers = {false};
    f.click("cmdCancel");
    QCOMPARE(f.fake.dialogs.questions, QStringList{kCancelQuestion});
    QVERIFY(f.wizard.isVisible());
    QCOMPARE(f.page(), QStringLiteral("pnlRecordKeys"));

    f.fake.dialogs.answers = {true};
    f.click("cmdCancel");
    QCOMPARE(f.fake.dialogs.questions.size(), 2);
    QVERIFY(!f.wizard.isVisible());
    QCOMPARE(f.catalogue.entries(), 0);
    QVERIFY(!f.flags.authoringOpen);
    QVERIFY(!f.flags.wizardRecording);
    // Closing after a recording releases the Shift+Ctrl+F12 registration, leaving the fake with
    // none.
    QVERIFY(f.fake.hotKeys.registrations().isEmpty()); // stop hot key released
}

// Escape goes through the same confirmation as Cancel, but close() shuts the wizard without
// asking, so the question count stays at one.
void WizardTest::escapeActsAsCancelAndCloseButtonDoesNotAsk() {
    WizardFixture f;
    f.wizard.show();
    f.fake.dialogs.answers = {false};
    QTest::keyClick(&f.wizard, Qt::Key_Escape);
    QCOMPARE(f.fake.dialogs.questions, QStringList{kCancelQuestion});
    QVERIFY(f.wizard.isVisible());
    f.wizard.close();
    QCOMPARE(f.fake.dialogs.questions.size(), 1);
    QVERIFY(!f.wizard.isVisible());
}

// Return in the editor or the name field triggers the default button, Next, which moves on without
// adding a newline; on the summary the same key triggers Finished.
void WizardTest::enterInTheEditorGoesToTheSummary() {
    WizardFixture f;
    f.wizard.show();
    f.walkToContent("optRecKeys", QStringLiteral("Enter"));
    QTest::keyClicks(f.child("mmoManKeys"), QStringLiteral("ab"));
    QTest::keyClick(f.child("mmoManKeys"), Qt::Key_Return);
    QCOMPARE(f.page(), QStringLiteral("pnlFinished"));
    // Enter in a field answers the default button too.
    f.click("cmdStepBack");
    f.click("cmdStepBack");
    f.click("cmdStepBack");
    QCOMPARE(f.page(), QStringLiteral("pnlName"));
    QTest::keyClick(f.child("edtMacroName"), Qt::Key_Return);
    QCOMPARE(f.page(), QStringLiteral("pnlHotKey"));
    // The earlier Return did not add a line, so the editor still holds exactly "ab".
    QCOMPARE(f.child<QPlainTextEdit>("mmoManKeys")->toPlainText(), QStringLiteral("ab"));
    // On the summary Enter is Finished, which stands where Next stood.
    f.click("cmdNext");
    QTest::keyClick(f.child("mmoManKeys"), Qt::Key_Return);
    QCOMPARE(f.page(), QStringLiteral("pnlFinished"));
    // Return on the wizard itself activates Finished, which writes record 1 and closes.
    QTest::keyClick(&f.wizard, Qt::Key_Return);
    QVERIFY(!f.wizard.isVisible());
    QCOMPARE(f.record(1, "Name"), QStringLiteral("Enter"));
}

// Enter in the keystroke page's scratch area goes on once a recording has stopped; during
// one it types a new line there. Tab leaves it.
void WizardTest::scratchAreaEnterAndTab() {
    WizardFixture f;
    f.wizard.show();
    // Key focus only works on an active window, so the test waits for activation before any focus
    // checks.
    f.wizard.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.wizard));
    f.openRecordingPage("optCapture", QStringLiteral("Scratch"));
    auto* scratch = f.child<QPlainTextEdit>("mmoKeys");
    f.click("cmdStartKeys");
    // While recording, Return is text for the scratch area, so it adds a line and the page stays
    // put.
    QTest::keyClick(scratch, Qt::Key_Return);
    QCOMPARE(scratch->toPlainText(), QStringLiteral("\n"));
    QCOMPARE(f.page(), QStringLiteral("pnlRecordKeys"));
    f.click("cmdStopKeys");
    scratch->setFocus();
    // Tab leaves the scratch area instead of inserting a tab character.
    QTest::keyClick(scratch, Qt::Key_Tab);
    QVERIFY(!scratch->hasFocus());
    scratch->setFocus();
    QTest::keyClick(scratch, Qt::Key_Return);
    QCOMPARE(f.page(), QStringLiteral("pnlFinished"));
}

// Closing and showing again returns to pnlStart with the name, command line and hot key cleared,
// while the chosen kind and, as the test expects, the parameters field keep their values.
void WizardTest::showingAgainRestartsButKeepsTheKind() {
    WizardFixture f;
    f.wizard.show();
    f.walkToContent("optStartApp", QStringLiteral("Once"));
    QTest::keyClick(f.child("HotKey1"), Qt::Key_K, Qt::ControlModifier);
    f.type("edtCommandLine", QStringLiteral("prog"));
    f.type("edtParameters", QStringLiteral("-v"));
    f.wizard.close();
    f.wizard.show();
    QCOMPARE(f.page(), QStringLiteral("pnlStart"));
    QVERIFY(f.child<QRadioButton>("optStartApp")->isChecked());
    QCOMPARE(f.child<QLineEdit>("edtMacroName")->text(), QString());
    QCOMPARE(f.child<QLineEdit>("edtCommandLine")->text(), QString());
    QCOMPARE(f.child<QLineEdit>("edtParameters")->text(), QStringLiteral("-v"));
    QCOMPARE(f.child<authoring::HotKeyEdit>("HotKey1")->hotKey(), 0);
    QCOMPARE(f.child<QLineEdit>("HotKey1")->text(), QStringLiteral("None"));
    QVERIFY(f.enabled("cmdNext") && !f.enabled("cmdStepBack"));
    // Play buttons start disabled again, since the new run has no recording yet.
    QVERIFY(!f.enabled("cmdPlayKeys") && !f.enabled("cmdPlayMouse"));
}

// Both help buttons on the trigger page show one informational message each in order, and neither
// one may raise an error.
void WizardTest::hotKeyHelpTexts() {
    WizardFixture f;
    f.wizard.show();
    f.walkToContent("optRecKeys", QStringLiteral("Help"));
    f.click("cmdStepBack");
    f.click("cmdHotKeyHelp");
    f.click("cmdWinTitleHelp");
    QCOMPARE(f.fake.dialogs.messages.size(), 2);
    QCOMPARE(
        f.fake.dialogs.messages[0],
        QStringLiteral(
            "If you would like to launch this macro using a set of keys, type them directly into "
            "this area.  You may use Alt, Ctrl, and or Shift together with other keys to create a "
            "valid shortcut combination.  It is important to choose a unique set of keys that are "
            "not globally assigned or used by the program that this macro is intended for.  For "
            "more information, see https://support.example/quillet"));
    QCOMPARE(f.fake.dialogs.messages[1],
             QStringLiteral("To have this macro run when a particular window appears, type the "
                            "entire title (not case sensitive) of the window that you would like "
                            "Quillet to look for before running this macro.  To skip this "
                            "option, leave the area blank."));
    QVERIFY(f.fake.dialogs.errors.isEmpty());
}

// Help is opened on the release of F1 rather than the press; helpOpened counts the openings.
void WizardTest::f1OpensTheHelp() {
    WizardFixture f;
    f.wizard.show();
    f.click("cmdNext");
    QTest::keyRelease(f.child("edtMacroName"), Qt::Key_F1);
    QCOMPARE(f.helpOpened, 1);
}

// When writing the script file fails, Finished shows the path in an error, stays on the summary
// and does not touch the catalogue or bind anything. Once writes succeed again, the same click
// completes normally.
void WizardTest::unwritableScriptLeavesTheCatalogueAlone() {
    WizardFixture f;
    f.wizard.show();
    f.walkToContent("optRecKeys", QStringLiteral("Blocked"));
    QTest::keyClicks(f.child("mmoManKeys"), QStringLiteral("text"));
    f.click("cmdNext");
    {
        // The guard makes file writes fail only while it is in scope, so the second Finished below
        // runs with writes working.
        testing::FileWritesFail fail;
        f.click("cmdFinished");
    }
    QCOMPARE(f.fake.dialogs.errors,
             QStringList{QStringLiteral("Unable to write to %1")
                             .arg(f.filePath(QStringLiteral("Blocked.key")))});
    QVERIFY(f.wizard.isVisible());
    QCOMPARE(f.page(), QStringLiteral("pnlFinished"));
    // The catalogue file is not even created, so the script is written before the record.
    QVERIFY(!QFile::exists(f.catalogue.file().path()));
    QVERIFY(!f.exists(QStringLiteral("Blocked.key")));
    QCOMPARE(f.binds, 0);
    // Once the disk takes it, the same Finish succeeds.
    f.click("cmdFinished");
    QCOMPARE(f.catalogue.entries(), 1);
    QCOMPARE(fileBytes(f.filePath(QStringLiteral("Blocked.key"))), QByteArray("text\r\n"));
}

// The field accepts a combination only with Ctrl or Alt held: plain or Shift-only letters and a
// lone modifier press leave the stored value unchanged, and Backspace clears it to 0 shown as
// "None".
void WizardTest::hotKeyFieldRefusesKeysWithoutCtrlOrAlt() {
    WizardFixture f;
    f.wizard.show();
    auto* field = f.child<authoring::HotKeyEdit>("HotKey1");
    QTest::keyClick(field, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    // Shift+Ctrl gives 0x2000 | 0x4000 = 0x6000, combined with 0x74, the value the field stores
    // for F5.
    QCOMPARE(field->hotKey(), 0x6000 | 0x74);
    QCOMPARE(field->text(), QStringLiteral("Shift+Ctrl+F5"));
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(field->hotKey(), 0x6000 | 0x74);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->hotKey(), 0);
    QCOMPARE(field->text(), QStringLiteral("None"));
}

void WizardTest::captions_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    const QList<QPair<const char*, const char*>> captions{
        {"cmdStepBack", "< &Back"},
        {"cmdNext", "&Next >"},
        {"cmdFinished", "&Finished"},
        {"cmdCancel", "&Cancel"},
        {"cmdSave", "&Save"},
        {"optRecKeys", "Create a macro using &advanced options."},
        {"optRecMouse", "&Playback mouse movements, clicks, and keystrokes."},
        {"optStartApp", "&Start an Application or Launch a Document"},
        {"cmdHotKeyHelp", "Help"},
        {"cmdWinTitleHelp", "Help"},
        {"cmdBrowse", "B&rowse"},
        {"optCapture", "&Only capture keystrokes."},
        {"optManual", "Capture all mouse and keyboard actions."},
        {"cmdStartKeys", "&Start Recording"},
        {"cmdStopKeys", "Stop &Recording"},
        {"cmdPlayKeys", "&Playback"},
        {"cmdRecordMouse", "&Start Recording"},
        {"cmdStopMouse", "Stop &Recording"},
        {"cmdPlayMouse", "&Playback"},
        {"optNormalSpeed", "Play this macro back at its recorded speed."},
        {"optHighSpeed", "Play this macro back at high speed."},
    };
    // Each control's object name also serves as the row's data tag.
    for (const auto& [control, caption] : captions)
        QTest::newRow(control) << control << caption;
}

void WizardTest::captions() {
    QFETCH(QString, control);
    QFETCH(QString, caption);
    // No show() is needed; the captions are set when the wizard is built.
    WizardFixture f;
    QCOMPARE(f.child<QAbstractButton>(qPrintable(control))->text(), caption);
}

void WizardTest::pageTexts_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("start") << "pnlStart" << QStringList{"What would you like this macro to do?"};
    QTest::newRow("name") << "pnlName"
                          << QStringList{"Name Your Macro",
                                         "Type a unique name for this macro in the space below "
                                         "and select 'Next'."};
    QTest::newRow("hot key") << "pnlHotKey"
                             << QStringList{"Select Triggers",
                                            "Run when a certain set of keys is pressed.",
                                            "Run when a certain window appears.",
                                            "Create a shortcut to launch this macro."};
    QTest::newRow("start app") << "pnlStartApp"
                               << QStringList{"Start an Application",
                                              "Example Command Lines:",
                                              "C:\\Documents\\Fax Cover.doc",
                                              "Command Line:",
                                              "Parameters:",
                                              "Start In:"};
    QTest::newRow("keys or mouse")
        << "pnlKeystype" << QStringList{"Record just keys or mouse and keys?"};
    QTest::newRow("record keys")
        << "pnlRecordKeys"
        << QStringList{"Record Keystrokes",
                       "Select 'Start Recording' to begin recording each key that you type.  If "
                       "you need a place to type you may use the space below.  When you are "
                       "finshed, select 'Stop Recording'."};
    QTest::newRow("record mouse") << "pnlRecordMouse"
                                  << QStringList{"Record Mouse and Keyboard",
                                                 "<b>Shift+Ctrl+F12</b> to end recording.  To "
                                                 "cancel playback press 'Esc'."};
    QTest::newRow("editor") << "pnlManualKeys"
                            << QStringList{"Create an advanced macro",
                                           "Type the keys to be played back below.  Use the extra "
                                           "options for additional features."};
    QTest::newRow("finished")
        << "pnlFinished"
        << QStringList{"Finished",
                       "To complete the creation this macro select 'Finished'.  To modify any "
                       "previous settings select 'Back'.",
                       "Macro Name:",
                       "Macro Type:",
                       "Shortcut Keys:",
                       "Window Trigger:"};
}

// Collects the text of every label under the page widget, joins it with newlines and requires each
// expected text to appear somewhere in it, so one label may hold several expected pieces.
void WizardTest::pageTexts() {
    QFETCH(QString, page);
    QFETCH(QStringList, texts);
    WizardFixture f;
    QStringList shown;
    for (QLabel* label : f.child(qPrintable(page))->findChildren<QLabel*>())
        shown.append(label->text());
    const QString all = shown.join(u'\n');
    for (const QString& text : texts)
        QVERIFY2(all.contains(text), qPrintable(text));
}

QTEST_MAIN(WizardTest)
#include "tst_wizard.moc"
