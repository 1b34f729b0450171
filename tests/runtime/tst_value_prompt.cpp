/*
 * Tests the value prompt window: how it is built, that askValue returns the typed text whether OK
 * or Enter ends it, and that it can be asked again while a call is still open. Each case queues a
 * zero-delay timer callback before calling askValue. askValue blocks in its own modal loop, so
 * that callback runs while the window is up. The callback then reads the window, types and closes
 * it. answerWhenShown gathers what the window showed into an Answer so the checks run after
 * askValue has returned.
 */
#include "runtime/widgets/TfrmGetVar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using quillet::runtime::TfrmGetVar;

class ValuePromptTest : public QObject {
    Q_OBJECT

    // Once the prompt is up, types text into it and closes it with key (or OK when key is
    // 0), recording what the window showed.
    struct Answer {
        QString text;
        Qt::Key key = Qt::Key_unknown;
        // The label text as shown, compared later with the prompt that was passed in.
        QString shownPrompt;
        bool editHadFocus = false;
        // Set after Escape is pressed, to prove that Escape alone does not close the window.
        bool visibleAfterEscape = false;
    };
    // The timer is posted before askValue starts, so it can only fire inside askValue's loop. The
    // lambda captures by reference, which works because prompt and answer outlive the blocking
    // askValue call.
    void answerWhenShown(TfrmGetVar& prompt, Answer& answer) {
        QTimer::singleShot(0, &prompt, [&] {
            auto* edit = prompt.findChild<QLineEdit*>("edtVal");
            answer.shownPrompt = prompt.findChild<QLabel*>("lblPrompt")->text();
            answer.editHadFocus = prompt.focusWidget() == edit;
            // Escape comes before any typing, so a window that did close on Escape would be caught
            // here, not at the end.
            QTest::keyClick(edit, Qt::Key_Escape);
            answer.visibleAfterEscape = prompt.isVisible();
            QTest::keyClicks(edit, answer.text);
            // Key_unknown marks "no key", so the OK button is clicked instead.
            if (answer.key == Qt::Key_unknown)
                prompt.findChild<QPushButton*>("Button1")->click();
            else
                QTest::keyClick(edit, answer.key);
        });
    }

private slots:
    void isBuiltAsItShouldBe() {
        TfrmGetVar prompt;
        QCOMPARE(prompt.windowTitle(), "Quillet Input Box");
        QVERIFY(!(prompt.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(prompt.size(), QSize(233, 100));
        auto* ok = prompt.findChild<QPushButton*>("Button1");
        QVERIFY(ok);
        QCOMPARE(ok->text(), "&OK");
        QVERIFY(ok->isDefault());
        // Plain text means a prompt such as "Your <b>name</b>?" is shown literally, as
        // returnsTheValue checks.
        QCOMPARE(prompt.findChild<QLabel*>("lblPrompt")->textFormat(), Qt::PlainText);
    }

    void returnsTheValue_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("OK button") << int(Qt::Key_unknown);
        QTest::newRow("Enter in the edit box") << int(Qt::Key_Return);
    }
    void returnsTheValue() {
        QFETCH(int, key);
        TfrmGetVar prompt;
        Answer first;
        first.text = "Ann";
        first.key = Qt::Key(key);
        answerWhenShown(prompt, first);
        QCOMPARE(prompt.askValue("Your <b>name</b>?"), "Ann");
        QCOMPARE(first.shownPrompt, "Your <b>name</b>?");
        QVERIFY(first.editHadFocus);
        QVERIFY(first.visibleAfterEscape);
        QVERIFY(!prompt.isVisible());

        Answer second; // the edit box starts empty again
        second.key = Qt::Key(key);
        answerWhenShown(prompt, second);
        // No text is typed here, so an empty result shows that "Ann" from the first call is not
        // carried over.
        QCOMPARE(prompt.askValue(""), "");
    }

    // A macro run by an event while the prompt is open may prompt too; each gets its own
    // answer.
    void nestedPromptsKeepTheirValues() {
        TfrmGetVar prompt;
        QString inner;
        QTimer::singleShot(0, &prompt, [&] {
            QTest::keyClicks(prompt.findChild<QLineEdit*>("edtVal"), "outer");
            // This inner timer is queued before the nested askValue starts, so it fires in that
            // nested modal loop, where the active modal widget is the prompt being asked again.
            QTimer::singleShot(0, [&] {
                auto* nested = QApplication::activeModalWidget();
                QTest::keyClicks(nested->findChild<QLineEdit*>("edtVal"), "inner");
                nested->findChild<QPushButton*>("Button1")->click();
            });
            inner = prompt.askValue("nested");
            prompt.findChild<QPushButton*>("Button1")->click();
        });
        // The outer call must still return "outer" even though the same window was filled with
        // "inner" by the nested call in between.
        QCOMPARE(prompt.askValue("outer"), "outer");
        QCOMPARE(inner, "inner");
    }
};

QTEST_MAIN(ValuePromptTest)
#include "tst_value_prompt.moc"
