/*
 * Checks the printed hotkey list in two ways: the plain text lines that printedListLines builds
 * from macro rows, and the PDF that MacroListPrinter writes while going through the fake dialog
 * layer. The PDF is read back with pdftotext, so column alignment is checked by the left edge of
 * each word in points rather than by tabs, which lineText loses. Each print run first arms
 * answerPrintDialog and then calls printMacroList, inside which the dialog opens. Errors collect
 * in FakeDialogs::errors, which the tests expect to be empty unless a failure is forced.
 */
#include "listwin/PrintedList.h"
#include "listwin/widgets/MacroListPrinter.h"
#include "platform/fake/FakeDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quillet;
using listwin::MacroRow;

namespace {

// Builds a row with only a caption and a shortcut; the other two fields are zero and an empty
// string. An empty shortcut makes a row that the list leaves out.
MacroRow row(const QString& caption, const QString& shortcut) {
    return MacroRow{caption, 0, shortcut, QString()};
}

// Closes the print dialog as soon as it shows: accepted or cancelled.
void answerPrintDialog(bool accept) {
    // The zero-delay timer fires only once an event loop runs, here the modal dialog's own loop,
    // so this must be called before printing starts. The dialog is checked by its object name
    // before it is answered.
    QTimer::singleShot(0, [accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("PrintDialog1"));
        accept ? dialog->accept() : dialog->reject();
    });
}

} // namespace

class PrintedListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    platform::FakeDialogs m_dialogs;

    // The printed lines of each page, read back by pdftotext: every line its words with
    // their left edges in points, top to bottom.
    struct Word {
        double x;
        QString text;
    };
    using Page = QList<QList<Word>>;
    // Runs pdftotext with -bbox to standard output and waits up to 20 seconds. On a timeout or a
    // non-zero exit the result is empty, so the callers' page and line checks fail. Each <page>
    // tag starts a new page, and words seen before the first one are dropped.
    static QList<Page> pdfPages(const QString& pdf) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
            return {};
        const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
        // Words by page, then by their top edge (in hundredths of a point), then left edge.
        QList<QMap<qint64, QMap<double, QString>>> words;
        for (const QString& line :
             QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n')) {
            if (line.contains(QStringLiteral("<page ")))
                words.append(QMap<qint64, QMap<double, QString>>());
            const auto match = word.match(line);
            // Top edges are keyed in hundredths of a point so the words of one line share a key: a
            // yMin of 101.204 becomes 10120. The nested QMaps then order lines top to bottom and
            // words left to right.
            if (match.hasMatch() && !words.isEmpty())
                words.last()[qRound64(match.captured(2).toDouble() * 100)].insert(
                    match.captured(1).toDouble(), match.captured(3));
        }
        QList<Page> pages;
        for (const auto& page : words) {
            pages.append(Page());
            for (const auto& line : page) {
                pages.last().append(QList<Word>());
                for (auto it = line.begin(); it != line.end(); ++it)
                    pages.last().last().append(Word{it.key(), it.value()});
            }
        }
        return pages;
    }

    // Joins words with single blanks, so tabs and runs of blanks show as one space; the header
    // reads back as "HOTKEY MACRO NAME".
    static QString lineText(const QList<Word>& words) {
        QStringList texts;
        for (const Word& w : words)
            texts.append(w.text);
        return texts.join(u' ');
    }

    QString print(const QList<MacroRow>& rows, bool accept) {
        const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
        // Removed first so that a file left by an earlier test cannot make cancelPrintsNothing
        // pass.
        QFile::remove(pdf);
        listwin::MacroListPrinter printer(m_dialogs);
        printer.printer().setOutputFormat(QPrinter::PdfFormat);
        printer.printer().setOutputFileName(pdf);
        // Armed before printMacroList, since the dialog opens inside that call.
        answerPrintDialog(accept);
        printer.printMacroList(nullptr, rows);
        return pdf;
    }

