/*
 * Drives the macro properties dialog against a five-record catalogue in a temporary macro folder,
 * using fakes for the journal recorder, hot keys, dialogs and the script editor. Each test opens a
 * record, acts on controls through their object names, and then checks the catalogue text, the
 * folder's files, the shared RuntimeFlags, the stop hot key slot and the ProgramActions callbacks
 * logged in m_calls. The rules covered include name checks at OK and moving a macro's file when
 * its name changes. They also cover moving the file back when the catalogue write fails,
 * re-recording through the scratch ~temp.dat, and handing advanced scripts to the editor.
 */
#include "authoring/ScriptEditor.h"
#include "authoring/widgets/HotKeyEdit.h"
#include "authoring/widgets/TfrmProperties.h"
#include "common/ProgramActions.h"
#include "keys/HotKeySlot.h"
#include "runtime/RuntimeFlags.h"
#include "support/CatalogueFixture.h"
#include "support/FileWritesFail.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace quillet;
using authoring::TfrmProperties;

namespace {

// Records 1 to 4 are one of each kind, by Type 1 to 4. Record 5 has Type 7, which the dialog shows
// as an unknown kind, and it has no HotKey or Trigger. Record 1 packs the program, parameters and
// start folder into FileName, separated by '~~'. HotKey 16449 is 0x4041 (Ctrl+A) and 32834 is
// 0x8042 (Alt+B).
const QByteArray kCatalogue = "[Main]\r\nEntries=5\r\n"
                              "[Macro1]\r\nName=Editor\r\nType=1\r\nHotKey=16449\r\n"
                              "FileName=/usr/bin/xed~~-n~~/tmp\r\nTrigger=Untitled\r\n"
                              "[Macro2]\r\nName=Notes\r\nType=2\r\nHotKey=0\r\n"
                              "FileName=Notes.dat\r\nTrigger=\r\n"
                              "[Macro3]\r\nName=Clicks\r\nType=3\r\nHotKey=32834\r\n"
                              "FileName=Clicks.dat\r\nTrigger=\r\nSpeed=2\r\n"
                              "[Macro4]\r\nName=Greet\r\nType=4\r\nHotKey=0\r\n"
                              "FileName=Greet.key\r\nTrigger=Login\r\n"
                              "[Macro5]\r\nName=Odd\r\nType=7\r\nFileName=odd.bin\r\n";

// The wizard window as script editor: loads the edited script, lets the test act as the
// user (Save with a new text, or Cancel), and ends as the wizard's closing step does.
class FakeScriptEditor : public authoring::ScriptEditor {
public:
    FakeScriptEditor(runtime::RuntimeFlags& flags, keys::HotKeySlot& stopKey, QString folder)
        : m_flags(flags), m_stopKey(stopKey), m_folder(std::move(folder)) {}

    // Logs the flags at the moment of the call, then loads <folder><editedScriptName>.key and
    // returns false when that file cannot be opened. With saveText set, it deletes the old script
    // and writes the new text under the name that nameAtSave returns at that moment, with trailing
    // blanks trimmed. It then stores that untrimmed name back into editedScriptName.
    bool editScript(const std::function<QString()>& nameAtSave) override {
        calls.append(QStringLiteral("edit %1 editing=%2")
                         .arg(m_flags.editedScriptName)
                         .arg(m_flags.editingScript));
        QFile old(m_folder + m_flags.editedScriptName + QStringLiteral(".key"));
        if (!old.open(QIODevice::ReadOnly))
            return false;
        loaded = QString::fromUtf8(old.readAll()).trimmed();
        old.close();
        if (saveText) {
            QFile::remove(old.fileName());
            const QString name = nameAtSave();
            QFile saved(m_folder + catalogue::trimTrailing(name) + QStringLiteral(".key"));
            if (saved.open(QIODevice::WriteOnly))
                saved.write(saveText->toUtf8());
            m_flags.editedScriptName = name;
        }
        // Clearing authoringOpen and disabling the stop key mirrors the editor's closing. The
        // editScript test then expects the still-open dialog to have both set again.
        m_flags.authoringOpen = false;
        m_stopKey.setEnabled(false);
        return true;
    }

    std::optional<QString> saveText; // Save with this text; Cancel when unset
    // Text of the edited script as loaded, trimmed of surrounding whitespace.
    QString loaded;
    QStringList calls;

private:
    runtime::RuntimeFlags& m_flags;
    keys::HotKeySlot& m_stopKey;
    QString m_folder;
};

} // namespace

class MacroPropertiesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CatalogueFixture> m_fixture;
    // Shared with the dialog and the fake editor. authoringOpen, editingScript and
    // editedScriptName are checked to follow the dialog's open, edit and close steps.
    runtime::RuntimeFlags m_flags;
    // Set to 0x607B (Shift+Ctrl+F12) and disabled in init, so a test can see the dialog enable it
    // on open and disable it on close.
    std::unique_ptr<keys::HotKeySlot> m_stopKey;
    std::unique_ptr<FakeScriptEditor> m_editor;
    common::ProgramActions m_actions;
    std::unique_ptr<TfrmProperties> m_window;
    // The ProgramActions callbacks in call order. It is cleared after the window is built.
    QStringList m_calls;

    QByteArray read(const QString& name) const {
        QFile file(m_fixture->filePath(name));
        // A file that cannot be opened reads as '<missing>', so a missing file stays
        // distinguishable from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString catalogueText() const { return QString::fromUtf8(read("macros.ini")); }
    // The macro folder's files besides the catalogue, sorted.
    QStringList files() const {
        QStringList names = QDir(m_fixture->dir.path()).entryList(QDir::Files);
        names.removeAll(QStringLiteral("macros.ini"));
        return names;
    }
    // Reads a key of record n, or returns '<missing>' when the key is absent.
    QString key(int n, const char* name) {
        return m_fixture->catalogue.readRecord(n, QString::fromLatin1(name),
                                               QStringLiteral("<missing>"));
    }

    template <typename T> T* child(const QString& name) {
        T* found = m_window->findChild<T*>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return child<QPushButton>(QString::fromLatin1(name)); }
    void click(const char* name) {
        QPushButton* target = button(name);
        QVERIFY(target);
        // Clicking a disabled button fails the test with the button's name, rather than passing as
        // a silent no-op.
        QVERIFY2(target->isEnabled(), name);
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // setText bypasses typing, so the name arrives exactly as given, trailing blanks included.
    void typeName(const QString& name) { edit("edtMacroName")->setText(name); }
    void open(int n) {
        m_window->openRecord(n);
        QVERIFY(m_window->isVisible());
    }
    // Record, Stop, Play, OK, Cancel.
    QList<bool> buttonStates() {
        return {button("cmdRecord")->isEnabled(), button("cmdStop")->isEnabled(),
                button("cmdPlay")->isEnabled(), button("Button2")->isEnabled(),
                button("cmdCancelProps")->isEnabled()};
    }
    void pressStopKey() {
        // 0x7B with Shift and Ctrl is the combination set in init as 0x607B, the stop key.
        m_fixture->fake.hotKeys.press(platform::ModShift | platform::ModControl, 0x7B);
    }

private slots:
    void init() {
        m_fixture = std::make_unique<testing::CatalogueFixture>();
        // Every test starts from kCatalogue, plus the journals of records 2 and 3 and the script
        // of record 4. Record 1 launches a program, and record 5's file is never written.
        m_fixture->writeCatalogue(kCatalogue);
        m_fixture->writeFile("Notes.dat", "notes journal");
        m_fixture->writeFile("Clicks.dat", "clicks journal");
        m_fixture->writeFile("Greet.key", "Hello<<ENTER>>\r\n");
        // The same members are reused across tests and the fake editor and window hold references
        // to them, so they are reset in place instead of being replaced.
        m_flags = {};
        m_stopKey = std::make_unique<keys::HotKeySlot>(m_fixture->fake.hotKeys);
        m_stopKey->setEnabled(false);
        // Same value that pressStopKey presses through the fake hot keys.
        m_stopKey->setHotKey(0x607B);
        m_editor =
            std::make_unique<FakeScriptEditor>(m_flags, *m_stopKey, m_fixture->catalogue.folder());
        m_actions = {};
        m_actions.bindHotKeySlots = [this] { m_calls.append(QStringLiteral("bind")); };
        m_actions.setListWindowVisible = [this](bool visible) {
            m_calls.append(visible ? QStringLiteral("list shown") : QStringLiteral("list hidden"));
        };
        m_actions.openHelp = [this] { m_calls.append(QStringLiteral("help")); };
        m_actions.macroRenamed = [this](const QString& oldName, const QString& newName) {
            m_calls.append(QStringLiteral("renamed %1 to %2").arg(oldName, newName));
        };
        m_window = std::make_unique<TfrmProperties>(m_fixture->catalogue, m_fixture->fake.view(),
                                                    m_flags, *m_editor, *m_stopKey, m_actions);
        // Callbacks fired while the window is built are dropped, so each test sees only its own.
        m_calls.clear();
    }

    void cleanup() {
        // The window goes first because it holds references to the editor and the stop key slot,
        // and the editor holds one to the slot.
        m_window.reset();
        m_editor.reset();
        m_stopKey.reset();
    }

    void showsEachKind_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("hotKey");
        // Rows give the kind label, the kind-specific controls that must be visible, and the hot
        // key text. An unknown Type shows an empty label and none of the controls.
        QTest::newRow("application")
            << 1 << "Start an Application or Launch a Document"
            << QStringList{"imgStartApp",   "lblF",       "edtFileName", "cmdBrowse", "lblParams",
                           "edtParameters", "lblStartIn", "edtStartIn",  "cmdStartIn"}
            << "Ctrl+A";
        QTest::newRow("keystrokes") << 2 << "Playback Keystrokes"
                                    << QStringList{"imgKeys", "pnlRecord", "lblTriggers"} << "None";
        QTest::newRow("mouse and keyboard")
            << 3 << "Playback Mouse and Keyboard"
            << QStringList{"imgRecorder", "pnlRecord", "optNormalSpeed", "optHighSpeed",
                           "lblTriggers"}
            << "Alt+B";
        QTest::newRow("advanced") << 4 << "Playback Manually Created Keystrokes"
                                  << QStringList{"imgManKeys", "cmdEditManKeys", "lblTriggers"}
                                  << "None";
        QTest::newRow("unknown kind") << 5 << "" << QStringList{} << "None";
    }

    void showsEachKind() {
        QFETCH(int, n);
        QFETCH(QString, type);
        QFETCH(QStringList, shown);
        QFETCH(QString, hotKey);
        open(n);
        QCOMPARE(m_window->windowTitle(), "Macro Properties");
        QCOMPARE(m_window->size(), QSize(358, 392));
        QCOMPARE(child<QLabel>("lblMacroType")->text(), type);
        const QStringList kindSpecific{
            "imgStartApp",    "imgKeys",      "imgRecorder", "imgManKeys",    "pnlRecord",
            "optNormalSpeed", "optHighSpeed", "lblF",        "edtFileName",   "cmdBrowse",
            "cmdEditManKeys", "lblTriggers",  "lblParams",   "edtParameters", "lblStartIn",
            "edtStartIn",     "cmdStartIn"};
        // Each control in the list must exist, and it must be visible exactly when the row names
        // it.
        for (const QString& name : kindSpecific) {
            auto* control = child<QWidget>(name);
            QVERIFY(control);
            QVERIFY2(control->isVisibleTo(m_window.get()) == shown.contains(name),
                     qPrintable(name));
        }
        QCOMPARE(edit("edtMacroName")->text(), key(n, "Name"));
        QCOMPARE(edit("edtMacroName")->maxLength(), 50);
        QCOMPARE(edit("edtTrigger")->text(), m_fixture->catalogue.readRecord(n, "Trigger", ""));
        QCOMPARE(child<QLineEdit>("HotKey1")->text(), hotKey);
        // Either the application's focus or the window's own focus widget may be the name box,
        // because the window need not be active during the test.
        QCOMPARE(QApplication::focusWidget() == edit("edtMacroName") ||
                     m_window->focusWidget() == edit("edtMacroName"),
                 true);
        // Opening sets authoringOpen, enables the stop key and records the macro's name as the
        // edited script name.
        QVERIFY(m_flags.authoringOpen);
        QVERIFY(m_stopKey->isEnabled());
        QCOMPARE(m_flags.editedScriptName, key(n, "Name"));
        // After opening, Stop is the only disabled button.
        QCOMPARE(buttonStates(), (QList<bool>{true, false, true, true, true}));
    }

    void showsApplicationFields() {
        open(1);
        QCOMPARE(edit("edtFileName")->text(), "/usr/bin/xed");
        QCOMPARE(edit("edtParameters")->text(), "-n");
        QCOMPARE(edit("edtStartIn")->text(), "/tmp");
        // After FileName is changed to a value without parts, the next open shows 'xterm' and two
        // empty fields. This shows the record is read again on each open.
        m_fixture->catalogue.writeRecord(1, "FileName", "xterm");
        click("cmdCancelProps");
        open(1);
        QCOMPARE(edit("edtFileName")->text(), "xterm");
        QCOMPARE(edit("edtParameters")->text(), "");
        QCOMPARE(edit("edtStartIn")->text(), "");
    }

    void showsSpeedAndPreparesTheJournal() {
        open(3);
        QVERIFY(child<QRadioButton>("optHighSpeed")->isChecked());
        QCOMPARE(m_fixture->fake.journal.playBackFileName(), m_fixture->filePath("Clicks.dat"));
        // Opening a mouse-and-keyboard macro points the journal at its own file for playback and
        // at ~temp.dat for any new recording, with all events recorded.
        QCOMPARE(m_fixture->fake.journal.recordFileName(), m_fixture->filePath("~temp.dat"));
        QVERIFY(!m_fixture->fake.journal.keyStrokesOnly());
        click("cmdCancelProps");
        // Speed 2 selects high speed and Speed 1 selects normal speed.
        m_fixture->catalogue.writeRecord(3, "Speed", "1");
        open(3);
        QVERIFY(child<QRadioButton>("optNormalSpeed")->isChecked());
        click("cmdCancelProps");
        // A keystrokes macro sets the journal to high-speed, keystrokes-only playback.
        open(2);
        QVERIFY(m_fixture->fake.journal.hiSpeedPlayBack());
        QVERIFY(m_fixture->fake.journal.keyStrokesOnly());
    }

    void renameMovesTheFile_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("files");
        // Each row gives the new name, the FileName expected after OK, and the expected files
        // apart from the stray Clicks2.dat. Trailing blanks are trimmed from the name and the
        // file, and the extension follows the macro's kind.
        QTest::newRow("keystrokes")
            << 2 << "Memo"
            << "Memo.dat" << QStringList{"Clicks.dat", "Greet.key", "Memo.dat"};
        QTest::newRow("trailing blanks")
            << 2 << "Memo  "
            << "Memo.dat" << QStringList{"Clicks.dat", "Greet.key", "Memo.dat"};
        QTest::newRow("mouse and keyboard")
            << 3 << "Taps"
            << "Taps.dat" << QStringList{"Greet.key", "Notes.dat", "Taps.dat"};
        QTest::newRow("advanced") << 4 << "Welcome"
                                  << "Welcome.key"
                                  << QStringList{"Clicks.dat", "Notes.dat", "Welcome.key"};
        // 'Greet ' trims to the old name, so nothing moves and no rename is reported.
        QTest::newRow("only trailing blanks added")
            << 4 << "Greet "
            << "Greet.key" << QStringList{"Clicks.dat", "Greet.key", "Notes.dat"};
        // A change of case alone still counts as a rename, and the file follows it.
        QTest::newRow("case only")
            << 2 << "NOTES"
            << "NOTES.dat" << QStringList{"Clicks.dat", "Greet.key", "NOTES.dat"};
        // An application has no file of its own, so its FileName stays as it was.
        QTest::newRow("application")
            << 1 << "Browser"
            << "/usr/bin/xed~~-n~~/tmp" << QStringList{"Clicks.dat", "Greet.key", "Notes.dat"};
        // A file left by an abandoned recording under the new name gives way.
        QTest::newRow("over a stray file")
            << 2 << "Clicks2"
            << "Clicks2.dat" << QStringList{"Clicks.dat", "Clicks2.dat", "Greet.key"};
    }

    void renameMovesTheFile() {
        QFETCH(int, n);
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QFETCH(QStringList, files);
        // Every row starts with a stray Clicks2.dat. Only the row that renames to Clicks2 expects
        // that file replaced by Notes.dat's content.
        m_fixture->writeFile("Clicks2.dat", "stray");
        // The content is read before the rename so it can be compared at the new path afterwards.
        const QByteArray content = read(key(n, "FileName"));
        const QString oldName = key(n, "Name");
        open(n);
        typeName(name);
        click("Button2");
        QVERIFY(m_fixture->fake.dialogs.errors.isEmpty());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(key(n, "Name"), catalogue::trimTrailing(name));
        QCOMPARE(key(n, "FileName"), fileName);
        if (n != 1)
            QCOMPARE(read(fileName), content);
        // The stray file stays in every row's list. In the 'over a stray file' row, Notes.dat is
        // gone because it became Clicks2.dat.
        files.append("Clicks2.dat");
        files.removeDuplicates();
        if (n == 2 && name == "Clicks2")
            files.removeAll("Notes.dat");
        files.sort();
        QCOMPARE(this->files(), files);
        // The shortcuts placed for the macro follow it, once its record is written.
        QStringList calls{"bind"};
        // The rename callback fires only when the trimmed name differs from the old one, and it
        // comes before the hot keys are bound again.
        if (catalogue::trimTrailing(name) != oldName)
            calls.prepend(
                QStringLiteral("renamed %1 to %2").arg(oldName, catalogue::trimTrailing(name)));
        QCOMPARE(m_calls, calls);
        // OK closes the dialog, which clears authoringOpen and disables the stop key.
        QVERIFY(!m_flags.authoringOpen);
        QVERIFY(!m_stopKey->isEnabled());
    }

    void okWritesTheRecord() {
        open(3);
        typeName("Clicks");
        edit("edtTrigger")->setText("Some Window");
        // 0x6041 is Shift 0x2000 + Ctrl 0x4000 + 0x41, and it is stored in decimal as 24641.
        child<authoring::HotKeyEdit>("HotKey1")->setHotKey(0x6041);
        QTest::mouseClick(child<QRadioButton>("optNormalSpeed"), Qt::LeftButton, {}, QPoint(6, 10));
        click("Button2");
        QCOMPARE(key(3, "HotKey"), "24641");
        QCOMPARE(key(3, "Trigger"), "Some Window");
        // Normal speed is stored as '1'. FileName and Type stay as they were, because the name did
        // not change.
        QCOMPARE(key(3, "Speed"), "1");
        QCOMPARE(key(3, "FileName"), "Clicks.dat");
        QCOMPARE(key(3, "Type"), "3");

        open(1);
        edit("edtFileName")->setText("/usr/bin/xterm  ");
        edit("edtParameters")->clear();
        edit("edtStartIn")->clear();
        click("Button2");
        // Trailing blanks of the program are dropped, and the empty parameter and folder parts
        // still keep their separators: '/usr/bin/xterm' + '~~' + '' + '~~' + ''.
        QCOMPARE(key(1, "FileName"), "/usr/bin/xterm~~~~");
        // Only mouse-and-keyboard records get a Speed key.
        QCOMPARE(key(1, "Speed"), "<missing>");

        // Enter presses OK.
        open(4);
        typeName("Hi");
        // Enter in the name box triggers OK, which writes the record and renames Greet.key to
        // Hi.key.
        QTest::keyClick(edit("edtMacroName"), Qt::Key_Return);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(key(4, "Name"), "Hi");
        QCOMPARE(files(), (QStringList{"Clicks.dat", "Hi.key", "Notes.dat"}));
    }

    void blankNameIsStoredEmpty() {
        open(1);
        // A name of only blanks passes here and is stored trimmed to empty, while the empty name
        // on record 2 in refusedNames is refused.
        typeName("   ");
        click("Button2");
        QVERIFY(m_fixture->fake.dialogs.errors.isEmpty());
        QCOMPARE(key(1, "Name"), "");
    }

    void refusedNames_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        const QString unsafe =
            "A macro name cannot contain \"/\" or \"\\\" and cannot be \".\" or \"..\", because "
            "it names the macro's file.  Please select another.";
        const QString existing =
            "You have selected a name of an existing macro, please select another.";
        // Names are trimmed before the checks, so '..  ' counts as '..' and 'Clicks ' matches
        // record 3. Matching against other macros ignores case, so 'nOTES' matches Notes.
        QTest::newRow("empty") << 2 << ""
                               << "Please enter a name for this macro.";
        QTest::newRow("slash") << 2 << "a/b" << unsafe;
        QTest::newRow("backslash") << 4 << "..\\b" << unsafe;
        QTest::newRow("dot") << 2 << "." << unsafe;
        QTest::newRow("dot dot with blanks") << 4 << "..  " << unsafe;
        QTest::newRow("another macro") << 2 << "Greet" << existing;
        QTest::newRow("another macro, other case") << 4 << "nOTES" << existing;
        QTest::newRow("another macro, trailing blanks") << 1 << "Clicks " << existing;
        // ~temp is refused because ~temp.dat is the scratch file for new recordings.
        QTest::newRow("scratch name") << 3 << "~temp"
                                      << "The name \"~temp\" is used for new recordings and "
                                         "cannot name a recorded macro.  Please select another.";
    }

    void refusedNames() {
        QFETCH(int, n);
        QFETCH(QString, name);
        QFETCH(QString, error);
        const QString before = catalogueText();
        const QStringList filesBefore = files();
        open(n);
        typeName(name);
        // OK is focused first so the test can see focus move back to the name box after the
        // refusal.
        button("Button2")->setFocus();
        click("Button2");
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{error});
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->focusWidget(), edit("edtMacroName"));
        // A refused name leaves the catalogue, the files and the callbacks untouched, and the
        // dialog stays open and authoring.
        QCOMPARE(catalogueText(), before);
        QCOMPARE(files(), filesBefore);
        QVERIFY(m_calls.isEmpty());
        QVERIFY(m_flags.authoringOpen);
        // Cancel afterwards leaves everything as it was.
        click("cmdCancelProps");
        QCOMPARE(catalogueText(), before);
        QVERIFY(!m_flags.authoringOpen);
    }

    void applicationNeedsAProgram() {
        const QString before = catalogueText();
        open(1);
        // An application without a program is refused, focus moves to Browse, and the catalogue is
        // not written.
        edit("edtFileName")->clear();
        click("Button2");
        QCOMPARE(m_fixture->fake.dialogs.errors,
                 QStringList{"Please specify an application or document to launch.  You can "
                             "search for files by selecting 'Browse'."});
        QCOMPARE(m_window->focusWidget(), button("cmdBrowse"));
        QCOMPARE(catalogueText(), before);
    }

    // A macro whose name already appears twice can still be edited under its own name.
    void unchangedNameIsNotCheckedAgainstOthers() {
        // Record 5 is renamed to Notes, so two records share that name. Record 2 keeps its own
        // name, and OK must not treat record 5 as a clash.
        m_fixture->catalogue.writeRecord(5, "Name", "Notes");
        open(2);
        child<authoring::HotKeyEdit>("HotKey1")->setHotKey(0x4042);
        click("Button2");
        QVERIFY(m_fixture->fake.dialogs.errors.isEmpty());
        QCOMPARE(key(2, "HotKey"), "16450");
    }

    void reRecordThenOk_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("name");
        QTest::newRow("keystrokes") << 2 << "Notes";
        QTest::newRow("keystrokes renamed") << 2 << "Memo";
        QTest::newRow("mouse and keyboard renamed") << 3 << "Taps";
    }

    // Recording goes to ~temp.dat, with keys=1 (keystrokes only) for record 2 and keys=0 for
    // record 3. After the stop, OK moves ~temp.dat to the new name's .dat and removes the old file
    // when the name changed.
    void reRecordThenOk() {
        QFETCH(int, n);
        QFETCH(QString, name);
        const QString oldFile = key(n, "FileName");
        open(n);
        typeName(name);
        click("cmdRecord");
        QCOMPARE(m_fixture->fake.journal.calls,
                 QStringList{QStringLiteral("StartRecording %1 keys=%2")
                                 .arg(m_fixture->filePath("~temp.dat"))
                                 .arg(n == 2 ? 1 : 0)});
        // While recording, only Stop is enabled.
        QCOMPARE(buttonStates(), (QList<bool>{false, true, false, false, false}));
        // Writing ~temp.dat here gives OK a recording to move.
        m_fixture->writeFile("~temp.dat", "new journal");
        // A mouse-and-keyboard recording hides the dialog and the list, and the stop hot key ends
        // it and shows the list again. A keystrokes recording keeps the dialog up with focus in
        // the scratch area, and the Stop button ends it.
        if (n == 3) {
            QVERIFY(!m_window->isVisible());
            QCOMPARE(m_calls, QStringList{"list hidden"});
            QVERIFY(m_stopKey->isEnabled());
            QVERIFY(m_fixture->fake.hotKeys.press(platform::ModShift | platform::ModControl, 0x7B));
            QCOMPARE(m_calls, (QStringList{"list hidden", "list shown"}));
        } else {
            QVERIFY(m_window->isVisible());
            QCOMPARE(m_window->focusWidget(), child<QPlainTextEdit>("mmoKeys"));
            click("cmdStop");
        }
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_fixture->fake.journal.calls.last(), "StopRecording");
        QCOMPARE(buttonStates(), (QList<bool>{true, false, true, true, true}));
        click("Button2");
        QCOMPARE(read(name + ".dat"), "new journal");
        QCOMPARE(key(n, "FileName"), name + ".dat");
        QVERIFY(!m_fixture->exists("~temp.dat"));
        // When the name is unchanged, the old and new files are the same path, so the old file is
        // checked as gone only after a rename.
        if (name + ".dat" != oldFile)
            QVERIFY(!m_fixture->exists(oldFile));
    }

    // The keys that pressed Stop Recording reach the journal, which leaves them out of the
    // recording; a click leaves nothing out.
    void stopButtonTellsTheKeysThatPressedIt_data() {
        // stopKeys is the hot key value of the keys that pressed Stop: 0x8052 is Alt 0x8000 + 0x52
        // for R, and 0x20 is Space alone. A mouse click gives 0.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("stopKeys");
        QTest::newRow("mouse") << "mouse" << 0;
        QTest::newRow("accelerator Alt+R") << "accelerator" << 0x8052;
        QTest::newRow("Space on the focused button") << "space" << 0x20;
    }
    void stopButtonTellsTheKeysThatPressedIt() {
        QFETCH(QString, how);
        QFETCH(int, stopKeys);
        open(2);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_fixture->fake.journal.setStopKeys(0x1234); // whatever a stop before left
        click("cmdRecord");
        if (how == "mouse") {
            click("cmdStop");
        } else if (how == "accelerator") {
            // Alt+R is typed into the scratch area, which has focus while recording, and reaches
            // Stop through its accelerator.
            QTest::keyClick(child<QPlainTextEdit>("mmoKeys"), Qt::Key_R, Qt::AltModifier);
        } else {
            button("cmdStop")->setFocus();
            QTest::keyClick(button("cmdStop"), Qt::Key_Space);
        }
        // QTRY_COMPARE keeps processing events until the stop arrives or the timeout ends.
        QTRY_COMPARE(m_fixture->fake.journal.calls.last(), "StopRecording");
        QCOMPARE(m_fixture->fake.journal.stopKeys(), stopKeys);
        // The stop hot key presses no button.
        click("cmdRecord");
        // A stop by the hot key leaves the journal's stop keys at 0, replacing the value set by
        // the previous stop.
        pressStopKey();
        QCOMPARE(m_fixture->fake.journal.calls.last(), "StopRecording");
        QCOMPARE(m_fixture->fake.journal.stopKeys(), 0);
    }

    // The scratch area is a place to type while recording; otherwise Enter there is OK and
    // Tab moves on.
    void scratchAreaEnterAndTab() {
        open(2);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* scratch = child<QPlainTextEdit>("mmoKeys");
        click("cmdRecord");
        QTest::keyClicks(scratch, "ab");
        QTest::keyClick(scratch, Qt::Key_Return);
        QCOMPARE(scratch->toPlainText(), "ab\n"); // OK is off while recording
        click("cmdStop");
        scratch->setFocus();
        // Once recording has stopped, Tab leaves the scratch area without inserting anything and
        // moves focus to OK.
        QTest::keyClick(scratch, Qt::Key_Tab);
        QCOMPARE(m_window->focusWidget(), button("Button2"));
        QCOMPARE(scratch->toPlainText(), "ab\n");
        scratch->setFocus();
        // The journal file is written only now, so OK takes ~temp.dat as it is when OK is pressed.
        m_fixture->writeFile("~temp.dat", "new journal");
        QTest::keyClick(scratch, Qt::Key_Return);
        QVERIFY(!m_window->isVisible()); // OK wrote and closed
        QCOMPARE(read("Notes.dat"), "new journal");
    }

    void reRecordThenCancel() {
        open(2);
        typeName("Memo");
        click("cmdRecord");
        m_fixture->writeFile("~temp.dat", "new journal");
        click("cmdStop");
        // Cancel drops both the recording and the typed name: Notes.dat and the record stay,
        // ~temp.dat is deleted and no callback runs.
        click("cmdCancelProps");
        QCOMPARE(read("Notes.dat"), "notes journal");
        QVERIFY(!m_fixture->exists("~temp.dat"));
        QCOMPARE(key(2, "Name"), "Notes");
        QVERIFY(m_calls.isEmpty());
        // The next visit starts without the recording.
        open(2);
        click("Button2");
        QCOMPARE(read("Notes.dat"), "notes journal");
    }

    // A recording that produced no file keeps the old journal.
    void failedRecordingKeepsTheJournal() {
        open(2);
        click("cmdRecord");
        // The failed signal ends the recording and restores the button states from opening. No
        // ~temp.dat exists, so OK keeps the old journal and FileName.
        emit m_fixture->fake.journal.failed("Cannot record");
        QCOMPARE(buttonStates(), (QList<bool>{true, false, true, true, true}));
        click("Button2");
        QCOMPARE(read("Notes.dat"), "notes journal");
        QCOMPARE(key(2, "FileName"), "Notes.dat");
    }

    void playback() {
        open(3);
        // The chosen speed is passed to the journal at Play, without OK being pressed first.
        QTest::mouseClick(child<QRadioButton>("optNormalSpeed"), Qt::LeftButton, {}, QPoint(6, 10));
        click("cmdPlay");
        QCOMPARE(m_fixture->fake.journal.calls.last(),
                 QStringLiteral("PlayBack %1 hi=0 keys=0").arg(m_fixture->filePath("Clicks.dat")));
        QTest::mouseClick(child<QRadioButton>("optHighSpeed"), Qt::LeftButton, {}, QPoint(6, 10));
        // Another user of the journal control changed its settings meanwhile.
        m_fixture->fake.journal.setPlayBackFileName("/elsewhere.dat");
        // Play sets the file and the speed again each time, so settings changed elsewhere do not
        // carry into the playback.
        click("cmdPlay");
        QCOMPARE(m_fixture->fake.journal.calls.last(),
                 QStringLiteral("PlayBack %1 hi=1 keys=0").arg(m_fixture->filePath("Clicks.dat")));
        click("cmdRecord");
        // After a new recording, Play uses ~temp.dat and keeps the high speed chosen above.
        pressStopKey();
        click("cmdPlay");
        QCOMPARE(m_fixture->fake.journal.calls.last(),
                 QStringLiteral("PlayBack %1 hi=1 keys=0").arg(m_fixture->filePath("~temp.dat")));
        click("cmdCancelProps");

        open(2);
        // A keystrokes macro plays at high speed with keystrokes only, whatever the journal was
        // set to beforehand.
        m_fixture->fake.journal.setHiSpeedPlayBack(false);
        click("cmdPlay");
        QCOMPARE(m_fixture->fake.journal.calls.last(),
                 QStringLiteral("PlayBack %1 hi=1 keys=1").arg(m_fixture->filePath("Notes.dat")));
    }

    // Closing the window while recording ends the recording and drops it; Escape is
    // ignored while recording and cancels otherwise.
    void closingWhileRecording() {
        open(2);
        click("cmdRecord");
        m_fixture->writeFile("~temp.dat", "new journal");
        // Escape while recording changes nothing: the journal still holds only the StartRecording
        // call.
        QTest::keyClick(child<QPlainTextEdit>("mmoKeys"), Qt::Key_Escape);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_fixture->fake.journal.calls.size(), 1);
        // Closing stops the recording, discards ~temp.dat, and releases authoringOpen and the stop
        // key.
        m_window->close();
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_fixture->fake.journal.calls.last(), "StopRecording");
        QCOMPARE(read("Notes.dat"), "notes journal");
        QVERIFY(!m_fixture->exists("~temp.dat"));
        QVERIFY(!m_flags.authoringOpen);
        QVERIFY(!m_stopKey->isEnabled());

        open(2);
        typeName("Memo");
        // Escape when not recording cancels, so the typed name is not stored.
        QTest::keyClick(edit("edtMacroName"), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(key(2, "Name"), "Notes");
    }

    // The stop key ends only a recording of this dialog.
    void stopKeyWithoutRecording() {
        open(3);
        pressStopKey();
        QVERIFY(m_fixture->fake.journal.calls.isEmpty());
        QVERIFY(m_calls.isEmpty());
    }

    void editScript() {
        open(4);
        // The fake logs that the editor was called with editingScript set and the record's name as
        // editedScriptName. editingScript is clear again afterwards.
        click("cmdEditManKeys");
        QCOMPARE(m_editor->calls, QStringList{"edit Greet editing=1"});
        QCOMPARE(m_editor->loaded, "Hello<<ENTER>>");
        QVERIFY(!m_flags.editingScript);
        // The editor's closing released these; the dialog is still open.
        QVERIFY(m_flags.authoringOpen);
        QVERIFY(m_stopKey->isEnabled());
        QVERIFY(m_fixture->fake.dialogs.errors.isEmpty());
        QVERIFY(m_window->isVisible());
    }

    void editMissingScript() {
        // Without Greet.key the editor returns false, so the dialog reports the load error and
        // stays open.
        QFile::remove(m_fixture->filePath("Greet.key"));
        open(4);
        click("cmdEditManKeys");
        QCOMPARE(m_fixture->fake.dialogs.errors,
                 QStringList{"Error: Quillet could not load the macro file for this macro"});
        QVERIFY(!m_flags.editingScript);
        QVERIFY(m_window->isVisible());
    }

    // Save writes under the name in the box, so a name that is refused at OK is refused
    // before the editor opens.
    void editScriptRefusesTheName() {
        open(4);
        typeName("Notes");
        click("cmdEditManKeys");
        QVERIFY(m_editor->calls.isEmpty());
        QCOMPARE(m_fixture->fake.dialogs.errors,
                 QStringList{"You have selected a name of an existing macro, please select "
                             "another."});
    }

    void saveThenClose_data() {
        QTest::addColumn<QString>("nameAtSave");
        QTest::addColumn<QString>("nameAtOk");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("script");
        // nameAtSave is in the name box when the editor saves, and nameAtOk when OK or Cancel is
        // pressed. 'script' is the only .key file expected afterwards, and the record must name
        // it.
        QTest::newRow("renamed, OK") << "Welcome"
                                     << "Welcome" << true << "Welcome.key";
        // Cancel after a Save under a new name still ends with the saved text in Greet.key, and
        // the record keeps Greet as its name and file.
        QTest::newRow("renamed, Cancel") << "Welcome"
                                         << "Welcome" << false << "Greet.key";
        QTest::newRow("renamed, renamed again, OK") << "Welcome"
                                                    << "Hi" << true << "Hi.key";
        QTest::newRow("renamed, named back, OK") << "Welcome"
                                                 << "Greet" << true << "Greet.key";
        QTest::newRow("same name, OK") << "Greet"
                                       << "Greet" << true << "Greet.key";
        QTest::newRow("same name, Cancel") << "Greet"
                                           << "Greet" << false << "Greet.key";
        // The file becomes Welcome.key and the stored name is trimmed, so Name + '.key' still
        // matches it.
        QTest::newRow("trailing blanks, OK") << "Welcome  "
                                             << "Welcome  " << true << "Welcome.key";
    }

    // After Save in the editor there is exactly one script, and the record names it.
    void saveThenClose() {
        QFETCH(QString, nameAtSave);
        QFETCH(QString, nameAtOk);
        QFETCH(bool, ok);
        QFETCH(QString, script);
        open(4);
        typeName(nameAtSave);
        // The fake editor saves this text under the name in the box at Save time and deletes the
        // old script.
        m_editor->saveText = QStringLiteral("Bye<<ENTER>>");
        click("cmdEditManKeys");
        typeName(nameAtOk);
        click(ok ? "Button2" : "cmdCancelProps");
        QVERIFY(m_fixture->fake.dialogs.errors.isEmpty());
        QStringList expected{"Clicks.dat", script, "Notes.dat"};
        expected.sort();
        QCOMPARE(files(), expected);
        QCOMPARE(read(script), "Bye<<ENTER>>");
        QCOMPARE(key(4, "FileName"), script);
        // The record's name and file must agree on every path.
        QCOMPARE(key(4, "Name") + ".key", script);
    }

    // A file that cannot be moved is reported; the record keeps pointing at its file.
    void failedRename() {
        // The non-empty folder Memo.dat sits in the way of the move, so renaming Notes.dat fails
        // with the error checked below.
        QVERIFY(QDir(m_fixture->dir.path()).mkpath("Memo.dat/inside"));
        const QString before = catalogueText();
        open(2);
        typeName("Memo");
        click("Button2");
        QCOMPARE(m_fixture->fake.dialogs.errors.size(), 1);
        QVERIFY(m_fixture->fake.dialogs.errors.first().startsWith(
            QStringLiteral("Quillet could not rename %1 to %2: ")
                .arg(m_fixture->filePath("Notes.dat"), m_fixture->filePath("Memo.dat"))));
        QVERIFY(m_window->isVisible());
        QCOMPARE(catalogueText(), before);
        QCOMPARE(read("Notes.dat"), "notes journal");
        QVERIFY(m_calls.isEmpty());
    }

    // A catalogue that cannot be written: the moved file goes back.
    void failedWriteMovesTheFileBack() {
        open(4);
        typeName("Welcome");
        {
            // Writes fail only inside this scope. The file has already moved to Welcome.key when
            // the catalogue write fails, so it must be moved back.
            testing::FileWritesFail failing;
            click("Button2");
        }
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{QStringLiteral("Unable to write to ") +
                                                             m_fixture->catalogue.file().path()});
        QVERIFY(m_window->isVisible());
        QCOMPARE(key(4, "Name"), "Greet");
        QCOMPARE(files(), (QStringList{"Clicks.dat", "Greet.key", "Notes.dat"}));
        QVERIFY(m_calls.isEmpty());
        // With writes working again, the same OK completes the rename.
        click("Button2");
        QCOMPARE(files(), (QStringList{"Clicks.dat", "Notes.dat", "Welcome.key"}));
    }

    void browse() {
        m_fixture->writeFile("run-me", "");
        m_fixture->writeFile("notes.txt", "");
        // Only run-me is made executable, so the Executables filter is expected to list it alone.
        QFile(m_fixture->filePath("run-me"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        open(1);
        // The file dialog is modal, so its checks run from a zero-delay timer inside the dialog's
        // own loop.
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            QVERIFY(types);
            // "Executables" shows the programs of this system, whatever their names.
            dialog->setDirectory(m_fixture->dir.path());
            auto* view = dialog->findChild<QListView*>("listView");
            QVERIFY(view);
            const auto shownFiles = [view] {
                QStringList names;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    names.append(view->model()->index(row, 0, root).data().toString());
                names.sort();
                return names;
            };
            QTRY_VERIFY(shownFiles().contains("notes.txt"));
            QTest::keyClick(types, Qt::Key_Down);
            QVERIFY(dialog->selectedNameFilter().startsWith("Executables (*.exe)"));
            QTRY_COMPARE(shownFiles(), QStringList{"run-me"});
            QTest::keyClick(types, Qt::Key_Up);
            QTRY_VERIFY(shownFiles().contains("notes.txt"));
            QStringList shown;
            for (int i = 0; i < types->count(); ++i)
                shown.append(types->itemText(i));
            QCOMPARE(shown,
                     (QStringList{"All Files (*.*)", "Executables (*.exe)", "Batch Files (*.bat)",
                                  "PIF Files (*.pif)", "Com Files (*.com)"}));
            // "*.*" takes files without an extension too.
            QVERIFY(dialog->nameFilters().constFirst().endsWith("(*)"));
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(m_fixture->filePath("run-me"));
            // Accepting with the full path in the name box is what fills edtFileName.
            static_cast<QDialog*>(dialog)->accept();
        });
        click("cmdBrowse");
        QCOMPARE(edit("edtFileName")->text(), m_fixture->filePath("run-me"));
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Start In opens a folder chooser, and the chosen path goes to edtStartIn unchanged.
            QCOMPARE(dialog->windowTitle(), "Choose a folder below:");
            dialog->selectFile(m_fixture->dir.path());
            static_cast<QDialog*>(dialog)->accept();
        });
        click("cmdStartIn");
        QCOMPARE(edit("edtStartIn")->text(), m_fixture->dir.path());
    }

    void helpKey() {
        open(2);
        // F1 acts on release, even in a control other than the name box, and help goes through the
        // openHelp action.
        QTest::keyRelease(edit("edtTrigger"), Qt::Key_F1);
        QCOMPARE(m_calls, QStringList{"help"});
    }

    // The modal showing returns once the dialog has closed.
    void showPropertiesReturnsWhenClosed() {
        // showProperties blocks until the dialog closes, so Cancel is clicked from a timer inside
        // its loop.
        QTimer::singleShot(0, [this] {
            QVERIFY(m_window->isVisible());
            click("cmdCancelProps");
        });
        m_window->showProperties(2);
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_flags.authoringOpen);
    }
};

QTEST_MAIN(MacroPropertiesTest)
#include "tst_macro_properties.moc"
