/*
 * Checks that the example macros are added to a fresh catalogue only once, with one record per
 * example in list order, and that every one of them then runs without an error through the script
 * fixture. Advanced examples must get a .key script named after the macro. Every other example is
 * expected to store the help page followed by two empty '~~'-separated parts. A catalogue whose
 * Main/FirstRun is already false gets no examples at all.
 */
#include "authoring/ExampleMacros.h"
#include "authoring/NewMacro.h"
#include "runtime/ScriptFixture.h"
#include "support/CatalogueFixture.h"

#include <QtTest>

using namespace quillet;

class ExampleMacrosTest : public QObject {
    Q_OBJECT
private slots:
    void installedOnceIntoAnEmptyFolder();
    void notInstalledWhenACatalogueExists();
    void everyExampleRunsWithoutAnError();
};

void ExampleMacrosTest::installedOnceIntoAnEmptyFolder() {
    testing::CatalogueFixture fixture;
    catalogue::MacroCatalogue& catalogue = fixture.catalogue;
    const QString help = QStringLiteral("/opt/quillet/share/help/operation.html");
    QVERIFY(authoring::installExampleMacros(catalogue, help));
    const QList<authoring::NewMacro> examples = authoring::exampleMacros(help);
    QCOMPARE(catalogue.entries(), examples.size());
    // Records are numbered from 1, so record n is compared with examples[n - 1].
    for (int n = 1; n <= examples.size(); ++n) {
        const authoring::NewMacro& example = examples[n - 1];
        QCOMPARE(catalogue.readRecord(n, QStringLiteral("Name"), {}), example.name);
        QCOMPARE(catalogue.readRecordInt(n, QStringLiteral("Type"), 0),
                 static_cast<int>(example.type));
        if (example.type == catalogue::MacroType::Advanced) {
            QCOMPARE(catalogue.readRecord(n, QStringLiteral("FileName"), {}),
                     example.name + QStringLiteral(".key"));
            QVERIFY(fixture.exists(example.name + QStringLiteral(".key")));
        } else {
            QCOMPARE(catalogue.readRecord(n, QStringLiteral("FileName"), {}),
                     help + QStringLiteral("~~~~"));
        }
    }
    // A second call on the same catalogue returns false and adds nothing, so the examples go in
    // only once.
    QVERIFY(!authoring::installExampleMacros(catalogue, help));
    QCOMPARE(catalogue.entries(), examples.size());
}

void ExampleMacrosTest::notInstalledWhenACatalogueExists() {
    testing::CatalogueFixture fixture;
    catalogue::MacroCatalogue& catalogue = fixture.catalogue;
    // With FirstRun=false the catalogue counts as existing, so install returns false and the entry
    // count stays 0.
    catalogue.file().writeBool(QStringLiteral("Main"), QStringLiteral("FirstRun"), false);
    QVERIFY(!authoring::installExampleMacros(catalogue, QStringLiteral("help.html")));
    QCOMPARE(catalogue.entries(), 0);
}

void ExampleMacrosTest::everyExampleRunsWithoutAnError() {
    testing::ScriptFixture fixture;
    const QString help = QStringLiteral("/opt/quillet/share/help/operation.html");
    QVERIFY(authoring::installExampleMacros(fixture.catalogue, help));
    // This single queued answer is the one that must later appear as 'Dear Ada,' in the typed
    // text.
    fixture.prompt.answers = {QStringLiteral("Ada")};
    fixture.fake.windows.openWindow(QStringLiteral("Untitled Document 1"));
    const int count = fixture.catalogue.entries();
    QString typed;
    for (int n = 1; n <= count; ++n) {
        // An empty string from runMacro means that macro finished without an error.
        QCOMPARE(fixture.runMacro(n), QString());
    }
    typed = fixture.typed();
    QVERIFY2(typed.contains(u"Dear Ada,"), qPrintable(typed));
    QVERIFY2(typed.contains(u"One of three lines."), qPrintable(typed));
    // Exactly three copies of the line are expected, and exactly one shell launch, which must open
    // the help page.
    QCOMPARE(typed.count(u"One of three lines."), 3);
    QCOMPARE(fixture.fake.shell.calls.size(), 1);
    QCOMPARE(fixture.fake.shell.calls.first().file, help);
    QVERIFY(!fixture.fake.windows.foregroundRequests.isEmpty());
}

QTEST_MAIN(ExampleMacrosTest)
#include "tst_example_macros.moc"
