/*
 * Tests joinApplicationValue and splitApplicationValue, which keep a program file, its parameters
 * and its folder in one catalogue string separated by "~~". The first data set joins three fields
 * and checks that splitting gives them back with separated true. The second feeds raw stored
 * strings and checks where the split falls, including strings that hold no separator, which give
 * separated false. Both tests go through compareSplit.
 */
#include "catalogue/ApplicationValue.h"

#include <QTest>

using namespace quillet::catalogue;

namespace {

// Checks all four fields of one split, so that a wrong field names itself in the failure.
void compareSplit(const QString& stored, const QString& file, const QString& parameters,
                  const QString& folder, bool separated) {
    const ApplicationCommand command = splitApplicationValue(stored);
    QCOMPARE(command.file, file);
    QCOMPARE(command.parameters, parameters);
    QCOMPARE(command.folder, folder);
    QCOMPARE(command.separated, separated);
}

} // namespace

class ApplicationValueTest : public QObject {
    Q_OBJECT

private slots:
    // What the wizard and the properties dialog write is read back field for field.
    void joinedValueSplitsBack_data() {
        // Each row gives three fields and the exact string joining them must produce. The string
        // is then split back.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("stored");
        // Joining puts "~~" between the fields as they are: "notepad", "a.txt" and "/home/me"
        // become "notepad~~a.txt~~/home/me".
        QTest::newRow("all three") << "notepad"
                                   << "a.txt"
                                   << "/home/me"
                                   << "notepad~~a.txt~~/home/me";
        QTest::newRow("program alone") << "xterm"
                                       << ""
                                       << ""
                                       << "xterm~~~~";
        // Even three empty fields give two separators, so the split still reports separated.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "~~~~";
        QTest::newRow("folder without parameters") << "xterm"
                                                   << ""
                                                   << "/tmp"
                                                   << "xterm~~~~/tmp";
        QTest::newRow("parameters without program") << ""
                                                    << "-v"
                                                    << ""
                                                    << "~~-v~~";
        QTest::newRow("tilde inside the program") << "C:\\PROGRA~1\\x.exe"
                                                  << ""
                                                  << ""
                                                  << "C:\\PROGRA~1\\x.exe~~~~";
        // Traced: "x~~~/a b~~" splits at index 1, leaving "~/a b~~". Its first "~~" is at the end,
        // so the parameters keep their leading "~" and the folder is empty.
        QTest::newRow("parameters start with a tilde") << "x"
                                                       << "~/a b"
                                                       << ""
                                                       << "x~~~/a b~~";
        QTest::newRow("folder is a tilde") << "x"
                                           << "y"
                                           << "~"
                                           << "x~~y~~~";
        // Only two splits are taken. After "x" and the empty parameters, the rest, "a~~b", is the
        // folder whole.
        QTest::newRow("folder holds the separator") << "x"
                                                    << ""
                                                    << "a~~b"
                                                    << "x~~~~a~~b";
        // No trimming happens on either side.
        QTest::newRow("spaces kept") << " x "
                                     << " y "
                                     << " z "
                                     << " x ~~ y ~~ z ";
    }
    void joinedValueSplitsBack() {
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(QString, folder);
        QFETCH(QString, stored);
        // The join must match the stored form exactly, not only split back.
        QCOMPARE(joinApplicationValue(file, parameters, folder), stored);
        // Every joined value is expected to split with separated true.
        compareSplit(stored, file, parameters, folder, true);
    }

    // Values typed by hand, or fields whose edges meet a separator: the split is taken at
    // the first "~~" and then at the next, whatever the writer meant.
    void storedValueSplitsAtFirstSeparators_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("separated");
        // Without any "~~" the whole string is the program and separated is false.
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "" << false;
        QTest::newRow("program alone") << "gedit"
                                       << "gedit"
                                       << ""
                                       << "" << false;
        QTest::newRow("single tilde is no separator") << "a~b"
                                                      << "a~b"
                                                      << ""
                                                      << "" << false;
        QTest::newRow("one separator") << "a~~b~c"
                                       << "a"
                                       << "b~c"
                                       << "" << true;
        QTest::newRow("trailing separator") << "a~~"
                                            << "a"
                                            << ""
                                            << "" << true;
        // "a~~~b" takes the first two tildes as the separator. What remains, "~b", holds no second
        // separator, so it is all parameters.
        QTest::newRow("three tildes") << "a~~~b"
                                      << "a"
                                      << "~b"
                                      << "" << true;
        // A program ending in "~" gives its tilde to the parameters.
        QTest::newRow("program ends in a tilde") << "a~~~b~~c"
                                                 << "a"
                                                 << "~b"
                                                 << "c" << true;
        // Parameters that are a lone "~" give it to the folder.
        QTest::newRow("parameters a lone tilde") << "a~~~~~"
                                                 << "a"
                                                 << ""
                                                 << "~" << true;
        // Separators after the second stay inside the folder.
        QTest::newRow("more separators") << "a~~b~~c~~d"
                                         << "a"
                                         << "b"
                                         << "c~~d" << true;
    }
    // Unlike the round trip, no join is checked here, because these strings need not be what
    // joining would write.
    void storedValueSplitsAtFirstSeparators() {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(QString, folder);
        QFETCH(bool, separated);
        compareSplit(stored, file, parameters, folder, separated);
    }
};

// Only QCoreApplication is needed; no widgets are used.
QTEST_GUILESS_MAIN(ApplicationValueTest)
#include "tst_application_value.moc"
