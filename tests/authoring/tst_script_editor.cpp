/*
 * Drives the script editor page through its menu buttons and checks what each entry puts into the
 * text, which hints it gives and which dialogs or question boxes it opens. EditorFixture builds
 * the page over recording fakes. RecordingHints collects hint messages. ScriptedStepDialogs
 * answers step dialogs from its own queue. The ask-text callback logs each question and answers
 * from the fixture's answers list. Each test makes a fresh fixture, places the caret or a
 * selection, fires a menu entry through choose() and then compares the text, the caret, the hints
 * and the questions. Rows name a button by object name and an entry by menu index, so the order of
 * the menu entries is part of what is tested.
 */
#include "AuthoringFakes.h"
#include "authoring/widgets/ScriptEditorPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Expected verbatim after each of the six modifier entries, so its wording and spelling must match
// the page's hint character for character.
const QString kModifierHint = QStringLiteral(
    "You have selected a key modifyer.  To mate this key with another, simply type the key or "
    "select it from the list of special keys directly *after* the modifyer ( eg. <<ALT>>f ).  For "
    "more information review the pre-installed examples.");

// The editor page with recording fakes; a question box answers from a queue.
struct EditorFixture {
    // The step dialog fake is linked to the hint recorder so it can note how many hints were
    // already given each time a dialog opens; stepDialogsInsertTheirCommand checks those counts.
    EditorFixture() {
        steps.hints = &hints;
        // Logs "caption|prompt" and answers with the front of the queue; an empty queue answers
        // nullopt, the same as a cancelled box.
        page.logic().setAskText([this](const QString& caption, const QString& prompt) {
            questions.append(caption + u'|' + prompt);
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        });
        // Showing the page gives the focus and active-window checks a real window to work with.
        page.show();
    }

    QPlainTextEdit* editor() { return page.editor(); }
    // Fires a menu entry without opening the menu: trigger() runs the action's handler at once. If
    // the button or its menu is missing, QVERIFY marks the test failed and returns from this
    // helper only.
    void choose(const QString& button, int index) {
        auto* menuButton = page.findChild<QPushButton*>(button);
        QVERIFY(menuButton && menuButton->menu());
        // Leaves the button down as an open menu would, so the page has to release it itself;
        // stepDialogsInsertTheirCommand checks that no button is still down when a dialog opens.
        menuButton->setDown(true); // as while its menu is open
        menuButton->menu()->actions().at(index)->trigger();
    }

    RecordingHints hints;
    ScriptedStepDialogs steps;
    // The page holds the two fakes declared above it, and members are built in declaration order,
    // so hints and steps must stay declared before page.
    authoring::ScriptEditorPage page{hints, steps};
    QStringList questions;
    // Answers are used front first, one per question box.
    QList<std::optional<QString>> answers;
};

} // namespace

class ScriptEditorTest : public QObject {
    Q_OBJECT
private slots:
    void menusShowTheirEntries_data();
    void menusShowTheirEntries();
    void entryInsertsItsText_data();
    void entryInsertsItsText();
    void insertionReplacesTheSelectionAndSparesTheClipboard();
    void stepDialogsInsertTheirCommand_data();
    void stepDialogsInsertTheirCommand();
    void questionBoxesInsertTheAnswerAsTyped_data();
    void questionBoxesInsertTheAnswerAsTyped();
    void buttonCaptions();
};

