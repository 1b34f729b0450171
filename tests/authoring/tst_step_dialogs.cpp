/*
 * Tests StepDialogWindows, whose compose methods each show a modal dialog and return the command
 * it builds, or nullopt when it is cancelled. A compose call blocks in the dialog's modal loop. So
 * run() first queues a zero-delay timer that finds the active modal dialog, plays the user's
 * actions on it through enter() or a lambda, and lets the dialog close; only then does compose()
 * return. init() builds a fresh catalogue fixture and window set before each test function and
 * each data row, so field values carry over only between compose calls within one test. Fake
 * message dialogs record warnings and errors, which several tests require to stay empty.
 */
#include "authoring/widgets/StepDialogWindows.h"
#include "authoring/widgets/TfrmExecute.h"
#include "authoring/widgets/TfrmInputBox.h"
#include "authoring/widgets/TfrmRepeat.h"
#include "authoring/widgets/TfrmWait.h"
#include "authoring/widgets/TfrmWaitforWindow.h"
#include "support/CatalogueFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quillet;
using authoring::StepDialogWindows;

namespace {

using Compose = std::optional<QString> (StepDialogWindows::*)();

// What the user does in the dialog once it is shown: field name -> text typed over the
// field's content, options to select, then the button to click.
struct UserInput {
    // Applied in order, each pair replacing what the named line edit holds.
    QList<std::pair<QString, QString>> fields;
    // Radio buttons clicked in order, so a later one can undo an earlier one: minutes then seconds
    // ends on seconds.
    QStringList options;
    // Clicked last; usually the button that closes the dialog.
    QString button;
};

} // namespace

namespace std {
// Shown by QCOMPARE when a command differs.
char* toString(const std::optional<QString>& command) {
    // Declared in namespace std so that QCOMPARE finds it for std::optional through
    // argument-dependent lookup; QTest::toString allocates the string that QTest frees after
    // printing.
    return QTest::toString(command ? QStringLiteral("\"%1\"").arg(*command)
                                   : QStringLiteral("nothing"));
}
} // namespace std

// Lets QFETCH carry member-function pointers and UserInput values through the data columns.
Q_DECLARE_METATYPE(Compose)
Q_DECLARE_METATYPE(UserInput)

class StepDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CatalogueFixture> m_fixture;
    // Built after the fixture in init(), because it takes the fixture's catalogue and fake
    // dialogs.
    std::unique_ptr<StepDialogWindows> m_windows;

    // The dialog that a compose call has opened is the active modal widget; the cast gives null
    // when there is none or when it is not a QDialog.
    static QDialog* shownDialog() {
        return qobject_cast<QDialog*>(QApplication::activeModalWidget());
    }

    // Runs work on the dialog that compose() shows, then returns what compose() returned.
    std::optional<QString> run(Compose compose, const std::function<void(QDialog*)>& work) {
        // Stays false if the timer never ran, for example when compose() returned without showing
        // a dialog, so the check after the call catches that case.
        bool ran = false;
        // Queued before compose() is called, so it fires inside the dialog's modal loop, once the
        // dialog is up.
        QTimer::singleShot(0, [&] {
            QDialog* dialog = shownDialog();
            // QVERIFY returns from this lambda only; ran then stays false, so the check after
            // compose() fails as well.
            QVERIFY(dialog);
            QVERIFY(dialog->isVisible());
            work(dialog);
            ran = true;
            // A test that failed inside work must not leave the dialog open.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Calls the chosen compose method on the window set and blocks until the dialog closes.
        const std::optional<QString> result = ((*m_windows).*compose)();
        // Wrapped in a lambda because QVERIFY's return does not compile inside a function that
        // returns a value.
        [&] { QVERIFY(ran); }();
        return result;
    }

    static void enter(QDialog* dialog, const UserInput& input) {
        for (const auto& [name, text] : input.fields) {
            auto* edit = dialog->findChild<QLineEdit*>(name);
            QVERIFY2(edit, qPrintable(name));
            // Selecting all and focusing the field first makes typed text replace the old content
            // instead of adding to it.
            edit->selectAll();
            edit->setFocus();
            // A field with an input mask gets real key clicks so the mask filters the text as it
            // would for a user; other fields are set directly.
            if (edit->inputMask().isEmpty())
                edit->setText(text);
            else
                QTest::keyClicks(edit, text); // a masked field takes what it is typed
        }
        for (const QString& name : input.options) {
            auto* option = dialog->findChild<QRadioButton*>(name);
            QVERIFY2(option, qPrintable(name));
            // On its indicator: the rest of the row is no part of the button.
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            QVERIFY(option->isChecked());
        }
        auto* button = dialog->findChild<QPushButton*>(input.button);
        QVERIFY2(button, qPrintable(input.button));
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    // Runs before every test function and data row, so leftover field values and catalogue
    // settings never reach the next row.
    void init() {
        m_fixture = std::make_unique<testing::CatalogueFixture>();
        m_windows =
            std::make_unique<StepDialogWindows>(m_fixture->catalogue, m_fixture->fake.dialogs);
    }

    // Every dialog but Execute is a tool window without a close-button hint; Execute is the
    // reverse.
    void captionsAndFrames() {
        const QList<std::pair<QDialog*, QString>> dialogs{
            {static_cast<QDialog*>(&m_windows->frmWait()), QStringLiteral("Wait Time")},
            {static_cast<QDialog*>(&m_windows->frmRepeat()),
             QStringLiteral("Number of Times to Repeat")},
            {static_cast<QDialog*>(&m_windows->frmInputBox()), QStringLiteral("Input Box")},
            {static_cast<QDialog*>(&m_windows->frmWaitforWindow()),
             QStringLiteral("Wait for a Window")},
            {static_cast<QDialog*>(&m_windows->frmExecute()),
             QStringLiteral("Execute an Application")},
        };
        for (const auto& [dialog, caption] : dialogs) {
            QCOMPARE(dialog->windowTitle(), caption);
            const bool tool = caption != QStringLiteral("Execute an Application");
            QCOMPARE(dialog->windowFlags().testFlag(Qt::Tool), tool);
            QCOMPARE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint), !tool);
        }
    }

    // Rows give the compose method, what the user does and the exact command expected.
    void commands_data() {
        QTest::addColumn<Compose>("compose");
        QTest::addColumn<UserInput>("input");
        QTest::addColumn<QString>("command");

        const Compose delay = &StepDialogWindows::composeDelay;
        const Compose repeat = &StepDialogWindows::composeRepeat;
        const Compose input = &StepDialogWindows::composeInputBox;
        const Compose wait = &StepDialogWindows::composeWaitForWindow;
        const Compose execute = &StepDialogWindows::composeExecute;
        const auto row = [](const char* name, Compose compose, UserInput user,
                            const char* command) {
            QTest::newRow(name) << compose << user << QString::fromUtf8(command);
        };
        // Seconds are the unit unless minutes are chosen.
        row("delay seconds", delay, {{{"edtTime", "10"}}, {}, "cmdFinished"}, "<<SECS10>>");
        row("delay minutes", delay, {{{"edtTime", "2"}}, {"optMinutes"}, "cmdFinished"},
            "<<MINS2>>");
        row("delay back to seconds", delay,
            {{{"edtTime", "999"}}, {"optMinutes", "optSeconds"}, "cmdFinished"}, "<<SECS999>>");
        // An empty field still gives a command, just with no number.
        row("delay empty", delay, {{{"edtTime", ""}}, {}, "cmdFinished"}, "<<SECS>>");
        row("delay digits only", delay, {{{"edtTime", "4x2"}}, {}, "cmdFinished"}, "<<SECS42>>");
        row("repeat", repeat, {{{"edtRepCount", "3"}}, {}, "cmdFinished"}, "<<REP3>>");
        row("repeat empty", repeat, {{{"edtRepCount", ""}}, {}, "cmdFinished"}, "<<REP>>");
        // The input name and the window title are trimmed; the execute fields keep their spaces.
        row("input trimmed", input, {{{"edtInputName", "  Your name  "}}, {}, "Button1"},
            "<<INPUT:Your name>>");
        row("input empty", input, {{{"edtInputName", ""}}, {}, "Button1"}, "<<INPUT:>>");
        // With no time typed, a fresh wait dialog gives 5 seconds.
        row("wait default time", wait, {{{"edtWinTitle", "Untitled - Notepad"}}, {}, "cmdOK"},
            "<<LOOKFOR:Untitled - Notepad~~SECS:5>>");
        row("wait minutes trimmed", wait,
            {{{"edtWinTitle", " Calc "}, {"edtTime", "12"}}, {"optMinutes"}, "cmdOK"},
            "<<LOOKFOR:Calc~~MINS:12>>");
        // A title of spaces passes the empty-title check and is trimmed afterwards, so the command
        // gets an empty title and no warning is shown.
        row("wait blank title passes", wait, {{{"edtWinTitle", "   "}}, {}, "cmdOK"},
            "<<LOOKFOR:~~SECS:5>>");
        // Command line, parameters and start-in folder are joined with "~~" exactly as typed,
        // spaces included.
        row("execute as typed", execute,
            {{{"edtCommandLine", " xterm "}, {"edtParameters", " -e top"}, {"edtStartIn", "/tmp "}},
             {},
             "cmdFinished"},
            "<<EXECUTE: xterm ~~ -e top~~/tmp >>");
        // All three fields empty still give both separators: "<<EXECUTE:~~~~>>".
        row("execute empty", execute,
            {{{"edtCommandLine", ""}, {"edtParameters", ""}, {"edtStartIn", ""}},
             {},
             "cmdFinished"},
            "<<EXECUTE:~~~~>>");
    }

    void commands() {
        QFETCH(Compose, compose);
        QFETCH(UserInput, input);
        QFETCH(QString, command);
        const auto result = run(compose, [&](QDialog* dialog) { enter(dialog, input); });
        QCOMPARE(result, std::optional<QString>(command));
        // None of these rows may raise a warning message.
        QVERIFY(m_fixture->fake.dialogs.messages.isEmpty());
    }

    // Each compose method gets two rows, one for the Cancel button and one for Escape.
    void cancelInsertsNothing_data() {
        QTest::addColumn<Compose>("compose");
        QTest::addColumn<bool>("escape");
        for (const auto& [name, compose] :
             {std::pair{"delay", &StepDialogWindows::composeDelay},
              std::pair{"repeat", &StepDialogWindows::composeRepeat},
              std::pair{"input", &StepDialogWindows::composeInputBox},
              std::pair{"wait", &StepDialogWindows::composeWaitForWindow},
              std::pair{"execute", &StepDialogWindows::composeExecute}}) {
            // Converts the deduced member-pointer type of the pair to the Compose alias that the
            // column was registered with.
            QTest::addRow("%s cancel", name) << Compose(compose) << false;
            QTest::addRow("%s escape", name) << Compose(compose) << true;
        }
    }

    // Types "7" into every field before cancelling, so a cancel must return nothing even with
    // input present; the dialog must also be hidden afterwards.
    void cancelInsertsNothing() {
        QFETCH(Compose, compose);
        QFETCH(bool, escape);
        const auto result = run(compose, [&](QDialog* dialog) {
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                QTest::keyClicks(edit, "7");
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(result, std::nullopt);
    }

    // Enter accepts where OK is the default button, and nowhere else.
    void enterKey() {
        // Return accepts both the delay and input dialogs, giving their commands from the typed
        // field.
        const auto delay = run(&StepDialogWindows::composeDelay, [](QDialog* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("edtTime"), "3");
            QTest::keyClick(dialog->findChild<QLineEdit*>("edtTime"), Qt::Key_Return);
        });
        QCOMPARE(delay, std::optional<QString>("<<SECS3>>"));
        const auto input = run(&StepDialogWindows::composeInputBox, [](QDialog* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("edtInputName"), "Age");
            QTest::keyClick(dialog->findChild<QLineEdit*>("edtInputName"), Qt::Key_Return);
        });
        QCOMPARE(input, std::optional<QString>("<<INPUT:Age>>"));
        // In the wait dialog, Return leaves the dialog open, so the test rejects it and expects
        // nothing back.
        const auto wait = run(&StepDialogWindows::composeWaitForWindow, [](QDialog* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("edtWinTitle"), "Calc");
            QTest::keyClick(dialog->findChild<QLineEdit*>("edtWinTitle"), Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        QCOMPARE(wait, std::nullopt);
    }

    // Each dialog must focus its first field when shown, before any input.
    void showingFocusesTheField() {
        const QList<std::pair<Compose, QString>> firsts{
            {&StepDialogWindows::composeDelay, "edtTime"},
            {&StepDialogWindows::composeRepeat, "edtRepCount"},
            {&StepDialogWindows::composeInputBox, "edtInputName"},
            {&StepDialogWindows::composeWaitForWindow, "edtWinTitle"},
            {&StepDialogWindows::composeExecute, "edtCommandLine"}};
        for (const auto& [compose, field] : firsts)
            run(compose, [&](QDialog* dialog) {
                QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit*>(field));
                dialog->reject();
            });
    }

    // Checks that OK validates the fields in order. An empty title gives the first message, keeps
    // the dialog open and moves focus to the title. With a title but no time, the second message
    // comes and focus goes to the time field. A time of "0" is accepted, giving SECS:0, with no
    // errors recorded.
    void waitForWindowChecks() {
        const auto result = run(&StepDialogWindows::composeWaitForWindow, [&](QDialog* dialog) {
            auto* title = dialog->findChild<QLineEdit*>("edtWinTitle");
            auto* time = dialog->findChild<QLineEdit*>("edtTime");
            auto* ok = dialog->findChild<QPushButton*>("cmdOK");
            // Focus starts in the time field so that the check can show the failed validation
            // moving focus to the title.
            time->setFocus();
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(m_fixture->fake.dialogs.messages,
                     QStringList{"Please specify the title of the window that you would like "
                                 "to look for."});
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->focusWidget(), title);

            QTest::keyClicks(title, "Calc");
            time->selectAll();
            time->setFocus();
            QTest::keyClick(time, Qt::Key_Delete);
            title->setFocus();
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(m_fixture->fake.dialogs.messages.size(), 2);
            QCOMPARE(m_fixture->fake.dialogs.messages.last(),
                     "Please specify a length of time to wait before timing out.");
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->focusWidget(), time);

            QTest::keyClicks(time, "0");
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QCOMPARE(result, std::optional<QString>("<<LOOKFOR:Calc~~SECS:0>>"));
        QVERIFY(m_fixture->fake.dialogs.errors.isEmpty());
    }

    // The wait separator comes from WaitForSeparator in the catalogue's [Main] section. It may be
    // several characters long; an empty or missing setting gives "~~".
    void waitForWindowSeparator_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("command");
        QTest::newRow("changed") << QByteArray("WaitForSeparator=||\r\n")
                                 << "<<LOOKFOR:Calc||MINS:5>>";
        QTest::newRow("long") << QByteArray("WaitForSeparator=<sep>\r\n")
                              << "<<LOOKFOR:Calc<sep>MINS:5>>";
        QTest::newRow("empty means default")
            << QByteArray("WaitForSeparator=\r\n") << "<<LOOKFOR:Calc~~MINS:5>>";
        QTest::newRow("missing") << QByteArray() << "<<LOOKFOR:Calc~~MINS:5>>";
    }

    void waitForWindowSeparator() {
        QFETCH(QByteArray, setting);
        QFETCH(QString, command);
        // Written with CRLF line ends before the dialog is shown, so the composed command uses the
        // new setting.
        m_fixture->writeCatalogue("[Main]\r\n" + setting);
        const UserInput input{{{"edtWinTitle", "Calc"}}, {"optMinutes"}, "cmdOK"};
        QCOMPARE(run(&StepDialogWindows::composeWaitForWindow,
                     [&](QDialog* dialog) { enter(dialog, input); }),
                 std::optional<QString>(command));
        // The program-start separator stays fixed.
        const UserInput exec{{{"edtCommandLine", "a"}, {"edtParameters", "b"}}, {}, "cmdFinished"};
        // The start-in folder was left empty, so the command ends in "~~" directly before ">>".
        QCOMPARE(
            run(&StepDialogWindows::composeExecute, [&](QDialog* dialog) { enter(dialog, exec); }),
            std::optional<QString>("<<EXECUTE:a~~b~~>>"));
    }

    // Every field, option included, shows at the next showing what the last one left.
    void fieldsKeepTheirValues() {
        // Every field is filled once, then each dialog is reopened and confirmed without typing.
        // Delay was closed with Cancel, yet its "7" and minutes choice still return as
        // "<<MINS7>>", so cancelling keeps the edits for the next showing.
        run(&StepDialogWindows::composeWaitForWindow, [](QDialog* dialog) {
            enter(dialog, {{{"edtWinTitle", "Calc"}, {"edtTime", "30"}}, {"optMinutes"}, "cmdOK"});
        });
        run(&StepDialogWindows::composeDelay, [](QDialog* dialog) {
            enter(dialog, {{{"edtTime", "7"}}, {"optMinutes"}, "cmdCancel"});
        });
        run(&StepDialogWindows::composeExecute, [](QDialog* dialog) {
            enter(
                dialog,
                {{{"edtCommandLine", "xterm"}, {"edtParameters", "-hold"}, {"edtStartIn", "/tmp"}},
                 {},
                 "cmdFinished"});
        });
        run(&StepDialogWindows::composeRepeat, [](QDialog* dialog) {
            enter(dialog, {{{"edtRepCount", "12"}}, {}, "cmdFinished"});
        });
        run(&StepDialogWindows::composeInputBox, [](QDialog* dialog) {
            enter(dialog, {{{"edtInputName", "Age"}}, {}, "Button1"});
        });

        // Returns an action that clicks the named button and does nothing else.
        const auto click = [](const char* button) {
            return [button](QDialog* dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
            };
        };
        QCOMPARE(run(&StepDialogWindows::composeWaitForWindow, click("cmdOK")),
                 std::optional<QString>("<<LOOKFOR:Calc~~MINS:30>>"));
        QCOMPARE(run(&StepDialogWindows::composeDelay, click("cmdFinished")),
                 std::optional<QString>("<<MINS7>>"));
        QCOMPARE(run(&StepDialogWindows::composeExecute, click("cmdFinished")),
                 std::optional<QString>("<<EXECUTE:xterm~~-hold~~/tmp>>"));
        QCOMPARE(run(&StepDialogWindows::composeRepeat, click("cmdFinished")),
                 std::optional<QString>("<<REP12>>"));
        QCOMPARE(run(&StepDialogWindows::composeInputBox, click("Button1")),
                 std::optional<QString>("<<INPUT:Age>>"));
    }

    // The Browse buttons fill the command line and the start-in folder from the file and
    // folder dialogs; a cancelled dialog changes nothing.
    void executeBrowse() {
        // Creates an empty file so the file dialog has an existing file to select.
        const QString program = m_fixture->filePath("run-me");
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Queues handling of the file dialog that the next Browse click opens. It must be queued
        // before the click, since the click blocks in that dialog's modal loop; reject leaves the
        // field unchanged.
        const auto choose = [](const QString& path, bool accept) {
            QTimer::singleShot(0, [path, accept] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                if (!accept) {
                    dialog->reject();
                    return;
                }
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept(); // public there
            });
        };
        const auto result = run(&StepDialogWindows::composeExecute, [&](QDialog* dialog) {
            auto* commandLine = dialog->findChild<QLineEdit*>("edtCommandLine");
            auto* startIn = dialog->findChild<QLineEdit*>("edtStartIn");
            commandLine->setText("before");
            startIn->setText("before");
            // A cancelled browse must leave "before" in the command line.
            choose(program, false);
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdBrowse"), Qt::LeftButton);
            QCOMPARE(commandLine->text(), "before");
            choose(program, true);
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdBrowse"), Qt::LeftButton);
            QCOMPARE(commandLine->text(), program);
            // Button1 browses for the start-in folder and is answered with the fixture's
            // directory.
            choose(m_fixture->dir.path(), true);
            QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
            QCOMPARE(startIn->text(), m_fixture->dir.path());
            // The parameters are cleared, so the expected command has an empty middle: path,
            // "~~~~", then the folder.
            dialog->findChild<QLineEdit*>("edtParameters")->clear();
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdFinished"), Qt::LeftButton);
        });
        QCOMPARE(result, std::optional<QString>("<<EXECUTE:" + program + "~~~~" +
                                                m_fixture->dir.path() + ">>"));
    }
};

// Creates a full application object, which the modal dialogs and file dialogs need.
QTEST_MAIN(StepDialogsTest)
#include "tst_step_dialogs.moc"
