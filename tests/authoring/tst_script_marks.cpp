#include "AuthoringFakes.h"
#include "authoring/widgets/ScriptEditorPage.h"
#include "authoring/widgets/ScriptMarker.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <QtTest>

using namespace quillet;
using namespace quillet::testing;
using authoring::ScriptMarker;

namespace {

struct MarksFixture {
    MarksFixture() {
        steps.hints = &hints;
        marker()->setContext([] {
            return runtime::ScriptCheckContext{{QStringLiteral("Backup")}, QStringLiteral("Self")};
        });
        page.resize(600, 400);
        page.show();
    }

    QPlainTextEdit* editor() { return page.editor(); }
    ScriptMarker* marker() { return page.marker(); }
    bool settled() {
        return QTest::qWaitFor([this] { return !marker()->isCheckPending(); });
    }

    // The format drawn at a position of the text.
    QTextCharFormat formatAt(int position) {
        const QTextBlock block = editor()->document()->findBlock(position);
        const int inBlock = position - block.position();
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.start <= inBlock && inBlock < range.start + range.length)
                return range.format;
        return {};
    }

    // Asks for the tool tip over the character at position, as hovering does.
    QString toolTipAt(int position) {
        QTextCursor cursor(editor()->document());
        cursor.setPosition(position);
        const QPoint at = editor()->cursorRect(cursor).center() + QPoint(2, 0);
        QHelpEvent help(QEvent::ToolTip, at, editor()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(editor()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    RecordingHints hints;
    ScriptedStepDialogs steps;
    authoring::ScriptEditorPage page{hints, steps};
};

// What the user can undo and what the document reports as changed.
struct EditState {
    QString text;
    int undoSteps;
    bool modified;
    bool operator==(const EditState&) const = default;
};
EditState editState(QPlainTextEdit* editor) {
    return {editor->toPlainText(), editor->document()->availableUndoSteps(),
            editor->document()->isModified()};
}

const QString kUnknownToken = QStringLiteral(
    "\"<<HELLO>>\" is not a token: \"<<\" is dropped and the rest is typed as text.");

} // namespace

class ScriptMarksTest : public QObject {
    Q_OBJECT
private slots:
    // Marks are drawn where the checker puts them, tokens in their colours, and hovering a
    // mark shows its message; hovering anything else shows none.
    void marksShowTheirMessageWhenHovered() {
        MarksFixture f;
        f.editor()->setPlainText(QStringLiteral("Hi <<CTRL>>c\n<<HELLO>> <<RUN:Self>>"));
        QVERIFY(f.settled());
        const int unknown = 13;
        QCOMPARE(f.formatAt(unknown).underlineStyle(), QTextCharFormat::WaveUnderline);
        QCOMPARE(f.formatAt(unknown + 8).underlineStyle(), QTextCharFormat::WaveUnderline);
        QCOMPARE(f.formatAt(unknown + 9).underlineStyle(), QTextCharFormat::NoUnderline);
        QCOMPARE(f.formatAt(0).underlineStyle(), QTextCharFormat::NoUnderline);
        const QTextCharFormat modifier = f.formatAt(3);
        const QTextCharFormat key = f.formatAt(f.editor()->toPlainText().indexOf("<<RUN"));
        QVERIFY(modifier.foreground() != key.foreground());
        QVERIFY(modifier.hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(f.formatAt(11).hasProperty(QTextFormat::ForegroundBrush), false); // "c"

        QCOMPARE(f.toolTipAt(unknown + 4), kUnknownToken);
        QVERIFY(f.toolTipAt(f.editor()->toPlainText().indexOf("Self") + 1)
                    .contains("more than 32 levels deep"));
        QTRY_COMPARE(f.toolTipAt(1), QString());
    }

    // Colouring and marking never touch the text: after loading, typing, checking again
    // and undoing, the editor's text, undo history and modified flag are those of a plain
    // editor given the same input.
    void marksLeaveTextAndUndoAlone_data() {
        QTest::addColumn<QString>("loaded");
        QTest::newRow("short script") << QStringLiteral("<<REP2>>a<<HELLO>>");
        // Long scripts are checked once typing pauses.
        QTest::newRow("long script")
            << QStringLiteral("<<REP2>>a<<HELLO>>\n").repeated(ScriptMarker::LongScript / 10);
    }
    void marksLeaveTextAndUndoAlone() {
        QFETCH(QString, loaded);
        MarksFixture f;
        QPlainTextEdit plain;
        for (QPlainTextEdit* editor : {f.editor(), &plain}) {
            editor->setPlainText(loaded);
            editor->document()->setModified(false);
            editor->moveCursor(QTextCursor::End);
        }
        QVERIFY(f.settled());
        QCOMPARE(editState(f.editor()), editState(&plain));
        QVERIFY(!f.marker()->lastCheck().marks.isEmpty());

        for (QPlainTextEdit* editor : {f.editor(), &plain}) {
            QTest::keyClicks(editor, QStringLiteral("<<ENDREP>> <<CTRL>>{"));
            editor->moveCursor(QTextCursor::Start);
            QTest::keyClicks(editor, QStringLiteral("x<<"));
        }
        QVERIFY(f.settled());
        QCOMPARE(editState(f.editor()), editState(&plain));
        // The new mistakes are marked where they now are.
        const QList<runtime::ScriptMark>& marks = f.marker()->lastCheck().marks;
        QCOMPARE(marks.first().position, 1);
        QCOMPARE(marks.last().position, f.editor()->toPlainText().size() - 9);
        QCOMPARE(marks.last().severity, runtime::MarkSeverity::Error);

        while (f.editor()->document()->isUndoAvailable()) {
            f.editor()->undo();
            plain.undo();
            QCOMPARE(editState(f.editor()), editState(&plain));
        }
        QCOMPARE(f.editor()->toPlainText(), loaded);
        QVERIFY(f.settled());
        QCOMPARE(editState(f.editor()), editState(&plain));
    }
};

QTEST_MAIN(ScriptMarksTest)
#include "tst_script_marks.moc"
