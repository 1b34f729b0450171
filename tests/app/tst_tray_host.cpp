/*
 * Drives the tray host through testing::AppRig, which builds the application with a fake shell and
 * fake dialogs, and rebuilds the rig for each test so no state carries between them. Most tests
 * call startHidden, which writes a catalogue with FirstRun=0 and starts the app with the list
 * window hidden. They then trigger tray actions by object name and check the shell calls, the
 * recorded dialogs, the catalogue values read back, or the list window's geometry. The menu is
 * compared as text built by rowsOf and describe, so a mismatch prints the whole menu.
 */
#include "AppRig.h"
#include "ShownWindows.h"
#include "app/ProductInfo.h"
#include "app/WindowPosition.h"
#include "authoring/widgets/TfrmWizard.h"
#include "catalogue/ProfileFile.h"
#include "support/FileWritesFail.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace quillet;

namespace {

// One row of the flattened menu; rowsOf gives every separator the name "-", an empty caption,
// enabled true and ticked false.
struct MenuRow {
    QString name;
    QString caption;
    QString parent; // object name of the submenu item the row is in; empty: the menu itself
    bool enabled;
    bool ticked;
};

// The menu as it is built, top to bottom, submenus right after their item.
QList<MenuRow> rowsOf(const QMenu& menu, const QString& parent = {}) {
    // Filled depth first: a submenu's rows follow its item, and rows nested deeper take their own
    // item's object name as parent.
    QList<MenuRow> rows;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            rows.append({QStringLiteral("-"), QString(), parent, true, false});
            continue;
        }
        rows.append({action->objectName(), action->text(), parent, action->isEnabled(),
                     action->isChecked()});
        // Recursing with the item's object name is what ties each submenu row to its item, e.g.
        // "M1" gets parent "mnuWebSite".
        if (action->menu())
            rows += rowsOf(*action->menu(), action->objectName());
    }
    return rows;
}

// One line per row as name|caption|parent|on-or-off|ticked-or-empty; e.g. the About row gives
// "N3|&About...|Help1|on|". The first arg fills %1 to %3 and the second fills %4 and %5.
QString describe(const QList<MenuRow>& rows) {
    QStringList lines;
    for (const MenuRow& row : rows)
        lines.append(QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(row.name, row.caption, row.parent)
                         .arg(row.enabled ? "on" : "off", row.ticked ? "ticked" : ""));
    // The rows are joined into one string so QCOMPARE reports every differing line at once instead
    // of only a count.
    return lines.join(u'\n');
}

} // namespace

// The tray host: its icon, its menu and the commands behind it, the list window's bounds.
class TrayHostTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::AppRig> m_rig;

    // The extra text is appended after the [Main] keys, so it can add a key to [Main] (e.g. "Show
    // Hints=0\n") or open another section such as [Position].
    void startHidden(const QByteArray& extra = {}) {
        m_rig->writeCatalogue("[Main]\nEntries=0\nFirstRun=0\n" + extra);
        m_rig->start();
        // Both a zero FirstRun and no command-line macro are expected to leave the list window
        // hidden at start.
        QVERIFY(!m_rig->listWindow().isVisible());
    }

