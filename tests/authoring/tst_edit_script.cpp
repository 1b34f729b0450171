/*
 * Tests the wizard's script-editing mode. editScript loads the script named in
 * flags.editedScriptName into the manual-keys page and does not return until the editor closes, so
 * each test queues its typing and clicks with QTimer::singleShot(0) to run while the editor is
 * open. After it returns, the test checks the files on disk, flags.editedScriptName and
 * editingScript, the wizard look, and the hot-key registrations. The callback passed to editScript
 * supplies the name the script is saved under.
 */
#include "WizardFixture.h"
#include "authoring/widgets/ScriptEditorPage.h"
#include "authoring/widgets/ScriptMarker.h"
#include "support/FileWritesFail.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using namespace quillet;
using quillet::testing::WizardFixture;

namespace {

// "<missing>" makes a comparison with expected content fail with a readable value instead of
// matching an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class EditScriptTest : public QObject {
    Q_OBJECT
private slots:
    void saveWritesTheNewNameAndDropsTheOld();
    void saveUnderTheSameNameRewritesTheFile();
    void cancelWritesNothingAndRestoresTheWizard();
    void missingScriptReturnsFalse();
    void unwritableScriptKeepsTheEditorAndTheOldFile();
    void enterDoesNothingInEditMode();
    void newMacroAfterEditModeHasTheWizardLook();
    void closingTheEditorLeavesThePropertiesGuards();
    void scriptIsCheckedAgainstTheCatalogueAndTheNameAtSave();
};

void EditScriptTest::saveWritesTheNewNameAndDropsTheOld() {
    WizardFixture f;
    f.writeFile(QStringLiteral("Old.key"), "\r\n  Hello<<ENTER>>\r\nbye \r\n\r\n");
    f.flags.editedScriptName = QStringLiteral("Old");
    QString loaded;
    bool editing = false;
    QTimer::singleShot(0, [&] {
        editing = f.flags.editingScript;
        loaded = f.child<QPlainTextEdit>("mmoManKeys")->toPlainText();
        QCOMPARE(f.page(), QStringLiteral("pnlManualKeys"));
        QVERIFY(f.visible("cmdSave") && f.visible("imgEditWizard"));
        QVERIFY(!f.visible("cmdNext") && !f.visible("cmdStepBack") && !f.visible("cmdFinished"));
        // "bye!" in the saved file shows the cursor starts at the end of the loaded text.
        QTest::keyClicks(f.child("mmoManKeys"), QStringLiteral("!"));
        f.click("cmdSave");
    });
    QVERIFY(f.wizard.editScript([] { return QStringLiteral("New \t"); }));
    QVERIFY(editing);
    QCOMPARE(loaded, QStringLiteral("Hello<<ENTER>>\nbye"));
    QVERIFY(!f.flags.editingScript);
    QVERIFY(!f.wizard.isVisible());
    // Saving writes CRLF line ends and a final CRLF.
    QCOMPARE(readFile(f.filePath(QStringLiteral("New.key"))),
             QByteArray("Hello<<ENTER>>\r\nbye!\r\n"));
    // A save under a different name removes the old file.
    QVERIFY(!f.exists(QStringLiteral("Old.key")));
    QCOMPARE(f.flags.editedScriptName, QStringLiteral("New \t"));
}

void EditScriptTest::saveUnderTheSameNameRewritesTheFile() {
    WizardFixture f;
    f.writeFile(QStringLiteral("Same.key"), "one");
    f.flags.editedScriptName = QStringLiteral("Same");
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(f.child("mmoManKeys"), QStringLiteral(" two"));
        f.click("cmdSave");
    });
    QVERIFY(f.wizard.editScript([] { return QStringLiteral("Same"); }));
    // The file had no line end, and the rewrite still adds a final CRLF.
    QCOMPARE(readFile(f.filePath(QStringLiteral("Same.key"))), QByteArray("one two\r\n"));
}

