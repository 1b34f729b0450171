/*
 * Builds a fresh AppRig per data row with the four-macro catalogue, then walks every window and
 * wizard page in a fixed order, running on each the one check the row picks. visit() tags each
 * fault with the state name and appends that name to m_visited. Modal windows are reached by
 * registering a whenShown handler before the call that opens them, since that call returns only
 * once they close. The row passes only if m_visited equals the expected list exactly and no faults
 * were gathered.
 */
#include "AppRig.h"
#include "ShownWindows.h"
#include "WindowChecks.h"
#include "authoring/widgets/StepDialogWindows.h"
#include "authoring/widgets/TfrmHint.h"
#include "authoring/widgets/TfrmProperties.h"
#include "authoring/widgets/TfrmWizard.h"
#include "runtime/widgets/TfrmGetVar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace quillet;

using testing::click;
using testing::whenShown;

namespace {

// One macro of each kind; the second has the longest shortcut text there is.
const QByteArray kCatalogue =
    "[Main]\nEntries=4\nFirstRun=0\nShow Hints=1\n"
    "[Macro1]\nName=Open notes\nType=1\nFileName=notes~~~~\n"
    "Trigger=Notepad\n"
    "[Macro2]\nName=Greeting\nType=2\nHotKey=57466\nFileName=Greeting.dat\n"
    "[Macro3]\nName=Drawing\nType=3\nFileName=Drawing.dat\nSpeed=2\n"
    "[Macro4]\nName=Letter head\nType=4\nFileName=Letter head.key\n";

} // namespace

// Every window and every page of the program, shown at the default font on the fake
// desktop, meets a careful reader and a keyboard user.
class WindowLookTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::AppRig> m_rig;
    // Set by everyWindowAndPage() before visitEveryWindow() runs; visit() calls it on each window,
    // so it must be set first.
    std::function<QStringList(QWidget&)> m_check;
    // Each entry reads "state: fault", so a failing row says which window or page broke which
    // rule.
    QStringList m_faults;
    // Compared in order against the full list at the end, so a page that was skipped or reached
    // out of turn fails the row.
    QStringList m_visited;

    // A window that does not become active is recorded as a fault, but is still checked and still
    // counted as visited.
    void visit(QWidget& window, const QString& state) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            m_faults.append(state + QStringLiteral(": not active"));
        for (const QString& fault : m_check(window))
            m_faults.append(state + QStringLiteral(": ") + fault);
        m_visited.append(state);
    }

    void visitListWindow() {
        auto& list = m_rig->listWindow();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto* view = list.findChild<QTreeWidget*>(QStringLiteral("lvMacro"));
        // Selects the second top-level row, so the list is checked with a selection rather than in
        // its empty state.
        view->setCurrentItem(view->topLevelItem(1));
        visit(list, QStringLiteral("list"));
    }

    void visitWizardPages() {
        authoring::TfrmWizard& wizard = m_rig->app->frmWizard();
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        // Both helpers click by object name, so each visit below depends on exactly how many pages
        // the clicks before it moved through.
        const auto next = [&] { click(wizard, "cmdNext"); };
        const auto back = [&](int times) {
            for (int i = 0; i < times; ++i)
                click(wizard, "cmdStepBack");
        };
        visit(wizard, QStringLiteral("wizard start"));
        next();
        wizard.findChild<QLineEdit*>(QStringLiteral("edtMacroName"))
            ->setText(QStringLiteral("Fresh"));
        visit(wizard, QStringLiteral("wizard name"));
        next();
        visit(wizard, QStringLiteral("wizard triggers"));
        next();
        visit(wizard, QStringLiteral("wizard advanced"));
        next();
        visit(wizard, QStringLiteral("wizard finished"));
        // Start, name, triggers, advanced and finished took four Next clicks, so four Step Backs
        // return to the start page, where another macro kind is chosen.
        back(4);
        click(wizard, "optStartApp");
        next();
        next();
        next();
        visit(wizard, QStringLiteral("wizard application"));
        // The application path also took three Next clicks from the start page, so three Step
        // Backs return there before the mouse-recording kind is chosen.
        back(3);
        click(wizard, "optRecMouse");
        next();
        next();
        next();
        visit(wizard, QStringLiteral("wizard recorded kind"));
        next();
        visit(wizard, QStringLiteral("wizard keystrokes"));
        // One step back from the keystrokes page lands on the recorded-kind page, where the manual
        // choice leads to the mouse-and-keyboard page.
        back(1);
        click(wizard, "optManual");
        next();
        visit(wizard, QStringLiteral("wizard mouse and keyboard"));
        click(wizard, "cmdCancel");
    }

    void visitProperties() {
        authoring::TfrmProperties& properties = m_rig->app->frmProperties();
        // Record n of kCatalogue has Type=n, so each pass opens the properties of a different
        // macro kind.
        for (int n = 1; n <= 4; ++n) {
            properties.openRecord(n);
            QVERIFY(QTest::qWaitForWindowExposed(&properties));
            visit(properties, QStringLiteral("properties of kind %1").arg(n));
            // The handler is registered before the click that opens the editor, so the editor is
            // checked and closed while Properties waits; this makes "script editor" follow
            // "properties of kind 4" in the visit order.
            if (n == 4) { // the wizard as the script editor
                whenShown(QStringLiteral("TfrmWizard"), [this](QWidget& editor) {
                    visit(editor, QStringLiteral("script editor"));
                    editor.close();
                });
                click(properties, "cmdEditManKeys");
            }
            click(properties, "cmdCancelProps");
        }
    }

    // A modal window: checked as soon as it shows, then closed by its button.
    void visitModal(const QString& objectName, const char* closeButton,
                    const std::function<void()>& open) {
        // The handler must exist before open() runs, because open() returns only once the modal
        // window closes; the object name doubles as the state name.
        whenShown(objectName, [this, objectName, closeButton](QWidget& window) {
            visit(window, objectName);
            click(window, closeButton);
        });
        open();
    }

    void visitEveryWindow() {
        visitListWindow();
        visitWizardPages();
        visitProperties();
        authoring::StepDialogWindows& steps = m_rig->app->stepDialogs();
        visitModal(QStringLiteral("frmWait"), "cmdCancel", [&] { steps.composeDelay(); });
        visitModal(QStringLiteral("frmRepeat"), "cmdCancel", [&] { steps.composeRepeat(); });
        visitModal(QStringLiteral("frmInputBox"), "cmdCancel", [&] { steps.composeInputBox(); });
        visitModal(QStringLiteral("frmWaitforWindow"), "cmdCancel",
                   [&] { steps.composeWaitForWindow(); });
        visitModal(QStringLiteral("frmExecute"), "cmdCancel", [&] { steps.composeExecute(); });
        visitModal(QStringLiteral("TfrmHint"), "cmdOK", [&] {
            // A long, two-sentence hint, so the fitting check sees the box with a lot of wrapped
            // text.
            m_rig->app->frmHint().showHint(QStringLiteral(
                "When you close this box, Quillet will disappear and start recording all of "
                "your keyboard and mouse actions.  To end recording type Shift+Ctrl+F12."));
        });
        visitModal(QStringLiteral("frmGetVar"), "Button1",
                   [&] { m_rig->app->frmGetVar().askValue(QStringLiteral("Your name:")); });
    }

