#include "catalogue/MacroCatalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet::catalogue;

class MacroCatalogueTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString folder() const { return m_dir.path() + u'/'; }
    void store(const QByteArray& bytes) {
        QFile file(folder() + QStringLiteral("macros.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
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
        QTest::newRow("nul") << QString::fromUtf16(u"a\0b", 3) << "";
    }
    void namesPerMacroFiles() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        MacroCatalogue catalogue(folder());
        QCOMPARE(isSafeMacroName(name), !file.isEmpty());
        QCOMPARE(catalogue.macroFilePath(name, QStringLiteral(".key")),
                 file.isEmpty() ? QString() : folder() + file);
    }

    void refusesFileNamesOutsideTheFolder() {
        MacroCatalogue catalogue(folder());
        QCOMPARE(catalogue.pathInFolder(QStringLiteral("Greet.dat")), folder() + "Greet.dat");
        QCOMPARE(catalogue.pathInFolder(QStringLiteral("/etc/passwd")), QString());
        QCOMPARE(catalogue.pathInFolder(QStringLiteral("..")), QString());
        QCOMPARE(catalogue.pathInFolder(QStringLiteral("..\\x.key")), QString());
    }

    // Every record whose name matches, in ascending order, up to Entries only; a record
    // that run() renames is seen with its new name by the records after it.
    void findsEveryRecordByName() {
        store("[Main]\nEntries=5\n[Macro1]\nName=greet\n[Macro2]\nName=Other\n"
              "[Macro3]\nName=GREET\n[Macro4]\nName=Gr\xC3\xA9"
              "et\n[Macro6]\nName=Greet\n");
        MacroCatalogue catalogue(folder());
        QList<int> found;
        int visited = 0;
        catalogue.forEachNamed(
            QStringLiteral("Greet"),
            [&](int n) {
                found.append(n);
                catalogue.writeRecord(5, QStringLiteral("Name"), QStringLiteral("greet"));
            },
            [&] { ++visited; });
        QCOMPARE(found, (QList<int>{1, 3, 5}));
        QCOMPARE(visited, 5);
    }

    void missingRecordsReadAsDefaults() {
        store("[Main]\nEntries=3\n[Macro2]\nName=Only\nType=4\nHotKey=0x4041\n");
        MacroCatalogue catalogue(folder());
        QCOMPARE(catalogue.entries(), 3);
        QCOMPARE(catalogue.readRecord(3, QStringLiteral("Name"), MacroCatalogue::sectionOf(3)),
                 QStringLiteral("Macro3"));
        QCOMPARE(catalogue.readRecordInt(3, QStringLiteral("Type"), 1), 1);
        QCOMPARE(catalogue.readRecordInt(2, QStringLiteral("Type"), 1), 4);
        QCOMPARE(catalogue.readRecordInt(2, QStringLiteral("HotKey"), 0), 16449);
    }

    void upperCasesOnlyAtoZ() {
        QCOMPARE(upperAscii(QString::fromUtf8("abz AZ é ß 1~")),
                 QString::fromUtf8("ABZ AZ é ß 1~"));
        QCOMPARE(trimControl(QString::fromUtf16(u"\t\r\n  Title \x1f\0", 13)),
                 QStringLiteral("Title"));
    }
};

QTEST_GUILESS_MAIN(MacroCatalogueTest)
#include "tst_macro_catalogue.moc"
