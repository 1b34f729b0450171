/*
 * Drives the macro list window through Qt Test. Each test writes a catalogue file through
 * CatalogueFixture and builds the window with ProgramActions callbacks that only append a line to
 * m_calls. It then clicks rows, presses keys, triggers menu items and answers fake dialogs. It
 * checks the rows, the status line, which commands are enabled, the raw catalogue text and the
 * macro files on disk. Several tests rewrite the catalogue behind the window's back to prove that
 * a row which no longer matches its record never acts on another macro.
 */
#include "common/ProgramActions.h"
#include "listwin/widgets/TfrmMain.h"
#include "runtime/WindowTriggerPoll.h"
#include "support/CatalogueFixture.h"
#include "support/FileWritesFail.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

using namespace quillet;
using listwin::TfrmMain;

namespace {

// A catalogue of count records whose keys all differ, so that a moved record shows.
QByteArray numberedCatalogue(int count) {
    // CRLF line ends. Every key is derived from k, so a record's original number can be recomputed
    // after a move: for k = 3, Type is 3 % 4 + 1 = 4, Speed is 3 % 2 + 1 = 2 and FoundHandle is
    // "300".
    QByteArray text = "[Main]\r\nEntries=" + QByteArray::number(count) + "\r\n";
    for (int k = 1; k <= count; ++k) {
        const QByteArray n = QByteArray::number(k);
        // HotKey is written in decimal and differs for each record, so two records never carry the
        // same set of keys.
        text += "[Macro" + n + "]\r\nName=macro " + n +
                "\r\nType=" + QByteArray::number(k % 4 + 1) +
                "\r\nHotKey=" + QByteArray::number(0x4040 + k) + "\r\nFileName=macro " + n +
                ".key\r\nTrigger=Window " + n + "\r\nSpeed=" + QByteArray::number(k % 2 + 1) +
                "\r\nFoundHandle=" + n + "00\r\n";
    }
    return text;
}

// Defaulted == compares all seven keys, so a record that moved must carry every one of its keys,
// not just its name.
struct RecordKeys {
    QString name, type, hotKey, fileName, trigger, speed, foundHandle;
    bool operator==(const RecordKeys&) const = default;
};

// Rebuilds, as strings, what numberedCatalogue wrote for record k, in the form readRecord returns.
// For k = 2 this gives "macro 2", "3", "16450", "macro 2.key", "Window 2", "1" and "200".
RecordKeys originalKeys(int k) {
    const QString n = QString::number(k);
    return {QStringLiteral("macro ") + n,  QString::number(k % 4 + 1),
            QString::number(0x4040 + k),   QStringLiteral("macro ") + n + QStringLiteral(".key"),
            QStringLiteral("Window ") + n, QString::number(k % 2 + 1),
            n + QStringLiteral("00")};
}

// QCOMPARE finds this overload by argument-dependent lookup and prints both RecordKeys, with their
// fields joined by '|', when a comparison fails.
char* toString(const RecordKeys& keys) {
    return QTest::toString(QStringList{keys.name, keys.type, keys.hotKey, keys.fileName,
                                       keys.trigger, keys.speed, keys.foundHandle}
                               .join(u'|'));
}

} // namespace