private slots:
    void lines_data() {
        QTest::addColumn<QList<MacroRow>>("rows");
        QTest::addColumn<QStringList>("body");
        QTest::newRow("empty list") << QList<MacroRow>{} << QStringList{};
        // Tab stops fall every 9 columns and names start at column 27. "Ctrl+F12" (8 characters)
        // needs tabs to 9, 18 and 27, while "Shift+F12" (9) reaches 18 and 27 with two; "A", like
        // any text under 9 characters, takes three.
        QTest::newRow("eight characters take three tabs, nine two")
            << QList<MacroRow>{row("Eight", "Ctrl+F12"), row("Nine", "Shift+F12"), row("One", "A")}
            << QStringList{"Ctrl+F12\t\t\tEight", "Shift+F12\t\tNine", "A\t\t\tOne"};
        // A 19-character shortcut with two tabs goes from 19 to 27 to 36, one stop past the name
        // column. Rows with a blank shortcut drop out without reordering the rest.
        QTest::newRow("rows without a shortcut are left out, order kept")
            << QList<MacroRow>{row("no key", ""), row("Zed", "Alt+Z"), row("none", ""),
                               row("Ann", "Shift+Ctrl+Alt+PgDn")}
            << QStringList{"Alt+Z\t\t\tZed", "Shift+Ctrl+Alt+PgDn\t\tAnn"};
    }

    void lines() {
        QFETCH(QList<MacroRow>, rows);
        QFETCH(QStringList, body);
        // Every list starts with the header and a rule of 33 underscores. "HOTKEY" plus six blanks
        // is 12 columns, and two tabs take it to 18 and then 27, the same name column the rows
        // use.
        const QStringList expected =
            QStringList{"HOTKEY      \t\tMACRO NAME", "_________________________________"} + body;
        QCOMPARE(listwin::printedListLines(rows), expected);
    }

    // On paper every shortcut starts under "HOTKEY" and every name in the header's "MACRO
    // NAME" column, page after page; only a shortcut text longer than 17 characters pushes
    // its name one tab stop (9 columns) further.
    void printsColumnsOnSeveralPages() {
        const QStringList shortcuts{"A",     "Ctrl+F12",           "Shift+F12", "Shift+Ctrl+Alt+F1",
                                    "Alt+Z", "Shift+Ctrl+Alt+PgDn"};
        QList<MacroRow> rows;
        // 150 rows make at least two pages. Each row with i % 7 == 3 has no shortcut, and the
        // non-ASCII letters in the captions must come back unchanged from the PDF.
        for (int i = 0; i < 150; ++i)
            rows.append(row(QStringLiteral("Macro number %1 (ÄÖ)").arg(i),
                            i % 7 == 3 ? QString() : shortcuts[i % shortcuts.size()]));
        const QList<Page> pages = pdfPages(print(rows, true));
        QCOMPARE(m_dialogs.errors, QStringList());
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));

        QList<QList<Word>> lines;
        for (const Page& page : pages)
            lines += page;
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lineText(lines[0]), QStringLiteral("HOTKEY MACRO NAME"));
        QCOMPARE(lineText(lines[1]), QString(33, u'_'));
        const double hotKeyX = lines[0][0].x;
        const double nameX = lines[0][1].x;
        // Width of one character column in points, which holds only for a fixed-pitch font; the
        // name column starts 27 columns to the right of the hotkey.
        const double column = (nameX - hotKeyX) / 27; // "HOTKEY", six blanks, two tabs
        QCOMPARE(lines[1][0].x, hotKeyX);

        QStringList printedRows;
        // The lines of all pages are checked as rows after the first two, so the header and rule
        // are printed once, on the first page, and not repeated on later pages.
        for (const QList<Word>& line : lines.mid(2)) {
            QVERIFY2(line.size() >= 2, qPrintable(lineText(line)));
            const bool longText = line[0].text.size() > 17;
            QCOMPARE(line[0].x, hotKeyX);
            // A shortcut longer than 17 characters moves its name 9 columns further right; up to
            // 0.01 points of rounding is allowed.
            QVERIFY2(qAbs(line[1].x - nameX - (longText ? 9 * column : 0)) < 0.01,
                     qPrintable(lineText(line)));
            printedRows.append(lineText(line));
        }
        QStringList expected;
        for (const MacroRow& r : rows)
            if (!r.shortcut.isEmpty())
                expected.append(r.shortcut + u' ' + r.caption);
        QCOMPARE(printedRows, expected);
    }

    void emptyListPrintsHeaderAndRule() {
        // The only row has no shortcut, so nothing but the header and rule is printed, on a single
        // page.
        const QList<Page> pages = pdfPages(print({row(QStringLiteral("no key"), QString())}, true));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].size(), 2);
        QCOMPARE(lineText(pages[0][0]), QStringLiteral("HOTKEY MACRO NAME"));
    }

    void cancelPrintsNothing() {
        const QString pdf = print({row(QStringLiteral("Daily"), QStringLiteral("Ctrl+D"))}, false);
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(m_dialogs.errors, QStringList());
    }

    void printerThatCannotOpenIsShown() {
        listwin::MacroListPrinter printer(m_dialogs);
        printer.printer().setOutputFormat(QPrinter::PdfFormat);
        // The output goes to a folder that does not exist, so the printer cannot open its file;
        // the error must reach the dialogs rather than be dropped.
        printer.printer().setOutputFileName(m_dir.filePath(QStringLiteral("no/such/dir.pdf")));
        answerPrintDialog(true);
        printer.printMacroList(nullptr, {row(QStringLiteral("Daily"), QStringLiteral("Ctrl+D"))});
        QCOMPARE(m_dialogs.errors, QStringList{"Input/output error"});
    }
};

QTEST_MAIN(PrintedListTest)
#include "tst_printed_list.moc"
