/*
 * Checks the MacroCatalogue layer over a catalogue file. It covers which macro names map to files
 * inside the catalogue folder, and how records in sections named Macro followed by a number are
 * found, counted and read with defaults. Every test gets a fresh CatalogueFixture from init(),
 * whose writeCatalogue() puts raw bytes into the file the catalogue reads. Expected paths are
 * built by plain concatenation onto folder(), so the folder string ends in a separator. The
 * ASCII-only upper-casing and control-trimming helpers are checked at the end.
 */
#include "support/CatalogueFixture.h"

#include <QTest>

using namespace quillet::catalogue;

class MacroCatalogueTest : public QObject {
    Q_OBJECT

    std::unique_ptr<quillet::testing::CatalogueFixture> m_fixture;
    // The catalogue folder that every expected macro file path starts with.
    QString folder() const { return m_fixture->catalogue.folder(); }

private slots:
    // Runs before every test function, so no test sees records or files left by another.
    void init() { m_fixture = std::make_unique<quillet::testing::CatalogueFixture>(); }

    void namesPerMacroFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // relative to the folder; empty when refused
        QTest::newRow("plain") << "Notepad"
                               << "Notepad.key";
        QTest::newRow("trailing blanks dropped") << "Greet  \t"
                                                 << "Greet.key";
        QTest::newRow("leading blank kept") << " Greet"
                                            << " Greet.key";
        QTest::newRow("dots inside") << "a..b"
                                     << "a..b.key";
        QTest::newRow("slash") << "../evil"
                               << "";
        QTest::newRow("backslash") << "..\\evil"
                                   << "";
        QTest::newRow("slash inside") << "sub/name"
                                      << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("dot dot with blanks") << "..  "
                                             << "";
        // The length 3 keeps the embedded NUL, so the name is a, NUL, b; a NUL anywhere in the
        // name makes it refused.
        QTest::newRow("nul") << QString::fromUtf16(u"a\0b", 3) << "";
    }
    void namesPerMacroFiles() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        MacroCatalogue& catalogue = m_fixture->catalogue;
        // A name counts as safe exactly when it yields a file path; refused names give an empty
        // path, never a path outside the folder.
        QCOMPARE(isSafeMacroName(name), !file.isEmpty());
        QCOMPARE(catalogue.macroFilePath(name, QStringLiteral(".key")),
                 file.isEmpty() ? QString() : folder() + file);
    }

    void refusesFileNamesOutsideTheFolder() {
        MacroCatalogue& catalogue = m_fixture->catalogue;
        QCOMPARE(catalogue.pathInFolder(QStringLiteral("Greet.dat")), folder() + "Greet.dat");
        // Absolute paths, a bare parent reference and backslash parent references all come back
        // empty.
        QCOMPARE(catalogue.pathInFolder(QStringLiteral("/etc/passwd")), QString());
        QCOMPARE(catalogue.pathInFolder(QStringLiteral("..")), QString());
        QCOMPARE(catalogue.pathInFolder(QStringLiteral("..\\x.key")), QString());
    }

    // Every record whose name matches, in ascending order, up to Entries only; a record
    // that run() renames is seen with its new name by the records after it.
    void findsEveryRecordByName() {
        // Entries=5 limits the walk to records 1 to 5: Macro4's name differs by a non-ASCII
        // letter, Macro5 is absent and Macro6 lies past Entries.
        m_fixture->writeCatalogue("[Main]\nEntries=5\n[Macro1]\nName=greet\n[Macro2]\nName=Other\n"
                                  "[Macro3]\nName=GREET\n[Macro4]\nName=Gr\xC3\xA9"
                                  "et\n[Macro6]\nName=Greet\n");
        MacroCatalogue& catalogue = m_fixture->catalogue;
        QList<int> found;
        int visited = 0;
        catalogue.forEachNamed(
            QStringLiteral("Greet"),
            [&](int n) {
                found.append(n);
                // Renaming record 5 to greet while the walk is on makes it match when it is
                // reached, so found becomes 1, 3, 5; records 1 and 3 match regardless of case.
                catalogue.writeRecord(5, QStringLiteral("Name"), QStringLiteral("greet"));
            },
            [&] { ++visited; });
        QCOMPARE(found, (QList<int>{1, 3, 5}));
        QCOMPARE(visited, 5);
    }

    // Entries counts the records, but never past the last record section: however large
    // it is, walking the records costs what the file holds.
    void countsRecordsUpToTheLastSection_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("entries");
        const QByteArray three = "[Macro1]\nName=a\n[Macro2]\nName=b\n[Macro3]\nName=c\n";
        QTest::newRow("as stored") << "[Main]\nEntries=3\n" + three << 3;
        QTest::newRow("fewer than the sections") << "[Main]\nEntries=2\n" + three << 2;
        // A million is clamped to the highest record section, Macro3, so walking records stays
        // bounded by the file's content.
        QTest::newRow("a million") << "[Main]\nEntries=1000000\n" + three << 3;
        QTest::newRow("largest integer") << "[Main]\nEntries=2147483647\n" + three << 3;
        // A value that overflows int reads as 0, so no records are counted.
        QTest::newRow("beyond an integer") << "[Main]\nEntries=99999999999\n" + three << 0;
        QTest::newRow("negative") << "[Main]\nEntries=-5\n" + three << 0;
        // Only Macro4 is present, but the count is 4: the bound is the highest record number, not
        // the number of sections.
        QTest::newRow("gap inside") << QByteArray("[Main]\nEntries=9\n[Macro4]\nName=d\n") << 4;
        QTest::newRow("section names in other case")
            << QByteArray("[Main]\nEntries=9\n[MACRO2]\n[macro5]\nx=1\n") << 5;
        // Only Macro1 counts; leading zeros, suffixes, blanks, overflowing or negative numbers and
        // other names are not record sections.
        QTest::newRow("not record sections")
            << QByteArray("[Main]\nEntries=9\n[Macro1]\n[Macro07]\n[Macro8x]\n[Macro 9]\n"
                          "[Macro99999999999]\n[Macro-3]\n[Position]\n")
            << 1;
        QTest::newRow("no records") << QByteArray("[Main]\nEntries=100\n") << 0;
    }
    void countsRecordsUpToTheLastSection() {
        QFETCH(QByteArray, text);
        QFETCH(int, entries);
        m_fixture->writeCatalogue(text);
        MacroCatalogue& catalogue = m_fixture->catalogue;
        QCOMPARE(catalogue.entries(), entries);
        // A record section written later counts at once.
        catalogue.writeRecord(entries + 2, QStringLiteral("Name"), QStringLiteral("new"));
        const int stored =
            catalogue.file().readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0);
        // For example, if Entries still reads 1000000 in the million row, the bound moves to 3 + 2
        // = 5 and the count becomes 5.
        QCOMPARE(catalogue.entries(), std::clamp(stored, 0, entries + 2));
    }

    void missingRecordsReadAsDefaults() {
        m_fixture->writeCatalogue(
            "[Main]\nEntries=3\n[Macro2]\nName=Only\nType=4\nHotKey=0x4041\n");
        MacroCatalogue& catalogue = m_fixture->catalogue;
        // Entries says 3 but Macro2 is the last record section, so the count is 2.
        QCOMPARE(catalogue.entries(), 2);
        // A missing record's Name falls back to the default passed in, here its own section name.
        QCOMPARE(catalogue.readRecord(1, QStringLiteral("Name"), MacroCatalogue::sectionOf(1)),
                 QStringLiteral("Macro1"));
        QCOMPARE(catalogue.readRecordInt(1, QStringLiteral("Type"), 1), 1);
        QCOMPARE(catalogue.readRecordInt(2, QStringLiteral("Type"), 1), 4);
        // The stored hex 0x4041 is 4·4096 + 4·16 + 1 = 16449.
        QCOMPARE(catalogue.readRecordInt(2, QStringLiteral("HotKey"), 0), 16449);
    }

    void upperCasesOnlyAtoZ() {
        // Only a to z change; accented letters, ß, digits and punctuation stay as they are.
        QCOMPARE(upperAscii(QString::fromUtf8("abz AZ é ß 1~")),
                 QString::fromUtf8("ABZ AZ é ß 1~"));
        // The length 13 keeps the final NUL; tab, CR, LF, blanks, the unit separator and NUL are
        // trimmed from both ends.
        QCOMPARE(trimControl(QString::fromUtf16(u"\t\r\n  Title \x1f\0", 13)),
                 QStringLiteral("Title"));
    }
};

QTEST_GUILESS_MAIN(MacroCatalogueTest)
#include "tst_macro_catalogue.moc"
