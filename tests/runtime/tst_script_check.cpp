/*
 * Tests runtime::checkScript, which scans a script before it runs. It returns marks, each with a
 * position, length, severity and message, for what would fail or surprise. It also returns spans
 * that sort the text of tokens into parts for colouring. One table of scripts serves two tests:
 * one compares the marks with the expected ones, and the other runs each script through
 * ScriptFixture and requires any run error to match the first error mark. A third test writes the
 * spans out as part:text and compares them.
 */
#include "ScriptFixture.h"
#include "runtime/ScriptCheck.h"

#include <QTest>

using namespace quillet;
using runtime::MarkSeverity;
using runtime::ScriptMark;

namespace {

// A mark the checker must give: where, how bad, and a part of its message.
struct Expected {
    // Index and length into the script string, in the same units checkScript reports.
    qsizetype position;
    qsizetype length;
    MarkSeverity severity;
    // Only a part of the message is given, because the comparison uses contains.
    QString says;
};

constexpr MarkSeverity E = MarkSeverity::Error;
constexpr MarkSeverity W = MarkSeverity::Warning;

// The names checkScript treats as existing macros. main is also the name runScript gives the
// script's own macro, so RUN:main is a call of itself.
const QStringList kMacroNames{"Backup", "Sync", "main"};

// Holds the known macro names, the name of the macro being checked and the separator that window
// waits must use.
runtime::ScriptCheckContext contextWith(const QString& separator) {
    return {kMacroNames, QStringLiteral("main"), separator};
}

// One line per mark in the form position+length severity message, printed when the marks differ so
// the failure shows what was found.
QString describe(const QList<ScriptMark>& marks) {
    QStringList lines;
    for (const ScriptMark& m : marks)
        lines << QStringLiteral("%1+%2 %3 %4")
                     .arg(m.position)
                     .arg(m.length)
                     .arg(m.severity == E ? "error" : "warning", m.message);
    return lines.join(u'\n');
}

// Each span is written as part name and text, joined by blanks. names is indexed by int(s.part),
// so its order must match the order of the part values.
QString describeSpans(const QString& script) {
    static const char* const names[] = {"modifier", "key", "command", "argument", "repetition"};
    QStringList parts;
    for (const runtime::ScriptSpan& s : runtime::checkScript(script, contextWith("~~")).spans)
        parts << QStringLiteral("%1:%2").arg(names[int(s.part)], script.mid(s.position, s.length));
    return parts.join(u' ');
}

} // namespace

// Needed so that QList<Expected> can be a QTest data column.
Q_DECLARE_METATYPE(QList<Expected>)

class ScriptCheckTest : public QObject {
    Q_OBJECT

    static void row(const char* name, const QString& script, const QList<Expected>& marks,
                    const QString& separator = QStringLiteral("~~")) {
        // Columns are script, separator and marks; the separator defaults to ~~.
        QTest::newRow(name) << script << separator << marks;
    }

private slots:
    // Each row is a script and the marks expected in order. For example, in ab<<HELLO>>x the mark
    // at 2 with length 9 covers exactly <<HELLO>>. An empty list means the checker must stay
    // silent.
    void marksWhatFailsOrSurprises_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QList<Expected>>("marks");