// The expected entries of each menu button, in menu order. Special keys has 7 named entries, F1 to
// F12, then 5 more, for 24 entries.
void ScriptEditorTest::menusShowTheirEntries_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("entries");
    QStringList special{"Ctrl", "Alt", "Shift", "Ctrl+Alt", "Ctrl+Shift", "Shift+Alt", "Enter"};
    for (int f = 1; f <= 12; ++f)
        special.append(QStringLiteral("F%1").arg(f));
    special += {"Esc", "Tab", "Backspace", "Insert", "Delete"};
    QTest::newRow("special keys") << "cmdSpecialKeys" << special;
    QTest::newRow("more keys") << "mbMoreKeys"
                               << QStringList{"Home",       "End",          "Page Up",
                                              "Page Down",  "Print Screen", "Up Arrow",
                                              "Down Arrow", "Left Arrow",   "Right Arrow"};
    QTest::newRow("date and time")
        << "mbDateTime"
        << QStringList{"Current Date in Short Format", "Current Date in Long Format",
                       "Current Time in Short Format", "Current Time in Long Format"};
    QTest::newRow("repeat") << "mbRepeat"
                            << QStringList{"Start Repeat Sequence", "End Repeat Sequence"};
    QTest::newRow("misc") << "mbMisc"
                          << QStringList{"Display an input box and get a value",
                                         "Write stored value",
                                         "Run another macro",
                                         "Wait for a window to be present",
                                         "Bring a window into the foreground",
                                         "Start an Application or Document"};
}

// Reads the action texts in menu order, so a reordered menu fails even when every entry is still
// present.
void ScriptEditorTest::menusShowTheirEntries() {
    QFETCH(QString, button);
    QFETCH(QStringList, entries);
    EditorFixture f;
    QStringList shown;
    for (QAction* action : f.page.findChild<QPushButton*>(button)->menu()->actions())
        shown.append(action->text());
    QCOMPARE(shown, entries);
}

// Rows give the button, the menu index, the text expected at the caret and the one hint expected;
// an empty hint means no hint at all.
void ScriptEditorTest::entryInsertsItsText_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint"); // empty: none
    const QStringList modifiers{"<<CTRL>>",     "<<ALT>>",        "<<SHIFT>>",
                                "<<CTRL+ALT>>", "<<CTRL+SHIFT>>", "<<SHIFT+ALT>>"};
    for (int i = 0; i < modifiers.size(); ++i)
        QTest::addRow("special %d", i) << "cmdSpecialKeys" << i << modifiers[i] << kModifierHint;
    QStringList keys{"<<ENTER>>"};
    for (int f = 1; f <= 12; ++f)
        keys.append(QStringLiteral("<<F%1>>").arg(f));
    keys += {"<<ESC>>", "<<TAB>>", "<<BACKSPACE>>", "<<INSERT>>", "<<DELETE>>"};
    // Enter follows the six modifiers, so key i sits at menu index i + 6: "special 6" is Enter,
    // "special 18" is F12 and "special 23" is Delete.
    for (int i = 0; i < keys.size(); ++i)
        QTest::addRow("special %d", i + 6) << "cmdSpecialKeys" << i + 6 << keys[i] << QString();
    const QStringList more{"<<HOME>>", "<<END>>",  "<<PAGEUP>>", "<<PAGEDOWN>>", "<<PRINTSCREEN>>",
                           "<<UP>>",   "<<DOWN>>", "<<LEFT>>",   "<<RIGHT>>"};
    for (int i = 0; i < more.size(); ++i)
        QTest::addRow("more %d", i) << "mbMoreKeys" << i << more[i] << QString();
    // Date/time indices 0 to 3 insert directly. Of the repeat and misc menus, only index 1 inserts
    // directly; their other entries open dialogs or question boxes, which are tested further down.
    QTest::newRow("short date")
        << "mbDateTime" << 0 << "<<SHORTDATE>>"
        << "The way your system defines a short date is explained in Regional Settings, under "
           "your Control Panel.";
    QTest::newRow("long date")
        << "mbDateTime" << 1 << "<<LONGDATE>>"
        << "The way your system defines a long date is explained in Regional Settings, under "
           "your Control Panel.";
    QTest::newRow("short time") << "mbDateTime" << 2 << "<<SHORTTIME>>"
                                << "A short time is written in with no AM/PM description, eg. "
                                   "15:30.";
    QTest::newRow("long time")
        << "mbDateTime" << 3 << "<<LONGTIME>>"
        << "A long time is written with the AM/PM description that your Regional Settings "
           "provides for, if any, eg. 3:30 PM.";
    QTest::newRow("end repeat") << "mbRepeat" << 1 << "<<ENDREP>>"
                                << "Use this option to complete a segment of repetition.";
    QTest::newRow("write value")
        << "mbMisc" << 1 << "<<WRITEVALUE>>"
        << "This option will type the value that was previously obtained by the \"Get a Value\" "
           "option.";
}

