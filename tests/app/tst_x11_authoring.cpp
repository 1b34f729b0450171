#include "ShownWindows.h"
#include "app/HelpPages.h"
#include "app/widgets/QuilletApp.h"
#include "authoring/widgets/StepDialogWindows.h"
#include "authoring/widgets/TfrmProperties.h"
#include "authoring/widgets/TfrmWizard.h"
#include "listwin/widgets/TfrmMain.h"
#include "platform/x11/X11Desktop.h"
#include "runtime/widgets/TfrmGetVar.h"
#include "support/CatalogueFixture.h"
#include "support/X11TestDesk.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace quillet;

// The whole program on a real display, authoring a macro as a user does: New Macro, the
// wizard's pages, Finish; then the macro's hot key, pressed on the keyboard, types the
// script into the window that has the focus.
class X11AuthoringTest : public QObject {
    Q_OBJECT
private slots:
    void advancedMacroFromTheWizardTypesItsScriptOnItsHotKey();
    void dialogsShowCentredEveryTime();
};

namespace {

// The whole program on the real display, with its macro folder in a temporary folder.
struct RealProgram : testing::CatalogueFixture {
    std::unique_ptr<platform::X11Desktop> desktop = platform::X11Desktop::open({}, nullptr);
    std::unique_ptr<app::QuilletApp> program;

    // Runs the start-up on the catalogue text (none when empty); false when the display
    // fails.
    bool start(const QByteArray& text = {}) {
        if (!desktop)
            return false;
        if (!text.isEmpty())
            writeCatalogue(text);
        program = std::make_unique<app::QuilletApp>(
            desktop->platform(fake.dialogs), catalogue.folder(),
            app::HelpPages::besideExecutable(QCoreApplication::applicationDirPath()));
        program->start({});
        return true;
    }
};

// The place of a shown window once the window manager has framed it: the same over
// several looks in a row, and no smaller than the window.
QRect settledFrame(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    QRect last;
    int same = 0;
    const bool settled = QTest::qWaitFor(
        [&] {
            const QRect now = window.frameGeometry();
            same = now == last && now.width() >= window.width() ? same + 1 : 0;
            last = now;
            return same >= 5;
        },
        5000);
    return settled ? last : QRect();
}

} // namespace

// Shown, hidden and shown again, a dialog comes back to the middle of the screen, not lower
// each time.
void X11AuthoringTest::dialogsShowCentredEveryTime() {
    RealProgram real;
    QVERIFY(real.start("[Main]\nEntries=1\nFirstRun=0\n[Macro1]\nName=Any\nType=1\n"
                       "FileName=xterm~~~~\n"));
    app::QuilletApp& program = *real.program;
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();

    QList<std::pair<QString, QRect>> seen;
    const auto note = [&](QWidget& window) {
        seen.append({window.objectName(), settledFrame(window)});
    };
    for (int round = 0; round < 3; ++round) {
        authoring::TfrmWizard& wizard = program.frmWizard();
        wizard.show();
        note(wizard);
        wizard.close();
        authoring::TfrmProperties& properties = program.frmProperties();
        properties.openRecord(1);
        note(properties);
        testing::click(properties, "cmdCancelProps");
        testing::whenShown(QStringLiteral("frmGetVar"), [&](QWidget& prompt) {
            note(prompt);
            testing::click(prompt, "Button1");
        });
        program.frmGetVar().askValue(QStringLiteral("Name:"));
        testing::whenShown(QStringLiteral("frmRepeat"), [&](QWidget& repeat) {
            note(repeat);
            testing::click(repeat, "cmdCancel");
        });
        program.stepDialogs().composeRepeat();
    }
    QCOMPARE(seen.size(), 12);
    QStringList faults;
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const auto& [window, frame] = seen[i];
        // The title bar's height may not be known yet when a dialog is placed (always so at
        // the first showing, and on a busy display at a later one): the frame may stand up to
        // that much off the middle, never more. A drift of 20 px a showing stands out.
        const QPoint off = frame.center() - middle;
        const bool centred = std::abs(off.x()) <= 2 && std::abs(off.y()) <= 16;
        if (!centred)
            faults.append(QStringLiteral("%1 showing %2 at %3,%4 %5x%6")
                              .arg(window)
                              .arg(i / 4 + 1)
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void X11AuthoringTest::advancedMacroFromTheWizardTypesItsScriptOnItsHotKey() {
    RealProgram real;
    QVERIFY(real.start());
    app::QuilletApp& program = *real.program;
    platform::FakeDialogs& dialogs = real.fake.dialogs;

    // A token, a modifier token and a line break of the file, each typed differently.
    const QString script = QStringLiteral("Hello, <<SHIFT>>quillet: 1+2=3 (ok)!<<TAB>>end\n"
                                          "second line");
    const QByteArray expected("Hello, Quillet: 1+2=3 (ok)!\tend\r\nsecond line");
    bool wizardShown = false;
    testing::whenShown(QStringLiteral("TfrmWizard"), [&](QWidget& wizard) {
        wizardShown = true;
        testing::click(wizard, "optRecKeys"); // the advanced macro
        testing::click(wizard, "cmdNext");
        wizard.findChild<QLineEdit*>(QStringLiteral("edtMacroName"))
            ->setText(QStringLiteral("Typist"));
        testing::click(wizard, "cmdNext");
        QTest::keyClick(wizard.findChild<QWidget*>(QStringLiteral("HotKey1")), Qt::Key_K,
                        Qt::ControlModifier | Qt::AltModifier);
        testing::click(wizard, "cmdNext");
        wizard.findChild<QPlainTextEdit*>(QStringLiteral("mmoManKeys"))->setPlainText(script);
        testing::click(wizard, "cmdNext");
        testing::click(wizard, "cmdFinished");
    });
    program.frmMain().findChild<QPushButton*>(QStringLiteral("cmdNew"))->click();
    QVERIFY(wizardShown);
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join(u'\n')));
    QVERIFY(program.frmMain().rowCaptions().contains(QStringLiteral("Typist")));

    testing::XtermWitness xterm(QStringLiteral("Authoring Witness"),
                                real.dir.filePath(QStringLiteral("typed")));
    QVERIFY(xterm.ready());
    xterm.focus();
    // The letter is let go of last, after the modifiers, as users often do. One xdotool
    // run: the program waits for the keys inside this call.
    testing::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+k"),
                      QStringLiteral("keyup"), QStringLiteral("ctrl+alt"), QStringLiteral("sleep"),
                      QStringLiteral("0.3"), QStringLiteral("keyup"), QStringLiteral("k")});
    QTRY_COMPARE_WITH_TIMEOUT(xterm.received(), expected, 20000);
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join(u'\n')));
}

QTEST_MAIN(X11AuthoringTest)
#include "tst_x11_authoring.moc"