        row("plain text and well-formed tokens",
            "Dear <<ctrl>>c<<CTRL+ALT>><<F1>><<SHORTDATE>><<INPUT:Name?>><<WRITEVALUE>>"
            "<<SECS0>><<REP2>>a<<ENDREP>><<RUN:sync>><<LOOKFOR:T~~SECS:1>><<FOCUS:T>>"
            "<<EXECUTE:a~~b~~c>><<EXECUTE:notepad>>",
            {});
        row("braces that name no key", "{x} and {} and {PAGEDOWN}", {});
        row("unknown token", "ab<<HELLO>>x", {{2, 9, W, "\"<<HELLO>>\" is not a token"}});
        row("token start at the end", "a<<", {{1, 2, W, "\"<<\" starts no token"}});
        row("unknown token stops at a line end", "<<HELLO\r\n>>", {{0, 2, W, "starts no token"}});
        row("end of repetition without one", "x<<ENDREP>>",
            {{1, 10, W, "ends no repetition: \"<<\" is dropped"}});
        row("repetition without its end", "<<REP2>>a<<endrep>>",
            {{0, 5, W, "repeats the rest of the script"},
             {9, 10, W, "only \"<<ENDREP>>\" in capitals"}});
        // The REP at 9 would nest inside the first one, so the ENDREP at 29 has no repetition left
        // to end.
        row("repetitions do not nest", "<<REP2>>a<<REP3>>b<<ENDREP>>c<<ENDREP>>",
            {{9, 5, W, "Repetitions do not nest"}, {29, 10, W, "ends no repetition"}});
        row("marks inside a repetition's body", "<<REP2>> <<HELLO>> <<ENDREP>>",
            {{9, 9, W, "\"<<HELLO>>\" is not a token"}});
        row("count that is no number", "<<REPx>>a<<ENDREP>>",
            {{5, 1, E, "\"x\" is not a valid whole number."}});
        // With no count, the mark covers all of <<REP>> (0+7), since there is no count text to
        // point at.
        row("count left out", "<<REP>>a<<ENDREP>>",
            {{0, 7, E, "\"\" is not a valid whole number."}});
        // 2147483648 is one past the largest 32-bit int, so the count is an error that covers just
        // those ten digits.
        row("count out of range", "<<SECS2147483648>>",
            {{6, 10, E, "\"2147483648\" is not a valid whole number."}});
        row("negative count", "<<MINS-1>>", {{6, 2, W, "negative"}});
        row("delay without its end", "<<SECS5", {{0, 6, W, "has no closing \">\""}});
        row("delay without its end, no number", "<<SECS5 then",
            {{0, 6, E, "\"5 then\" is not a valid whole number."}});
        row("swallowed character after >", "<<SECS1>x", {{8, 1, W, "is skipped"}});
        row("brace after a modifier", "<<CTRL>>{F4}", {{0, 9, E, "No Closing brackets"}});
        row("brace name that is no key", "<<CTRL>>{FOO}", {{0, 9, E, "\"FOO\" is no key name"}});
        row("closing brace after a modifier", "<<ALT>>}", {{0, 8, E, "Invalid token"}});
        row("modifier before a key it cannot take", "<<CTRL>><<PRINTSCREEN>>",
            {{0, 8, W, "applies to nothing"}});
        row("modifier before a modifier", "<<CTRL>><<ALT>><<DELETE>>",
            {{0, 8, W, "applies to nothing"}});
        row("modifier at the end", "ab<<SHIFT>>  ", {{2, 9, W, "ends the script"}});
        row("modifier at the end of a repetition's body", "<<REP2>>a<<ALT>> <<ENDREP>>b",
            {{9, 7, W, "ends the repeated text"}});
        row("prefix character after a modifier", "<<CTRL>>^a", {{0, 9, W, "is not typed"}});
        row("modifier on a line break", "<<CTRL>>\r\nx", {{0, 9, W, "line break"}});
        row("key name in braces", "Press {ENTER} now",
            {{6, 7, W, "\"{ENTER}\" is typed as these 7 characters"}});
        row("run of a macro that does not exist", "<<RUN:Nobody>>",
            {{6, 6, W, "No macro is named \"Nobody\""}});
        // The name matches in any letter case. A run of the macro itself is an error, and its
        // message names the depth limit.
        row("run of the macro itself", "<<RUN:MAIN>>", {{6, 4, E, "more than 32 levels deep"}});
        row("run without its end", "<<RUN:Backup", {{0, 6, W, "taken as the macro name"}});
        row("window wait without separator", "<<LOOKFOR:Target SECS:5>>x",
            {{0, 10, W, "needs the separator \"~~\""}});
        // With ## as the catalogue's separator, a ~~ in the wait does not count as one, and the
        // message names ##.
        row("window wait with the catalogue's separator", "<<LOOKFOR:T~~SECS:1>>",
            {{0, 10, W, "needs the separator \"##\""}}, "##");
        row("window wait without unit", "<<LOOKFOR:Target~~5>>x",
            {{0, 18, W, "neither \"SECS:\" nor \"MINS:\""}});
        row("window wait count", "<<LOOKFOR:Target~~mins:x>>",
            {{23, 1, E, "\"x\" is not a valid whole number."}});
        row("prompt without its end", "<<INPUT:Name?", {{0, 8, W, "taken as its prompt"}});
        row("focus title ends at the first >", "<<FOCUS:a>b>>", {{9, 2, W, "is skipped"}});
        row("program runs to a later ~~", "<<EXECUTE:app>> x~~y>>", {{0, 10, W, "further on"}});
        row("program without its end", "<<EXECUTE:app", {{0, 10, W, "program to start"}});
    }
    // Marks must match in number, order, position, length and severity. At the first difference
    // the test fails and shows the whole list found.
    void marksWhatFailsOrSurprises() {
        QFETCH(QString, script);
        QFETCH(QString, separator);
        QFETCH(QList<Expected>, marks);
        const QList<ScriptMark> found = runtime::checkScript(script, contextWith(separator)).marks;
        bool same = found.size() == marks.size();
        for (qsizetype i = 0; same && i < found.size(); ++i)
            same = found[i].position == marks[i].position && found[i].length == marks[i].length &&
                   found[i].severity == marks[i].severity &&
                   found[i].message.contains(marks[i].says);
        if (!same)
            QFAIL(qPrintable(QStringLiteral("marks found:\n%1").arg(describe(found))));
    }

    // The same scripts, run: a script stops with an error exactly when the checker marks
    // an error, and with the message that mark quotes.
    void errorMarksAreTheErrorsOfARun_data() { marksWhatFailsOrSurprises_data(); }
    // Each row's script runs as macro main next to Backup and Sync, both of type 1. The row's
    // separator is set as WaitForSeparator in the Main section, so the run sees the same context
    // as the checker.
    void errorMarksAreTheErrorsOfARun() {
        QFETCH(QString, script);
        QFETCH(QString, separator);
        testing::ScriptFixture f;
        f.setMainValue("WaitForSeparator", separator.toUtf8());
        f.addMacro("Backup", 1);
        f.addMacro("Sync", 1);
        const QString error = f.runScript(script.toUtf8());
        QString firstError;
        // Warnings are ignored: the run's error is compared with the first error mark alone.
        for (const ScriptMark& m : runtime::checkScript(script, contextWith(separator)).marks)
            if (m.severity == E && firstError.isEmpty())
                firstError = m.message;
        // A run with no error must have no error mark. Otherwise the mark's message must contain
        // the run's error text, though it may say more.
        if (error.isEmpty())
            QCOMPARE(firstError, QString());
        else
            QVERIFY2(firstError.contains(error), qPrintable(error + " / " + firstError));
    }

    // Modifiers and keys are single spans. A repetition's count is an argument between two
    // repetition pieces, and commands split into fixed parts and argument parts around each
    // separator. Plain text and unknown tokens get no span. A window wait without its separator
    // colours only <<LOOKFOR:, since the rest is typed.
    void coloursEachPart_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("spans");
        QTest::newRow("modifier and key") << "a<<ctrl>>c<<SHIFT+ALT>><<F1>><<TAB>>"
                                          << "modifier:<<ctrl>> modifier:<<SHIFT+ALT>> "
                                             "key:<<F1>> key:<<TAB>>";
        QTest::newRow("repetition")
            << "<<REP3>>a<<SHORTDATE>><<ENDREP>>"
            << "repetition:<<REP argument:3 repetition:>> command:<<SHORTDATE>> "
               "repetition:<<ENDREP>>";
        QTest::newRow("arguments") << "<<LOOKFOR:Calc~~MINS:2>><<EXECUTE:a~~~~c>>"
                                   << "command:<<LOOKFOR: argument:Calc command:~~MINS: "
                                      "argument:2 command:>> command:<<EXECUTE: argument:a "
                                      "command:~~~~ argument:c command:>>";
        QTest::newRow("window wait typed for want of a separator") << "<<LOOKFOR:Calc SECS:2>>x"
                                                                   << "command:<<LOOKFOR:";
        QTest::newRow("not a token") << "<<HELLO>>"
                                     << "";
    }
    void coloursEachPart() {
        QFETCH(QString, script);
        QFETCH(QString, spans);
        QCOMPARE(describeSpans(script), spans);
    }
};

QTEST_GUILESS_MAIN(ScriptCheckTest)
#include "tst_script_check.moc"