void EditScriptTest::cancelWritesNothingAndRestoresTheWizard() {
    WizardFixture f;
    f.writeFile(QStringLiteral("Kept.key"), "kept");
    f.flags.editedScriptName = QStringLiteral("Kept");
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(f.child("mmoManKeys"), QStringLiteral(" changed"));
        f.click("cmdCancel");
    });
    QVERIFY(f.wizard.editScript([] { return QStringLiteral("Renamed"); }));
    // Cancel asks no question, even with unsaved changes, and writes nothing under either name.
    QVERIFY(f.fake.dialogs.questions.isEmpty());
    QCOMPARE(readFile(f.filePath(QStringLiteral("Kept.key"))), QByteArray("kept"));
    QVERIFY(!f.exists(QStringLiteral("Renamed.key")));
    QCOMPARE(f.flags.editedScriptName, QStringLiteral("Kept"));
    QVERIFY(f.fake.hotKeys.registrations().isEmpty());
    const authoring::WizardLook& look = f.wizard.logic().look();
    // After cancel, the ordinary wizard buttons are back and the Save button and edit image are
    // hidden.
    QVERIFY(look.nextVisible && look.backVisible && !look.saveVisible && !look.editImageVisible);
}

void EditScriptTest::missingScriptReturnsFalse() {
    WizardFixture f;
    f.flags.editedScriptName = QStringLiteral("Nowhere");
    QVERIFY(!f.wizard.editScript([] { return QStringLiteral("Nowhere"); }));
    QVERIFY(!f.wizard.isVisible());
    QVERIFY(!f.flags.editingScript);
    const authoring::WizardLook& look = f.wizard.logic().look();
    QVERIFY(look.nextVisible && !look.saveVisible && !look.editImageVisible);
    // A missing file resets the wizard to the Start page and never shows it.
    QCOMPARE(f.wizard.logic().page(), authoring::WizardPage::Start);
    QVERIFY(f.fake.dialogs.errors.isEmpty()); // the properties dialog tells the user
}

void EditScriptTest::unwritableScriptKeepsTheEditorAndTheOldFile() {
    WizardFixture f;
    f.writeFile(QStringLiteral("Safe.key"), "safe");
    f.flags.editedScriptName = QStringLiteral("Safe");
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        {
            // Only the save inside this block fails; the block ends before Cancel, so the cancel
            // path runs with writes working again.
            testing::FileWritesFail fail;
            f.click("cmdSave");
        }
        stayedOpen = f.wizard.isVisible();
        f.click("cmdCancel");
    });
    QVERIFY(f.wizard.editScript([] { return QStringLiteral("Other"); }));
    QVERIFY(stayedOpen);
    // The error names the target Other.key, and Safe.key is left as it was.
    QCOMPARE(
        f.fake.dialogs.errors,
        QStringList{
            QStringLiteral("Unable to write to %1").arg(f.filePath(QStringLiteral("Other.key")))});
    QCOMPARE(readFile(f.filePath(QStringLiteral("Safe.key"))), QByteArray("safe"));
    QVERIFY(!f.exists(QStringLiteral("Other.key")));
}

void EditScriptTest::enterDoesNothingInEditMode() {
    WizardFixture f;
    f.writeFile(QStringLiteral("Enter.key"), "x");
    f.flags.editedScriptName = QStringLiteral("Enter");
    QString afterEnter;
    QTimer::singleShot(0, [&] {
        QTest::keyClick(f.child("mmoManKeys"), Qt::Key_Return);
        afterEnter = f.page() + u'|' + f.child<QPlainTextEdit>("mmoManKeys")->toPlainText();
        f.click("cmdCancel");
    });
    QVERIFY(f.wizard.editScript([] { return QStringLiteral("Enter"); }));
    // Return neither moves to another page nor adds a line to the text.
    QCOMPARE(afterEnter, QStringLiteral("pnlManualKeys|x"));
}