private slots:
    // Each data row gets its own program, so faults and page positions from one row cannot carry
    // into the next.
    void init() {
        m_rig = std::make_unique<testing::AppRig>();
        m_rig->writeCatalogue(kCatalogue);
        // Macro4 in kCatalogue names this file, so its properties and the script editor open on
        // real content.
        m_rig->writeFile(QStringLiteral("Letter head.key"), "Dear Sir\r\n");
        m_rig->start();
        m_faults.clear();
        m_visited.clear();
    }
    void cleanup() { m_rig.reset(); }

    void everyWindowAndPage_data() {
        QTest::addColumn<int>("check");
        QTest::newRow("every text fits its control") << 0;
        QTest::newRow("each accelerator is one control's") << 1;
        QTest::newRow("Tab follows the reading order and leaves every field") << 2;
    }
    void everyWindowAndPage() {
        QFETCH(int, check);
        // Row 0 checks text fitting, row 1 accelerators, and any other value tab order.
        switch (check) {
        case 0:
            m_check = [](QWidget& window) { return testing::unfittedTexts(&window); };
            break;
        case 1:
            m_check = [](QWidget& window) { return testing::duplicateAccelerators(&window); };
            break;
        default:
            m_check = [](QWidget& window) { return testing::tabOrderFaults(&window); };
            break;
        }
        visitEveryWindow();
        const QStringList every{"list",
                                "wizard start",
                                "wizard name",
                                "wizard triggers",
                                "wizard advanced",
                                "wizard finished",
                                "wizard application",
                                "wizard recorded kind",
                                "wizard keystrokes",
                                "wizard mouse and keyboard",
                                "properties of kind 1",
                                "properties of kind 2",
                                "properties of kind 3",
                                "properties of kind 4",
                                "script editor",
                                "frmWait",
                                "frmRepeat",
                                "frmInputBox",
                                "frmWaitforWindow",
                                "frmExecute",
                                "TfrmHint",
                                "frmGetVar"};
        // On failure the message lists the states actually reached, which shows where the walk
        // stopped or went out of order.
        QVERIFY2(m_visited == every, qPrintable(m_visited.join(QStringLiteral(", "))));
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
    }
};

// The widgets are really shown, so the test needs a full application object rather than a GUI-less
// one.
QTEST_MAIN(WindowLookTest)
#include "tst_window_look.moc"