private slots:
    // A fresh rig per test, so catalogue contents, shell calls and termination counts start empty
    // each time.
    void init() { m_rig = std::make_unique<testing::AppRig>(); }
    void cleanup() { m_rig.reset(); }

    void iconAndTip() {
        startHidden();
        QSystemTrayIcon& icon = m_rig->app->quillet().trayIcon();
        QCOMPARE(icon.toolTip(), "Velmora Quillet - Right Click for Options");
        // Besides the exact text, the tooltip is held to at most 63 characters.
        QVERIFY(icon.toolTip().size() <= 63);
        QVERIFY(!icon.icon().isNull());
        QVERIFY(icon.isVisible());
        QCOMPARE(icon.contextMenu(), &m_rig->trayMenu());
        QVERIFY(!m_rig->app->quillet().isVisible());
    }

    void menuAsBuilt() {
        const QString site =
            QStringLiteral("Main Site (%1)").arg(app::product::mainSite.toString());
        const QList<MenuRow> expected{
            {"Open1", "&Open", "", false, false},
            {"mnuPrintMacros", "&Print Macro List", "", true, false},
            {"Help1", "&Help", "", true, false},
            {"mnuOperation", "&Operation", "Help1", true, false},
            {"mnuShowHints", "&Show Hints", "Help1", true, true},
            {"N6", "&Frequently Asked Questions", "Help1", true, false},
            {"N5", "&Technical Support", "Help1", true, false},
            {"-", "", "Help1", true, false},
            {"N3", "&About...", "Help1", true, false},
            {"-", "", "", true, false},
            {"mnuWebSite", "&Visit Velmora on the Web...", "", true, false},
            {"M1", site, "mnuWebSite", true, false},
            {"U1", "Upgrade Quillet", "mnuWebSite", true, false},
            {"O2", "Other Products", "mnuWebSite", true, false},
            {"T1", "Technical Support", "mnuWebSite", true, false},
            {"-", "", "", true, false},
            {"mnuClose", "&Exit", "", true, false},
        };
        // create without start lets shell.onOpen be set before app->start runs the command line.
        // The onOpen hook snapshots the menu while macro "a" is being opened.
        m_rig->create();
        // While the command line runs, Open is disabled; afterwards it is enabled.
        QList<MenuRow> during;
        m_rig->shell.onOpen = [&](const QString&) { during = rowsOf(m_rig->trayMenu()); };
        // Opening the one macro named "a" calls shell.onOpen, which is where the "during" snapshot
        // is taken.
        m_rig->writeCatalogue("[Main]\nEntries=1\n[Macro1]\nName=a\nType=1\nFileName=x~~~~\n");
        m_rig->app->start({QStringLiteral("a")});
        QCOMPARE(describe(during), describe(expected));
        QList<MenuRow> after = expected;
        // Row 0 is Open1: the only difference after the command line has run is that Open is
        // enabled.
        after[0].enabled = true;
        QCOMPARE(describe(rowsOf(m_rig->trayMenu())), describe(after));
        // The main-site caption embeds the URL, and that URL must be https.
        QVERIFY(site.startsWith(u"Main Site (https://"));
    }

    void showHintsStartsFromTheSetting() {
        startHidden("Show Hints=0\n");
        QVERIFY(!m_rig->trayAction(QStringLiteral("mnuShowHints"))->isChecked());
    }

    void helpAndWebItemsOpenTheirPages_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("opened");
        // Help pages are resolved beside the test executable's directory, so the local rows depend
        // on that layout existing.
        const QString help =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quillet/help/");
        QTest::newRow("Operation") << "mnuOperation" << help + "operation.html";
        QTest::newRow("FAQ") << "N6" << help + "faq.html";
        QTest::newRow("support, help menu") << "N5" << app::product::supportPage.toString();
        QTest::newRow("support, web menu") << "T1" << app::product::supportPage.toString();
        QTest::newRow("main site") << "M1" << app::product::mainSite.toString();
        QTest::newRow("upgrade") << "U1" << app::product::upgradePage.toString();
        QTest::newRow("other products") << "O2" << app::product::otherProductsPage.toString();
    }
    void helpAndWebItemsOpenTheirPages() {
        QFETCH(QString, item);
        QFETCH(QString, opened);
        startHidden();
        m_rig->trayAction(item)->trigger();
        QCOMPARE(m_rig->shell.calls.size(), 1);
        const auto& call = m_rig->shell.calls.first();
        // URLs are compared as text. Local pages are compared by canonical path because the
        // expected path contains "/../".
        if (opened.startsWith(u"https://")) {
            QCOMPARE(call.file, opened);
        } else {
            QCOMPARE(QFileInfo(call.file).canonicalFilePath(),
                     QFileInfo(opened).canonicalFilePath());
            // canonicalFilePath returns an empty string for a missing file, so two missing files
            // would compare equal; this check rules that out.
            QVERIFY2(QFileInfo::exists(call.file), qPrintable(call.file));
        }
        // Opening a page passes neither parameters nor a working folder.
        QVERIFY(call.parameters.isEmpty());
        QVERIFY(call.folder.isEmpty());
    }

    // The hot-key help of the wizard names the page Technical Support opens.
    void oneSupportAddress() {
        startHidden();
        m_rig->trayAction(QStringLiteral("N5"))->trigger();
        QCOMPARE(m_rig->shell.calls.size(), 1);
        // The wizard's message must end with ", see " plus the exact page the Technical Support
        // item opened, so the two share one address.
        m_rig->app->frmWizard().logic().cmdHotKeyHelpClick();
        QVERIFY(m_rig->fake.dialogs.messages.last().endsWith(QStringLiteral(", see ") +
                                                             m_rig->shell.calls.first().file));
    }

    // The list window's Help button and F1 open the same page.
    void listWindowHelpOpensTheOperationPage() {
        startHidden();
        m_rig->listWindow().findChild<QPushButton*>(QStringLiteral("cmdHelp"))->click();
        QCOMPARE(m_rig->shell.calls.size(), 1);
        QVERIFY(m_rig->shell.calls.first().file.endsWith(u"/operation.html"));
    }

    void aboutBox() {
        startHidden();
        QString title;
        QStringList texts;
        // The About box is modal, so trigger blocks in its event loop. This zero-delay timer fires
        // inside that loop, records the title and labels, and clicks OK so trigger returns.
        QTimer::singleShot(0, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            title = box->windowTitle();
            for (auto* label : box->findChildren<QLabel*>())
                texts.append(label->text());
            box->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
        m_rig->trayAction(QStringLiteral("N3"))->trigger();
        QCOMPARE(title, "About Quillet");
        QVERIFY(texts.contains(app::product::name.toString()));
        QVERIFY(texts.join(u'\n').contains(app::product::version()));
        QVERIFY(texts.join(u'\n').contains(app::product::contact.toString()));
        // After OK, no modal widget may remain open.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void printMacroListUsesTheListWindowsPrinting() {
        startHidden();
        // The program's own printing asks for the printer first; Cancel prints nothing.
        bool printDialogShown = false;
        // The hook rejects the print dialog as Cancel would; the test then expects no error
        // dialog.
        testing::whenShown(QStringLiteral("PrintDialog1"), [&](QWidget& dialog) {
            printDialogShown = true;
            static_cast<QDialog&>(dialog).reject();
        });
        m_rig->trayAction(QStringLiteral("mnuPrintMacros"))->trigger();
        QVERIFY(printDialogShown);
        QVERIFY(m_rig->fake.dialogs.errors.isEmpty());
        int printed = 0;
        // Replacing printMacroList shows that the tray item calls the same action the list window
        // prints with, once per trigger.
        m_rig->app->actions().printMacroList = [&] { ++printed; };
        m_rig->trayAction(QStringLiteral("mnuPrintMacros"))->trigger();
        QCOMPARE(printed, 1);
    }

    void showHintsToggles() {
        startHidden();
        QAction* item = m_rig->trayAction(QStringLiteral("mnuShowHints"));
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(!item->isChecked());
        // Each toggle writes the setting at once as "0" or "1" under [Main].
        QCOMPARE(m_rig->read(QStringLiteral("Main"), QStringLiteral("Show Hints")), "0");
        item->trigger();
        QVERIFY(item->isChecked());
        QCOMPARE(m_rig->read(QStringLiteral("Main"), QStringLiteral("Show Hints")), "1");
        // The hint box sets the tick when its own check box changed the setting.
        m_rig->app->quillet().logic().setHintsTicked(false);
        QVERIFY(!item->isChecked());
    }

    void showHintsKeepsItsTickWhenTheSettingCannotBeWritten() {
        startHidden();
        QAction* item = m_rig->trayAction(QStringLiteral("mnuShowHints"));
        {
            // Writes fail only inside this scope. The one reported error comes from storing Show
            // Hints, and the tick stays set because nothing was stored.
            testing::FileWritesFail writesFail;
            item->trigger();
        }
        QCOMPARE(m_rig->fake.dialogs.errors.size(), 1);
        QVERIFY(item->isChecked());
    }

    // Rows for savedListPosition with a screen size of 1024. With Width missing, or with a Width
    // of 10000, the result is empty, which means the window is centred.
    void savedListPositionDefaults_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QRect>("bounds");
        QTest::newRow("nothing saved: centred") << QByteArray() << true << QRect();
        QTest::newRow("no Width: centred")
            << QByteArray("Height=200\nTop=5\nLeft=6\n") << true << QRect();
        QTest::newRow("Width 10000: centred") << QByteArray("Width=10000\n") << true << QRect();
        // Only a Width of 500 is saved: height 343, Top = 1024/2 = 512 and Left = 512 - 210 = 302.
        QTest::newRow("only Width")
            << QByteArray("Width=500\n") << false << QRect(1024 / 2 - 210, 1024 / 2, 500, 343);
        QTest::newRow("all four") << QByteArray("Width=300\nHeight=200\nTop=7\nLeft=9\n") << false
                                  << QRect(9, 7, 300, 200);
    }
    void savedListPositionDefaults() {
        QFETCH(QByteArray, section);
        QFETCH(bool, centred);
        QFETCH(QRect, bounds);
        m_rig->writeCatalogue("[Position]\n" + section);
        catalogue::ProfileFile file(m_rig->catalogueFile());
        // 1024 is the size the expected rectangles are derived from; an empty optional stands for
        // centring.
        const auto saved = app::savedListPosition(file, 1024);
        QCOMPARE(!saved.has_value(), centred);
        if (saved)
            QCOMPARE(*saved, bounds);
    }

    void openingUsesTheSavedBoundsOrCentres() {
        startHidden();
        const QRect screen = m_rig->listWindow().screen()->availableGeometry();
        auto& list = m_rig->listWindow();
        m_rig->trayAction(QStringLiteral("Open1"))->trigger();
        QVERIFY(list.isVisible());
        // With nothing saved, the frame's centre must lie within 10 pixels (Manhattan) of the
        // available area's centre.
        QVERIFY((list.frameGeometry().center() - screen.center()).manhattanLength() <= 10);

        list.hide();
        // The catalogue is rewritten while the window is hidden. The next opening reads only
        // Width=500 and fills in the rest as in the "only Width" row.
        m_rig->writeCatalogue("[Main]\nFirstRun=0\n[Position]\nWidth=500\n");
        const int half = list.screen()->geometry().height() / 2;
        m_rig->app->quillet().logic().trayIcon1DblClick();
        QVERIFY(list.isVisible());
        QCOMPARE(list.size(), QSize(500, 343));
        // Matches the "only Width" row with the screen height in place of 1024: a 1080-pixel
        // screen gives half 540 and a position of (330, 540).
        QCOMPARE(list.pos(), QPoint(half - 210, half));
    }

    // The saved size is kept, but a place on no screen (a monitor since removed) would
    // leave the window out of reach: it is centred instead.
    void boundsOffEveryScreenAreCentred() {
        // Left=-6000 lies on no screen; the size 450x300 is still applied.
        startHidden("[Position]\nWidth=450\nHeight=300\nTop=100\nLeft=-6000\n");
        auto& list = m_rig->listWindow();
        m_rig->trayAction(QStringLiteral("Open1"))->trigger();
        QCOMPARE(list.size(), QSize(450, 300));
        const QRect screen = list.screen()->availableGeometry();
        QVERIFY((list.frameGeometry().center() - screen.center()).manhattanLength() <= 10);
        // Centring on opening does not overwrite the stored place, so Left stays -6000 in the
        // catalogue.
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Left")), "-6000");
    }

    // Exit before the list was ever opened stores its first bounds; the next opening, in
    // the next process, uses them.
    void exitSavesAndTheNextOpeningRestores() {
        // The list is never shown here. Exit still writes its current bounds and ends the program
        // once.
        startHidden();
        auto& list = m_rig->listWindow();
        list.resize(450, 330);
        list.move(120, 80);
        m_rig->trayAction(QStringLiteral("mnuClose"))->trigger();
        QCOMPARE(m_rig->terminated, 1);
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Width")), "450");
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Height")), "330");
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Top")), "80");
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Left")), "120");
        // stop and then start make a new app on the same catalogue, standing in for the next
        // process.
        m_rig->stop();

        m_rig->start();
        m_rig->trayAction(QStringLiteral("Open1"))->trigger();
        QCOMPARE(m_rig->listWindow().geometry().size(), QSize(450, 330));
        QCOMPARE(m_rig->listWindow().pos(), QPoint(120, 80));
    }

    // Where the desktop places the program's windows (Wayland), the saved size is restored
    // and kept, and the saved place is left as it was.
    void withoutPlacingOnlyTheSizeIsRestoredAndSaved() {
        // placesWindows false makes the rig report a desktop that places windows itself.
        m_rig->placesWindows = false;
        startHidden("[Position]\nWidth=450\nHeight=300\nTop=100\nLeft=120\n");
        auto& list = m_rig->listWindow();
        list.move(7, 9);
        m_rig->trayAction(QStringLiteral("Open1"))->trigger();
        QCOMPARE(list.size(), QSize(450, 300));
        // The position set before opening is kept, not replaced by the saved Top and Left.
        QCOMPARE(list.pos(), QPoint(7, 9));
        list.resize(460, 310);
        list.move(30, 40);
        m_rig->trayAction(QStringLiteral("mnuClose"))->trigger();
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Width")), "460");
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Height")), "310");
        // Only Width and Height are written at Exit; Top and Left keep their earlier 100 and 120.
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Top")), "100");
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Left")), "120");
    }

    void openingRestoresAMinimisedWindow() {
        startHidden();
        auto& list = m_rig->listWindow();
        // Opening must both show and un-minimise, and a plain show would leave it minimised.
        list.showMinimized();
        m_rig->trayAction(QStringLiteral("Open1"))->trigger();
        QVERIFY(list.isVisible());
        QVERIFY(!list.isMinimized());
    }

    void hideSavesAndReopeningRestores() {
        startHidden();
        auto& list = m_rig->listWindow();
        m_rig->trayAction(QStringLiteral("Open1"))->trigger();
        list.resize(460, 300);
        list.move(30, 40);
        // cmdClose hides the window and saves its bounds at that moment.
        list.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        QVERIFY(!list.isVisible());
        // Bounds changed while hidden are not saved, so reopening restores 460x300 at (30, 40)
        // instead of them.
        list.resize(413, 316);
        list.move(0, 0);
        m_rig->trayAction(QStringLiteral("Open1"))->trigger();
        QCOMPARE(list.size(), QSize(460, 300));
        QCOMPARE(list.pos(), QPoint(30, 40));
    }

    void hostCloseSavesAndEnds() {
        startHidden();
        m_rig->listWindow().move(11, 12);
        // Closing the host window saves the list window's place and ends the program, even though
        // the list was never shown.
        m_rig->app->quillet().close();
        QCOMPARE(m_rig->terminated, 1);
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Left")), "11");
        QCOMPARE(m_rig->read(QStringLiteral("Position"), QStringLiteral("Top")), "12");
    }

    // An icon in the X11 tray opens the list window on a double click and shows its menu
    // itself; a StatusNotifierItem host knows no double click but activates the item on a
    // click, and some hosts ask the item to show its menu.
    void iconActivation_data() {
        QTest::addColumn<bool>("statusNotifier");
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<bool>("opensList");
        QTest::addColumn<bool>("popsMenu");
        QTest::newRow("X11 double click") << false << QSystemTrayIcon::DoubleClick << true << false;
        QTest::newRow("X11 click") << false << QSystemTrayIcon::Trigger << false << false;
        QTest::newRow("X11 menu") << false << QSystemTrayIcon::Context << false << false;
        QTest::newRow("item click") << true << QSystemTrayIcon::Trigger << true << false;
        QTest::newRow("item middle click")
            << true << QSystemTrayIcon::MiddleClick << false << false;
        QTest::newRow("item menu") << true << QSystemTrayIcon::Context << false << true;
    }
    void iconActivation() {
        QFETCH(bool, statusNotifier);
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(bool, opensList);
        QFETCH(bool, popsMenu);
        // statusNotifierTray selects which kind of tray the rig reports, and so which activation
        // reasons open the list or pop the menu.
        m_rig->statusNotifierTray = statusNotifier;
        startHidden();
        // The activated signal is emitted directly, as the tray would emit it, without a real
        // click.
        emit m_rig->app->quillet().trayIcon().activated(reason);
        QCOMPARE(m_rig->listWindow().isVisible(), opensList);
        QCOMPARE(m_rig->trayMenu().isVisible(), popsMenu);
    }

    // Without the tray nothing would lead to a hidden list window: it shows when the tray's
    // host has gone for a while, and stays when the host comes back. A host that is back
    // at once was restarted (sway reloading its configuration): nothing shows.
    void trayHostGoingAwayShowsTheList() {
        startHidden();
        // trayHostGrace runs while the host is gone; the list is shown only if it times out.
        QTimer& grace = m_rig->app->trayHostGrace();
        // trayAvailable is set before each trayHostChanged call, so the availability the rig
        // reports matches the change.
        m_rig->trayAvailable = false;
        m_rig->app->trayHostChanged(false);
        QVERIFY(grace.isActive());
        m_rig->trayAvailable = true;
        m_rig->app->trayHostChanged(true);
        // A host back before the timeout stops the timer, and the list stays hidden.
        QVERIFY(!grace.isActive());
        QVERIFY(!m_rig->listWindow().isVisible());

        m_rig->trayAvailable = false;
        m_rig->app->trayHostChanged(false);
        QVERIFY(!m_rig->listWindow().isVisible());
        // This waits up to three grace periods for the timeout to show the list.
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->listWindow().isVisible(),
                                 app::QuilletApp::TrayHostGraceMs * 3);
        m_rig->trayAvailable = true;
        m_rig->app->trayHostChanged(true);
        // The host's return does not hide the list again.
        QVERIFY(m_rig->listWindow().isVisible());
    }

    // A position that cannot be written is reported; Exit still ends the program.
    void exitEndsEvenWhenThePositionCannotBeWritten() {
        startHidden();
        {
            // Writes fail only while Exit runs. The position error is reported once, and the
            // program is still ended once.
            testing::FileWritesFail writesFail;
            m_rig->trayAction(QStringLiteral("mnuClose"))->trigger();
        }
        QCOMPARE(m_rig->fake.dialogs.errors.size(), 1);
        QCOMPARE(m_rig->terminated, 1);
    }
};

// QTEST_MAIN, unlike the GUI-less form, creates a full application, which the widgets, dialogs and
// tray icon here need.
QTEST_MAIN(TrayHostTest)
#include "tst_tray_host.moc"