// The caret sits between "a" and "b" at position 1, and the text must go in there with the caret
// left after it. For example, "<<ALT>>" (7 characters) gives "a<<ALT>>b" with the caret at 8.
void ScriptEditorTest::entryInsertsItsText() {
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    EditorFixture f;
    f.editor()->setPlainText(QStringLiteral("ab"));
    QTextCursor caret = f.editor()->textCursor();
    caret.setPosition(1);
    f.editor()->setTextCursor(caret);
    f.choose(button, index);
    QCOMPARE(f.editor()->toPlainText(), u'a' + text + u'b');
    QCOMPARE(f.editor()->textCursor().position(), 1 + text.size());
    // Hinted entries must give exactly one hint, and the others none.
    QCOMPARE(f.hints.hints, hint.isEmpty() ? QStringList() : QStringList{hint});
}

// The selection spans "X", positions 6 to 7 of "press X now", so Enter must replace it rather than
// insert beside it. The clipboard is filled first so that any insertion made through the clipboard
// would show as changed clipboard text.
void ScriptEditorTest::insertionReplacesTheSelectionAndSparesTheClipboard() {
    EditorFixture f;
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    f.editor()->setPlainText(QStringLiteral("press X now"));
    QTextCursor selection = f.editor()->textCursor();
    selection.setPosition(6);
    selection.setPosition(7, QTextCursor::KeepAnchor);
    f.editor()->setTextCursor(selection);
    // Index 6 of the special keys menu is Enter.
    f.choose(QStringLiteral("cmdSpecialKeys"), 6);
    QCOMPARE(f.editor()->toPlainText(), QStringLiteral("press <<ENTER>> now"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
    // No child named edtSpecialKeys may exist on the page.
    QVERIFY(f.page.findChild<QWidget*>(QStringLiteral("edtSpecialKeys")) == nullptr);
}

// The delay step sits on the plain cmdDelay button, not in a menu, so an empty button column means
// clicking it and the index is unused.
void ScriptEditorTest::stepDialogsInsertTheirCommand_data() {
    QTest::addColumn<QString>("button"); // empty: the delay button
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("hintStart");
    // Only the start of each hint is compared; the rest of the hint text is free.
    QTest::newRow("delay") << "" << 0 << "delay"
                           << "This option is especially useful when";
    QTest::newRow("repeat") << "mbRepeat" << 0 << "repeat"
                            << "Use this option to repeat either the entire macro";
    QTest::newRow("input box") << "mbMisc" << 0 << "input"
                               << "Use this option to display a dialog box with a title";
    QTest::newRow("wait") << "mbMisc" << 3 << "wait"
                          << "Use this option to have Quillet wait for a window";
    QTest::newRow("execute") << "mbMisc" << 5 << "execute"
                             << "Note that you may use this option to not only start regular "
                                "programs, but also launch any windows documents with valid "
                                "associations.  For example, \"example.txt\" would launch "
                                "Notepad with that document";
}

// Presses the same entry twice. The fake's first answer, "<<CMD>>", goes in at the caret between
// the brackets. The second answer, nullopt, is a cancel and must add nothing, so the text ends as
// "[<<CMD>>]". Both presses must still open the dialog. A hint count of 1 at the first opening and
// 2 at the second shows that each press gives its hint before its dialog.
void ScriptEditorTest::stepDialogsInsertTheirCommand() {
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(QString, dialog);
    QFETCH(QString, hintStart);
    EditorFixture f;
    const auto press = [&] {
        if (button.isEmpty())
            f.page.findChild<QPushButton*>(QStringLiteral("cmdDelay"))->click();
        else
            f.choose(button, index);
    };
    f.editor()->setPlainText(QStringLiteral("[]"));
    QTextCursor caret = f.editor()->textCursor();
    caret.setPosition(1);
    f.editor()->setTextCursor(caret);
    f.steps.answers = {QStringLiteral("<<CMD>>"), std::nullopt};
    QStringList drawnPressed; // a button drawn pressed behind the dialog
    // Runs as each dialog opens; any button still down at that moment would be drawn pressed
    // behind the dialog.
    f.steps.onOpen = [&] {
        for (const QPushButton* shown : f.page.findChildren<QPushButton*>())
            if (shown->isDown())
                drawnPressed.append(shown->objectName());
    };
    press();
    press(); // cancelled: nothing more
    QCOMPARE(drawnPressed, QStringList{});
    QCOMPARE(f.editor()->toPlainText(), QStringLiteral("[<<CMD>>]"));
    QCOMPARE(f.steps.opened, (QStringList{dialog, dialog}));
    QCOMPARE(f.steps.hintsWhenOpened, (QList<int>{1, 2})); // each hint came first
    QVERIFY2(f.hints.hints.first().startsWith(hintStart), qPrintable(f.hints.hints.first()));
    // Focus must be back in the editor afterwards, checked only while the page's window is the
    // active one.
    QVERIFY(f.editor()->hasFocus() || !f.page.isActiveWindow());
}

// The question column uses the "caption|prompt" form that the fixture's ask-text callback logs.
void ScriptEditorTest::questionBoxesInsertTheAnswerAsTyped_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("hint");
    QTest::newRow("run") << 2
                         << "Run another macro|Type the exact name of the existing macro to run"
                         << "<<RUN:"
                         << "Use this option to run any pre-existing macros from within this one.";
    QTest::newRow("focus")
        << 4 << "Bring a window into focus|Title of the window to bring to the foreground."
        << "<<FOCUS:"
        << "Use this option to bring a window to the foreground so that it may accept keystrokes "
           "and other input.";
}

// Three presses are answered with " Mail Merge ", a cancel and an empty string. Only the first
// adds text, kept with its spaces: head + " Mail Merge >>", e.g. "<<RUN: Mail Merge >>". An empty
// answer adds nothing, just like a cancel. All three presses still ask the question and give the
// hint.
void ScriptEditorTest::questionBoxesInsertTheAnswerAsTyped() {
    QFETCH(int, index);
    QFETCH(QString, question);
    QFETCH(QString, head);
    QFETCH(QString, hint);
    EditorFixture f;
    f.answers = {QStringLiteral(" Mail Merge "), std::nullopt, QString()};
    for (int i = 0; i < 3; ++i)
        f.choose(QStringLiteral("mbMisc"), index);
    QCOMPARE(f.editor()->toPlainText(), head + QStringLiteral(" Mail Merge >>"));
    QCOMPARE(f.questions, (QStringList{question, question, question}));
    QCOMPARE(f.hints.hints, (QStringList{hint, hint, hint}));
}

// Captions include the "&" mnemonic markers, and the page's own object name is checked as well.
void ScriptEditorTest::buttonCaptions() {
    EditorFixture f;
    const QList<QPair<QString, QString>> captions{{"cmdSpecialKeys", "Special &Keys"},
                                                  {"cmdDelay", "Start a De&lay"},
                                                  {"mbDateTime", "&Date / Time"},
                                                  {"mbMoreKeys", "&More Keys"},
                                                  {"mbRepeat", "&Repeat"},
                                                  {"mbMisc", "M&isc."}};
    for (const auto& [name, caption] : captions)
        QCOMPARE(f.page.findChild<QPushButton*>(name)->text(), caption);
    QCOMPARE(f.page.objectName(), QStringLiteral("pnlManualKeys"));
}

// QTEST_MAIN creates a full application object, which the widgets and the clipboard need.
QTEST_MAIN(ScriptEditorTest)
#include "tst_script_editor.moc"