// Qt Test runs each private slot as a test function. It calls init before each one (and before
// each data row) and cleanup after it.
class MacroListWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::CatalogueFixture> m_fixture;
    // Built afresh in init for each test. The window is given it by reference at construction, so
    // cleanup destroys the window first.
    std::unique_ptr<runtime::WindowTriggerPoll> m_triggers;
    // Callbacks handed to the window; each one the tests fill only records its call in m_calls.
    common::ProgramActions m_actions;
    std::unique_ptr<TfrmMain> m_window;
    // One entry per callback call, in call order, such as "properties 2" or "bind 3". Tests
    // compare it as a whole to fix both what ran and the order.
    QStringList m_calls;

    // Reads the file as raw text so that a whole-file before/after comparison catches any change.
    // An unreadable or missing file yields an empty string.
    QString catalogueText() {
        QFile file(m_fixture->catalogue.file().path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The window as the program wires it: the hot-key bank refills the list when the
    // catalogue holds a record.
    void createWindow() {
        // Reset first so that no callback from an earlier setup survives.
        m_actions = {};
        // Records the row count at the moment of binding, before its own refill. "bind 3"
        // therefore shows that the window had already rebuilt its list before it asked for the
        // rebinding.
        m_actions.bindHotKeySlots = [this] {
            m_calls.append(QStringLiteral("bind %1").arg(m_window->rowCaptions().size()));
            // With an empty catalogue the list is left as it is, matching what the program does.
            if (m_fixture->catalogue.entries() >= 1)
                m_window->fillMacroList();
        };
        m_actions.showWizard = [this] { m_calls.append(QStringLiteral("wizard")); };
        // n is the 1-based record number. Row 2 is reported as "properties 3".
        m_actions.showProperties = [this](int n) {
            m_calls.append(QStringLiteral("properties %1").arg(n));
        };
        m_actions.createShortcut = [this](int folder, int n) {
            m_calls.append(QStringLiteral("shortcut %1 %2").arg(folder).arg(n));
        };
        m_actions.printMacroList = [this] { m_calls.append(QStringLiteral("print")); };
        m_actions.macroDeleted = [this](const QString& name) {
            m_calls.append(QStringLiteral("deleted ") + name);
        };
        // Records whether the window was still visible when its position was saved.
        // hideCloseAndHelp uses this to check that Hide hides the window before saving.
        m_actions.saveListPosition = [this] {
            m_calls.append(
                QStringLiteral("save %1").arg(m_window->isVisible() ? "shown" : "hidden"));
        };
        m_actions.openHelp = [this] { m_calls.append(QStringLiteral("help")); };
        m_actions.terminate = [this] { m_calls.append(QStringLiteral("quit")); };
        // Shares the fixture's catalogue, fake keyboard and fake dialogs with the test, so the
        // test can read what the window wrote and script the answers it gets.
        m_window = std::make_unique<TfrmMain>(m_fixture->catalogue, m_fixture->fake.keyboard,
                                              m_fixture->fake.dialogs, *m_triggers, m_actions);
        // formCreate fills the list, binds the hot keys and starts the trigger timer;
        // creationFillsBindsAndStartsTheTriggers checks that order.
        m_window->formCreate();
        // Stopped so that trigger polling cannot fire during the interactions below.
        m_triggers->timer().stop();
        // Drops the "bind" entry that formCreate caused, so each test sees only the calls made by
        // its own steps.
        m_calls.clear();
        m_window->move(100, 100);
        m_window->show();
        // Mouse clicks go to the viewport at item rectangles, so the window must be exposed and
        // laid out before any row can be hit.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Looked up by object name on every call. These lookups return null, and the test crashes, if
    // the window renames a widget.
    QTreeWidget* list() { return m_window->findChild<QTreeWidget*>(QStringLiteral("lvMacro")); }
    QPushButton* button(const char* name) {
        return m_window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) {
        return m_window->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString status() {
        return m_window->findChild<QStatusBar*>(QStringLiteral("Stat1"))->currentMessage();
    }
    // visualItemRect is in viewport coordinates, which is why clickRow and the context-menu events
    // send to the viewport and not to the tree itself.
    QPoint rowCentre(int row) { return list()->visualItemRect(list()->topLevelItem(row)).center(); }
    void clickRow(int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list()->viewport(), button, {}, rowCentre(row));
    }
    // Cmd and menu states in the order cmdDeleteMacro, cmdProperties, mnuDelete,
    // mnuProperties, mnuCreateShortcut.
    QList<bool> commandStates() {
        return {button("cmdDeleteMacro")->isEnabled(), button("cmdProperties")->isEnabled(),
                action("mnuDelete")->isEnabled(), action("mnuProperties")->isEnabled(),
                action("mnuCreateShortcut")->isEnabled()};
    }
    // Reads record n key by key. "<missing>" as the default tells an absent key apart from one
    // that is present but empty.
    RecordKeys keysOf(int n) {
        const auto read = [&](const char* key) {
            return m_fixture->catalogue.readRecord(n, QString::fromLatin1(key),
                                                   QStringLiteral("<missing>"));
        };
        return {read("Name"),    read("Type"),  read("HotKey"),     read("FileName"),
                read("Trigger"), read("Speed"), read("FoundHandle")};
    }

private slots:
    void init() {
        m_fixture = std::make_unique<testing::CatalogueFixture>();
        // The int callback is a no-op; the tests here only need the poll's timer.
        m_triggers = std::make_unique<runtime::WindowTriggerPoll>(
            m_fixture->catalogue, m_fixture->fake.windows, m_fixture->fake.dialogs, [](int) {});
        m_calls.clear();
    }
    // The window goes before the poll it was built with. The fixture stays alive until the next
    // init replaces it.
    void cleanup() {
        m_window.reset();
        m_triggers.reset();
    }

    void designedWindow() {
        createWindow();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Velmora Quillet"));
        // 413 wide unless the captions need more room at the font in use.
        QCOMPARE(m_window->height(), 316);
        QVERIFY(m_window->width() >= 413);
        QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("imgBanner")));
        // Outer height 343: the list is 343 - 111 high, the buttons at 343 - 71.
        QCOMPARE(list()->geometry(), QRect(0, 37, m_window->width(), 232));
        QCOMPARE(list()->headerItem()->text(0), QStringLiteral("Macro Name"));
        QCOMPARE(list()->headerItem()->text(1), QStringLiteral("Shortcut Keys"));
        QCOMPARE(list()->headerItem()->text(2), QStringLiteral("Window Trigger"));
        // The longest shortcut text fits its column, which takes the room from the names.
        QVERIFY(list()->columnWidth(1) >= 90);
        QVERIFY(list()->columnWidth(1) >
                list()->fontMetrics().horizontalAdvance(QStringLiteral("Shift+Ctrl+Alt+F11")));
        QCOMPARE(list()->columnWidth(0) + list()->columnWidth(1), 290);
        QCOMPARE(list()->columnWidth(2), 105);
        // Headers cannot be clicked, so rows stay in record order and row r + 1 is record r + 1.
        QVERIFY(!list()->header()->sectionsClickable());
        QCOMPARE(list()->selectionMode(), QAbstractItemView::SingleSelection);
        const QList<std::pair<const char*, const char*>> buttons{{"cmdHelp", "Help"},
                                                                 {"cmdNew", "New Macro"},
                                                                 {"cmdProperties", "Edit Macro"},
                                                                 {"cmdDeleteMacro", "Delete Macro"},
                                                                 {"cmdClose", "Hide"}};
        for (const auto& [name, caption] : buttons)
            QCOMPARE(button(name)->text(), QString::fromLatin1(caption));
        // Side by side in their designed places, or wider where a caption needs it.
        const QList<QRect> designed{{3, 272, 55, 21},
                                    {59, 272, 86, 21},
                                    {147, 272, 86, 21},
                                    {235, 272, 86, 21},
                                    {323, 272, 86, 21}};
        // right holds the right edge of the previous button. Each button must start past it, so
        // the five keep their order and never overlap, whatever their widths.
        int right = 0;
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const QRect place = button(buttons[i].first)->geometry();
            QCOMPARE(place.top(), 272);
            QCOMPARE(place.height(), 21);
            QVERIFY(place.left() >= designed[i].left() && place.left() > right);
            QVERIFY(place.width() >= designed[i].width());
            right = place.right();
        }
        // The last button must still end inside the window after any widening.
        QVERIFY(right < m_window->width());
        // Nothing is selected yet, so every selection-bound command starts disabled, while New
        // stays available.
        QCOMPARE(commandStates(), (QList<bool>{false, false, false, false, false}));
        QVERIFY(button("cmdNew")->isEnabled());

        auto* popup = m_window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QStringList captions;
        for (QAction* item : popup->actions())
            captions.append(item->objectName() + u'=' + item->text());
        // The popup's own action list is compared in order, including the separator N2, whose text
        // is empty.
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("mnuNew=&New Macro"),
                              QStringLiteral("mnuDelete=&Delete Macro"),
                              QStringLiteral("mnuCreateShortcut=Create Shortcut..."),
                              QStringLiteral("mnuPrint=Print Macro List"), QStringLiteral("N2="),
                              QStringLiteral("mnuProperties=&Properties")}));
        QVERIFY(action("N2")->isSeparator());
        QStringList places;
        // The shortcut places live in a submenu of mnuCreateShortcut, and their order is part of
        // what is checked.
        for (QAction* item : action("mnuCreateShortcut")->menu()->actions())
            places.append(item->objectName() + u'=' + item->text());
        QCOMPARE(places, (QStringList{QStringLiteral("mnuDesktop=On &Desktop"),
                                      QStringLiteral("mnuStartMenu=On &Start Menu"),
                                      QStringLiteral("mnuProgramsMenu=On &Programs Menu"),
                                      QStringLiteral("mnuStartUpFolder=In Start&Up Folder"),
                                      QStringLiteral("mnuFavorites=In &Favorites Folder"),
                                      QStringLiteral("mnuPersonal=In P&ersonal Folder")}));
    }

    void resizingMovesTheButtonsWithTheBottomEdge() {
        createWindow();
        // The outer height is 177. The list is 177 - 111 = 66 high, the buttons sit at 177 - 71 =
        // 106, and the 20-high status bar fills the client's bottom edge at 150 - 20 = 130.
        m_window->resize(500, 150); // outer height 177
        QCOMPARE(list()->geometry(), QRect(0, 37, 500, 66));
        for (const char* name :
             {"cmdHelp", "cmdNew", "cmdProperties", "cmdDeleteMacro", "cmdClose"})
            QCOMPARE(button(name)->y(), 106);
        // Buttons keep their left positions; only their y follows the bottom edge.
        QVERIFY(button("cmdNew")->geometry().left() >= 59);
        QCOMPARE(m_window->findChild<QStatusBar*>()->geometry(), QRect(0, 130, 500, 20));
    }

    void rowsFollowTheCatalogue_data() {
        QTest::addColumn<QByteArray>("catalogue");
        // Each expected row joins the three column texts with the icon index from the window's
        // logic.
        QTest::addColumn<QStringList>("rows"); // caption|shortcut|trigger|icon
        // An empty catalogue makes the test skip writing, so no file exists at all.
        QTest::newRow("missing catalogue") << QByteArray() << QStringList{};
        // Entries governs the rows: with Entries=0 nothing is listed, although a [Macro1] section
        // exists.
        QTest::newRow("no entries")
            << QByteArray("[Main]\nEntries=0\n[Macro1]\nName=a\n") << QStringList{};
        // The HotKey values use decimal, 0x and $ spellings. The expected shortcut column gives
        // the text the window must show for each, and an empty one for the last. The types 1 to 4
        // give icons 0, 1, 2 and 1.
        QTest::newRow("kinds and shortcuts")
            << QByteArray(
                   "[Main]\nEntries=4\n"
                   "[Macro1]\nName=Open notes\nType=1\nHotKey=16449\nTrigger=Untitled - Notepad\n"
                   "[Macro2]\nName=Greeting\nType=2\nHotKey=0x6070\n"
                   "[Macro3]\nName=Drag\nType=3\nHotKey=32954\n"
                   "[Macro4]\nName=Script\nType=4\nHotKey=$4088\n")
            << QStringList{QStringLiteral("Open notes|Ctrl+A|Untitled - Notepad|0"),
                           QStringLiteral("Greeting|Shift+Ctrl+F1||1"),
                           QStringLiteral("Drag|Alt+;||2"), QStringLiteral("Script|||1")};
        // A missing record before the last one keeps its row, so that rows and record
        // numbers stay in step; none is listed past the last record in the file.
        QTest::newRow("entries beyond the sections")
            << QByteArray("[Main]\nEntries=3\n[Macro2]\nName=only\nType=7\n")
            << QStringList{QStringLiteral("Macro1|||0"), QStringLiteral("only|||0")};
        // Entries at the int maximum still yields a single row, so the row count cannot come from
        // Entries alone and must stop at the last record in the file.
        QTest::newRow("entries far beyond the sections")
            << QByteArray("[Main]\nEntries=2147483647\n[Macro1]\nName=one\n")
            << QStringList{QStringLiteral("one|||0")};
        // Section and key names match regardless of letter case; type 3 again gives icon 2.
        QTest::newRow("names in other letter case")
            << QByteArray("[main]\nentries=1\n[MACRO1]\nname=Lower\nfilename=x\ntype=3\n")
            << QStringList{QStringLiteral("Lower|||2")};
    }
    void rowsFollowTheCatalogue() {
        QFETCH(QByteArray, catalogue);
        QFETCH(QStringList, rows);
        // The missing-catalogue row relies on writing nothing at all.
        if (!catalogue.isEmpty())
            m_fixture->writeCatalogue(catalogue);
        createWindow();
        QStringList shown;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list()->topLevelItem(i);
            // Every row carries an icon, even when its record has no Type.
            QVERIFY(!item->icon(0).isNull());
            // The icon number is read from the window's logic rows, whose indexes match the list's
            // rows.
            shown.append(QStringList{item->text(0), item->text(1), item->text(2),
                                     QString::number(m_window->logic().rows()[i].icon)}
                             .join(u'|'));
        }
        QCOMPARE(shown, rows);
    }

    void clickAndMouseUpFollowTheSelection() {
        m_fixture->writeCatalogue(
            "[Main]\nEntries=3\n[Macro1]\nName=first\nType=4\n[Macro2]\nName=second\nType=2\n"
            "[Macro3]\nName=untyped\n");
        createWindow();
        clickRow(1);
        // The status line is the name, " - ", and a description chosen by Type: Type=2 here gives
        // "Plays back Keystrokes".
        QCOMPARE(status(), QStringLiteral("second - Plays back Keystrokes"));
        QCOMPARE(commandStates(), (QList<bool>{true, true, true, true, true}));
        clickRow(2);
        QCOMPARE(status(), QStringLiteral("untyped")); // no Type: the name alone

        // A click where no row is: the commands follow what the list then selects.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          QPoint(10, list()->viewport()->height() - 5));
        // Whether a click on empty space clears the selection depends on the list's behaviour, so
        // the test only demands that the commands and the status agree with whatever the list then
        // selects.
        const bool selected = !list()->selectedItems().isEmpty();
        QCOMPARE(commandStates(), (QList<bool>{selected, selected, selected, selected, selected}));
        QCOMPARE(status().isEmpty(), !selected);
    }

    void arrowKeysMoveTheSelectionWithTheCommands() {
        m_fixture->writeCatalogue(numberedCatalogue(3));
        createWindow();
        // Key clicks only move the current item in an active, focused window.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        list()->setFocus();
        // Where two Down presses land depends on the starting current item, so the row is read
        // back rather than assumed.
        QTest::keyClick(list(), Qt::Key_Down);
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(list()->selectedItems().size(), 1);
        const int row = list()->indexOfTopLevelItem(list()->selectedItems().first());
        // Record row + 1 has Type (row + 1) % 4 + 1, as numberedCatalogue wrote it. For row 1 that
        // is record 2 with Type 3, and typeDescription supplies everything after the name.
        QCOMPARE(status(), QStringLiteral("macro %1").arg(row + 1) +
                               listwin::typeDescription((row + 1) % 4 + 1));
        QCOMPARE(commandStates(), (QList<bool>{true, true, true, true, true}));

        // A selection cleared by code, without any click, must clear the status and disable the
        // commands too.
        list()->clearSelection();
        QCOMPARE(status(), QString());
        QCOMPARE(commandStates(), (QList<bool>{false, false, false, false, false}));
    }

    // The highlighted row, the status line and the row the menu acts on are one and the same.
    void rightClickSelectsTheRowUnderThePointer() {
        m_fixture->writeCatalogue(numberedCatalogue(3));
        createWindow();
        auto* popup = m_window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        // Sends a context-menu event straight to the viewport, at a viewport position mapped to
        // global coordinates, with no mouse press. QTRY_VERIFY waits until the popup is actually
        // shown.
        const auto rightClick = [&](QPoint at) {
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                        list()->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list()->viewport(), &menuEvent);
            QTRY_VERIFY(popup->isVisible());
        };
        // Row 0 is selected first, so the right click has to move the selection to a different
        // row.
        clickRow(0);
        rightClick(rowCentre(2)); // no press before it: the menu event alone selects
        QCOMPARE(list()->indexOfTopLevelItem(list()->selectedItems().value(0)), 2);
        // Record 3 has Type 3 % 4 + 1 = 4, whose description is "Advanced Macro".
        QCOMPARE(status(), QStringLiteral("macro 3 - Advanced Macro"));
        QCOMPARE(commandStates(), (QList<bool>{true, true, true, true, true}));
        m_calls.clear();
        action("mnuProperties")->trigger();
        // Row 2 is handed on as record 3, which proves that the menu acts on the row just
        // right-clicked.
        QCOMPARE(m_calls, QStringList{QStringLiteral("properties 3")});
        popup->close();

        // The popup still opens over empty space, because rightClick waits for it, but it leaves
        // nothing selected and every command off.
        rightClick(QPoint(10, list()->viewport()->height() - 5)); // where no row is
        QVERIFY(list()->selectedItems().isEmpty());
        QCOMPARE(status(), QString());
        QCOMPARE(commandStates(), (QList<bool>{false, false, false, false, false}));
        popup->close();
    }

    void doubleClickAndEditOpenTheSelectedMacro() {
        m_fixture->writeCatalogue(numberedCatalogue(3));
        createWindow();
        // Nothing happens with no selection; the m_calls comparison below holds only "properties
        // 2".
        m_window->logic().lvMacroDblClick(); // nothing selected
        clickRow(1);                         // the first click of the double click
        // The double click on row 1 opens record 2.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(1));
        QCOMPARE(m_calls, QStringList{QStringLiteral("properties 2")});
        QTest::mouseClick(button("cmdProperties"), Qt::LeftButton);
        QTest::mouseClick(button("cmdNew"), Qt::LeftButton);
        // Edit Macro opens the same selected record again, and New Macro opens the wizard whatever
        // is selected.
        QCOMPARE(m_calls, (QStringList{QStringLiteral("properties 2"),
                                       QStringLiteral("properties 2"), QStringLiteral("wizard")}));
    }

    void hideCloseAndHelp() {
        createWindow();
        // F1 pressed on a button reaches the same help action as the Help button.
        QTest::keyClick(button("cmdNew"), Qt::Key_F1);
        QTest::mouseClick(button("cmdHelp"), Qt::LeftButton);
        QCOMPARE(m_calls, (QStringList{QStringLiteral("help"), QStringLiteral("help")}));
        m_calls.clear();
        // Hide hides the window and saves the list position, and does not quit.
        QTest::mouseClick(button("cmdClose"), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_calls, QStringList{QStringLiteral("save hidden")}); // hidden first
        m_calls.clear();
        m_window->close(); // a hidden window has no position to save
        QCOMPARE(m_calls, QStringList{QStringLiteral("quit")});
        m_calls.clear();
        // A shown window saves its position before quitting on close.
        m_window->show();
        m_window->close();
        QCOMPARE(m_calls, (QStringList{QStringLiteral("save shown"), QStringLiteral("quit")}));
    }

    // Every callback in a default ProgramActions is empty; the window must run all its commands
    // without any of them.
    void unsetActionsDoNothing() {
        m_fixture->writeCatalogue(numberedCatalogue(2));
        m_actions = {};
        m_window = std::make_unique<TfrmMain>(m_fixture->catalogue, m_fixture->fake.keyboard,
                                              m_fixture->fake.dialogs, *m_triggers, m_actions);
        m_window->formCreate();
        m_triggers->timer().stop();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        clickRow(0);
        // mnuDelete is left out so that the only deletion is the one answered below.
        for (QAction* item : m_window->findChildren<QAction*>())
            if (item->objectName() != QStringLiteral("mnuDelete"))
                item->trigger();
        for (const char* name : {"cmdHelp", "cmdNew", "cmdProperties", "cmdClose"})
            QTest::mouseClick(button(name), Qt::LeftButton);
        // One "yes" for the single delete question asked below.
        m_fixture->fake.dialogs.answers = {true};
        m_window->logic().cmdDeleteMacroClick();
        // The deletion still happens and the list is rebuilt, although neither macroDeleted nor
        // bindHotKeySlots is set.
        QCOMPARE(m_window->rowCaptions(), QStringList{QStringLiteral("macro 2")});
        m_window->close();
    }

    void creationFillsBindsAndStartsTheTriggers() {
        m_fixture->writeCatalogue(
            "[Main]\nEntries=2\nSearchInterval=1000\n[Macro1]\nName=a\nFoundHandle=5\n"
            "[Macro2]\nName=b\nFoundHandle=6,7\n");
        common::ProgramActions actions;
        QStringList seen;
        TfrmMain* window = nullptr;
        // window is captured by reference and set after construction, so the callback reads the
        // rows at the moment formCreate binds.
        actions.bindHotKeySlots = [&] { seen = window->rowCaptions(); };
        TfrmMain created(m_fixture->catalogue, m_fixture->fake.keyboard, m_fixture->fake.dialogs,
                         *m_triggers, actions);
        window = &created;
        created.formCreate();
        // The rows are already filled when binding happens, so filling comes first.
        QCOMPARE(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b")})); // filled first
        QVERIFY(m_triggers->timer().isActive());
        // The timer interval comes from the catalogue's SearchInterval.
        QCOMPARE(m_triggers->timer().interval(), 1000);
        // formCreate empties FoundHandle in each record, including the comma-separated value. The
        // default "x" would come back if the key were removed; instead the key is kept but empty.
        QCOMPARE(
            m_fixture->catalogue.readRecord(1, QStringLiteral("FoundHandle"), QStringLiteral("x")),
            QString());
        QCOMPARE(
            m_fixture->catalogue.readRecord(2, QStringLiteral("FoundHandle"), QStringLiteral("x")),
            QString());
        // This window was not built through createWindow, so its timer is stopped here.
        m_triggers->timer().stop();
    }

    void deletionRenumbers_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        // The first, a middle and the last of several records, and a lone one, cover each way the
        // later records may need to move down.
        QTest::newRow("first of four") << 4 << 0;
        QTest::newRow("middle of four") << 4 << 1;
        QTest::newRow("last of four") << 4 << 3;
        QTest::newRow("the only one") << 1 << 0;
    }
    void deletionRenumbers() {
        QFETCH(int, count);
        QFETCH(int, row);
        m_fixture->writeCatalogue(numberedCatalogue(count));
        for (int k = 1; k <= count; ++k) {
            // A .key and a .dat file for each macro, so the test can tell that only the deleted
            // macro's files are removed.
            m_fixture->writeFile(QStringLiteral("macro %1.key").arg(k), {});
            m_fixture->writeFile(QStringLiteral("macro %1.dat").arg(k), {});
        }
        createWindow();
        m_fixture->writeCatalogue(
            numberedCatalogue(count)); // with the FoundHandle values start-up cleared
        clickRow(row);
        // One "yes" answers the confirmation.
        m_fixture->fake.dialogs.answers = {true};
        QTest::mouseClick(button("cmdDeleteMacro"), Qt::LeftButton);

        QCOMPARE(m_fixture->fake.dialogs.questions,
                 QStringList{QStringLiteral("Are you sure you want to delete this macro?")});
        // Rows are 0-based and records 1-based.
        const int deleted = row + 1;
        QCOMPARE(m_fixture->catalogue.entries(), count - 1);
        QStringList expectedRows;
        for (int r = 1; r < count; ++r) {
            // Records after the deleted one move down by one, with all their keys. For count 4 and
            // row 1, record 2 goes: record 1 stays, record 2 now holds old 3, and record 3 holds
            // old 4.
            const int original = r < deleted ? r : r + 1;
            QCOMPARE(keysOf(r), originalKeys(original));
            expectedRows.append(QStringLiteral("macro %1").arg(original));
        }
        // The old last section is removed, not left behind as a stale copy.
        QVERIFY(!catalogueText().contains(QStringLiteral("[Macro%1]").arg(count)));
        for (int k = 1; k <= count; ++k) {
            QCOMPARE(m_fixture->exists(QStringLiteral("macro %1.key").arg(k)), k != deleted);
            QCOMPARE(m_fixture->exists(QStringLiteral("macro %1.dat").arg(k)), k != deleted);
        }
        QCOMPARE(m_window->rowCaptions(), expectedRows);
        // Its shortcuts go too, by the name the row showed.
        QCOMPARE(m_calls, (QStringList{QStringLiteral("deleted macro %1").arg(deleted),
                                       QStringLiteral("bind %1").arg(count - 1)}));
        // After a deletion nothing is selected, so the selection-bound commands are disabled.
        QVERIFY(!button("cmdDeleteMacro")->isEnabled());
        QVERIFY(!action("mnuDelete")->isEnabled());
        QVERIFY(!action("mnuCreateShortcut")->isEnabled());
        QVERIFY(list()->selectedItems().isEmpty());
    }

    void answeringNoChangesNothing() {
        m_fixture->writeCatalogue(numberedCatalogue(3));
        m_fixture->writeFile(QStringLiteral("macro 2.key"), {});
        createWindow();
        clickRow(1);
        const QString before = catalogueText();
        m_fixture->fake.dialogs.answers = {false};
        // The popup's Delete runs the same path as the button, so a "no" here still counts as one
        // question.
        action("mnuDelete")->trigger();
        QCOMPARE(m_fixture->fake.dialogs.questions.size(), 1);
        QCOMPARE(catalogueText(), before);
        QVERIFY(m_fixture->exists(QStringLiteral("macro 2.key")));
        QCOMPARE(m_window->rowCaptions().size(), 3);
        // The same row stays selected and its commands stay enabled.
        QCOMPARE(list()->indexOfTopLevelItem(list()->selectedItems().value(0)), 1);
        QVERIFY(button("cmdDeleteMacro")->isEnabled());
        QVERIFY(m_calls.isEmpty());

        list()->clearSelection();
        m_window->logic().cmdDeleteMacroClick(); // nothing selected: not even the question
        QCOMPARE(m_fixture->fake.dialogs.questions.size(), 1);
    }

    void failedDeletionLeavesEverythingAsItWas() {
        m_fixture->writeCatalogue(numberedCatalogue(3));
        m_fixture->writeFile(QStringLiteral("macro 1.key"), {});
        createWindow();
        clickRow(0);
        const QString before = catalogueText();
        m_fixture->fake.dialogs.answers = {true};
        {
            // Writes fail only while this object lives, so the click runs while they fail and the
            // checks below can read files again.
            testing::FileWritesFail failing;
            QTest::mouseClick(button("cmdDeleteMacro"), Qt::LeftButton);
        }
        // One error names the catalogue's path.
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{QStringLiteral("Unable to write to ") +
                                                             m_fixture->catalogue.file().path()});
        // The catalogue text, the macro's file, the rows and the callbacks all stay untouched.
        QCOMPARE(catalogueText(), before);
        QVERIFY(m_fixture->exists(QStringLiteral("macro 1.key")));
        QCOMPARE(m_window->rowCaptions().size(), 3);
        QVERIFY(m_calls.isEmpty());
    }

    void deletionRemovesOnlyFilesInTheMacroFolder() {
        // The poll was built on the old fixture's catalogue, so it goes before that fixture is
        // replaced.
        m_triggers.reset();
        // The fixture takes "inner" here. The record files checked below sit under inner/, while
        // outside.key sits outside it.
        m_fixture = std::make_unique<testing::CatalogueFixture>(QStringLiteral("inner"));
        m_triggers = std::make_unique<runtime::WindowTriggerPoll>(
            m_fixture->catalogue, m_fixture->fake.windows, m_fixture->fake.dialogs, [](int) {});
        // Macro1's Name is a relative path that leads out of the folder. Macro2 has no keys at
        // all.
        m_fixture->writeCatalogue("[Main]\nEntries=2\n[Macro1]\nName=../outside\n[Macro2]\n");
        m_fixture->writeFile(QStringLiteral("outside.key"), {});
        m_fixture->writeFile(QStringLiteral("inner/Macro1.dat"), {});
        createWindow();
        clickRow(0);
        // Two "yes" answers, one for each of the two deletions below.
        m_fixture->fake.dialogs.answers = {true, true};
        m_window->logic().cmdDeleteMacroClick();
        // The file that the name points at outside the folder survives.
        QVERIFY(m_fixture->exists(QStringLiteral("outside.key")));
        QCOMPARE(m_window->rowCaptions(), QStringList{QStringLiteral("Macro1")});
        QCOMPARE(keysOf(1).type, QStringLiteral("<missing>")); // moved without made-up keys
        // A record without a Name is captioned, and its files named, after its section.
        clickRow(0);
        m_window->logic().cmdDeleteMacroClick();
        // The keyless record, now Macro1, takes inner/Macro1.dat with it.
        QVERIFY(!m_fixture->exists(QStringLiteral("inner/Macro1.dat")));
        QCOMPARE(m_fixture->catalogue.entries(), 0);
        QVERIFY(m_window->rowCaptions().isEmpty());
    }

    // A rebuild (after an edit, a deletion, a new macro) keeps the selected macro selected
    // where it now is; a macro that is gone leaves nothing selected and nothing enabled.
    void rebuildKeepsTheSelectedMacro_data() {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("status");
        // With nothing changed, row 1 (macro 2, Type 3) stays selected.
        QTest::newRow("unchanged") << numberedCatalogue(3) << 1
                                   << QStringLiteral("macro 2 - Plays back Mouse and Keyboard");
        // macro 2 is now record 1 with Type 2, so it is found again by its name in row 0.
        QTest::newRow("moved up") << QByteArray("[Main]\nEntries=2\n[Macro1]\nName=macro 2\n"
                                                "Type=2\n[Macro2]\nName=macro 3\n")
                                  << 0 << QStringLiteral("macro 2 - Plays back Keystrokes");
        // No record is named macro 2 any more, so nothing stays selected.
        QTest::newRow("gone") << QByteArray("[Main]\nEntries=2\n[Macro1]\nName=macro 1\n"
                                            "[Macro2]\nName=macro 3\n")
                              << -1 << QString();
    }
    void rebuildKeepsTheSelectedMacro() {
        QFETCH(QByteArray, after);
        QFETCH(int, selected);
        QFETCH(QString, status);
        m_fixture->writeCatalogue(numberedCatalogue(3));
        createWindow();
        clickRow(1);
        // The catalogue is rewritten behind the window, then the list is rebuilt directly.
        m_fixture->writeCatalogue(after);
        m_window->fillMacroList();
        QCOMPARE(list()->indexOfTopLevelItem(list()->selectedItems().value(0)), selected);
        QCOMPARE(this->status(), status);
        const bool on = selected >= 0;
        QCOMPARE(commandStates(), (QList<bool>{on, on, on, on, on}));
    }

    void editedMacroStaysSelectedUnderItsNewName() {
        m_fixture->writeCatalogue(numberedCatalogue(3));
        createWindow();
        // The replacement renames record n and rebuilds the list while the Edit command is still
        // running, as the dialog's OK does.
        m_actions.showProperties = [this](int n) {
            m_fixture->catalogue.writeRecord(n, QStringLiteral("Name"), QStringLiteral("renamed"));
            m_window->fillMacroList(); // as OK rebinds the hot keys
        };
        clickRow(1);
        QTest::mouseClick(button("cmdProperties"), Qt::LeftButton);
        // Unlike a macro that is gone, an edited one keeps its row under its new name and its
        // commands stay enabled.
        QCOMPARE(list()->indexOfTopLevelItem(list()->selectedItems().value(0)), 1);
        QCOMPARE(status(), QStringLiteral("renamed - Plays back Mouse and Keyboard"));
        QVERIFY(button("cmdDeleteMacro")->isEnabled());
    }

    // Another program changed the catalogue after the list was shown: a command on the
    // selected row must not reach whatever record now has the row's number.
    void staleRowReachesNoOtherMacro_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("behind");
        QTest::addColumn<int>("selectedAfter"); // where the selected macro is now, or -1
        // macro 2 moved to record 1, so after the refresh it is selected in row 0.
        const QByteArray firstDeleted = "[Main]\nEntries=2\n[Macro1]\nName=macro 2\n"
                                        "[Macro2]\nName=macro 3\n";
        // Record 2 now holds a macro with another name, so selected row 1 no longer matches it.
        const QByteArray renamed = "[Main]\nEntries=3\n[Macro1]\nName=macro 1\n"
                                   "[Macro2]\nName=other\n[Macro3]\nName=macro 3\n";
        // Only record 1 is left; row 1 has no record at all.
        const QByteArray lastDeleted = "[Main]\nEntries=1\n[Macro1]\nName=macro 1\n";
        // The delete, edit and desktop-shortcut commands are each run against all three changed
        // catalogues.
        for (const char* command : {"delete", "edit", "shortcut"}) {
            const QString c = QString::fromLatin1(command);
            QTest::addRow("%s, an earlier macro deleted", command) << c << firstDeleted << 0;
            QTest::addRow("%s, the macro renamed", command) << c << renamed << -1;
            QTest::addRow("%s, the macro and its row gone", command) << c << lastDeleted << -1;
        }
    }
    void staleRowReachesNoOtherMacro() {
        QFETCH(QString, command);
        QFETCH(QByteArray, behind);
        QFETCH(int, selectedAfter);
        m_fixture->writeCatalogue(numberedCatalogue(3));
        // Files for every macro a misdirected command could touch, so that any wrong deletion
        // shows.
        for (const char* name : {"macro 2.key", "macro 3.key", "other.key"})
            m_fixture->writeFile(QString::fromLatin1(name), {});
        createWindow();
        // Row 1 is macro 2 when it is selected.
        clickRow(1);
        m_fixture->writeCatalogue(behind);
        m_calls.clear();
        // A "yes" is ready, so a question asked by mistake would go ahead and show up in the
        // checks.
        m_fixture->fake.dialogs.answers = {true};
        if (command == QStringLiteral("delete"))
            QTest::mouseClick(button("cmdDeleteMacro"), Qt::LeftButton);
        else if (command == QStringLiteral("edit"))
            QTest::mouseClick(button("cmdProperties"), Qt::LeftButton);
        else
            action("mnuDesktop")->trigger();

        QVERIFY(m_calls.isEmpty());                           // no action, no rebinding
        QVERIFY(m_fixture->fake.dialogs.questions.isEmpty()); // not asked about the wrong macro
        // The command must not have written the catalogue: the file is still exactly the rewritten
        // text.
        QCOMPARE(catalogueText(), QString::fromLatin1(behind));
        for (const char* name : {"macro 2.key", "macro 3.key", "other.key"})
            QVERIFY(m_fixture->exists(QString::fromLatin1(name)));
        QCOMPARE(m_fixture->fake.dialogs.messages, QStringList{listwin::staleListMessage()});
        QCOMPARE(m_window->rowCaptions().size(), m_fixture->catalogue.entries()); // refreshed
        QCOMPARE(list()->indexOfTopLevelItem(list()->selectedItems().value(0)), selectedAfter);
    }

    // The catalogue changes while the delete question is open.
    void catalogueChangedDuringTheQuestion() {
        m_fixture->writeCatalogue(numberedCatalogue(3));
        m_fixture->writeFile(QStringLiteral("macro 3.key"), {});
        createWindow();
        clickRow(1);
        // Runs while the delete question is being asked and removes macro 2, leaving macro 1 and
        // macro 3.
        m_fixture->fake.dialogs.onQuestion = [this] {
            m_fixture->writeCatalogue(
                "[Main]\nEntries=2\n[Macro1]\nName=macro 1\n[Macro2]\nName=macro 3\n");
        };
        m_fixture->fake.dialogs.answers = {true};
        QTest::mouseClick(button("cmdDeleteMacro"), Qt::LeftButton);
        // The "yes" deletes nothing more: two entries remain and macro 3 keeps record 2 and its
        // file.
        QCOMPARE(m_fixture->catalogue.entries(), 2);
        QCOMPARE(keysOf(2).name, QStringLiteral("macro 3"));
        QVERIFY(m_fixture->exists(QStringLiteral("macro 3.key")));
        QCOMPARE(m_fixture->fake.dialogs.messages, QStringList{listwin::staleListMessage()});
        // The list is rebuilt from the changed catalogue, and the stale-list message is shown
        // once.
        QCOMPARE(m_window->rowCaptions(),
                 (QStringList{QStringLiteral("macro 1"), QStringLiteral("macro 3")}));
    }
};

// Creates the application object the widgets need and runs every private slot. The .moc include is
// needed because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MacroListWindowTest)
#include "tst_macro_list_window.moc"