void EditScriptTest::newMacroAfterEditModeHasTheWizardLook() {
    WizardFixture f;
    f.writeFile(QStringLiteral("Look.key"), "x");
    f.flags.editedScriptName = QStringLiteral("Look");
    QTimer::singleShot(0, [&] { f.click("cmdSave"); });
    QVERIFY(f.wizard.editScript([] { return QStringLiteral("Look"); }));
    f.wizard.show();
    QCOMPARE(f.page(), QStringLiteral("pnlStart"));
    QVERIFY(f.visible("cmdNext") && f.visible("cmdStepBack"));
    QVERIFY(!f.visible("cmdSave") && !f.visible("imgEditWizard"));
    // Showing the wizard after edit mode starts with an empty keys memo, not the edited script.
    QCOMPARE(f.child<QPlainTextEdit>("mmoManKeys")->toPlainText(), QString());
}

void EditScriptTest::closingTheEditorLeavesThePropertiesGuards() {
    WizardFixture f;
    f.writeFile(QStringLiteral("Guard.key"), "x");
    f.flags.editedScriptName = QStringLiteral("Guard");
    // The properties dialog is open: macro hot keys are held off, the stop hot key is live.
    f.flags.authoringOpen = true;
    // The stop key is enabled before editing; the single registration left afterward is that key,
    // and pressing Shift+Ctrl+F12 reaches propertiesRecordingStopped through the fixture's
    // actions.
    f.wizard.logic().recording().setStopHotKeyEnabled(true);
    QTimer::singleShot(0, [&] { f.click("cmdSave"); });
    QVERIFY(f.wizard.editScript([] { return QStringLiteral("Guard"); }));
    QVERIFY(f.flags.authoringOpen);
    QCOMPARE(f.fake.hotKeys.registrations().size(), 1);
    // A recording of the properties dialog can still be stopped by the hot key.
    QVERIFY(f.fake.hotKeys.press(platform::ModShift | platform::ModControl, platform::vk::F12));
    QCOMPARE(f.propertiesStops, 1);
}

// A <<RUN: of the name the script is saved under runs the macro itself; other names are
// looked up in the catalogue; the window-wait separator is the catalogue's.
void EditScriptTest::scriptIsCheckedAgainstTheCatalogueAndTheNameAtSave() {
    WizardFixture f;
    // With "##" as the separator, LOOKFOR:T##SECS:1 is well formed and is not marked.
    f.catalogue.file().writeString(QStringLiteral("Main"), QStringLiteral("WaitForSeparator"),
                                   QStringLiteral("##"));
    f.existingNames = QStringList{QStringLiteral("Old"), QStringLiteral("Backup")};
    const QByteArray script = "<<RUN:backup>><<RUN:renamed>><<LOOKFOR:T##SECS:1>><<RUN:Gone>>";
    f.writeFile(QStringLiteral("Old.key"), script);
    f.flags.editedScriptName = QStringLiteral("Old");
    QStringList marked;
    QTimer::singleShot(0, [&] {
        authoring::ScriptMarker* marker = f.wizard.pages().pnlManualKeys->marker();
        // The check runs in the background, so the marks are read only once no check is pending.
        QVERIFY(QTest::qWaitFor([&] { return !marker->isCheckPending(); }));
        for (const runtime::ScriptMark& mark : marker->lastCheck().marks)
            marked.append(QString::fromUtf8(script.mid(mark.position, mark.length)));
        f.click("cmdCancel");
    });
    QVERIFY(f.wizard.editScript([] { return QStringLiteral("Renamed"); }));
    // "renamed" is marked even though the callback returns "Renamed", so the name given at save
    // does not count during this check.
    QCOMPARE(marked, (QStringList{"renamed", "Gone"}));

    f.wizard.logic().fields().name = QStringLiteral("Fresh");
    // ownName follows fields().name as soon as the name changes.
    QCOMPARE(f.wizard.logic().scriptCheckContext().ownName, QStringLiteral("Fresh"));
}

QTEST_MAIN(EditScriptTest)
#include "tst_edit_script.moc"
