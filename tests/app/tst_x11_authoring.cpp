#include "ShownWindows.h"
#include "app/HelpPages.h"
#include "app/QuilletApp.h"
#include "listwin/TfrmMain.h"
#include "platform/X11TestDesk.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/x11/DesktopShell.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Journal.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillet;

// The whole program on a real display, authoring a macro as a user does: New Macro, the
// wizard's pages, Finish; then the macro's hot key, pressed on the keyboard, types the
// script into the window that has the focus.
class TestX11Authoring : public QObject {
    Q_OBJECT
private slots:
    void advancedMacroFromTheWizardTypesItsScriptOnItsHotKey();
};

void TestX11Authoring::advancedMacroFromTheWizardTypesItsScriptOnItsHotKey() {
    QTemporaryDir dir;
    std::unique_ptr<platform::X11Connection> connection = platform::X11Connection::open();
    std::unique_ptr<platform::X11HotKeys> hotKeys = platform::X11HotKeys::open();
    QVERIFY(connection && hotKeys);
    platform::X11Keyboard keyboard(*connection);
    platform::X11WindowSystem windows(*connection);
    std::unique_ptr<journal::JournalControl> journal = platform::createX11Journal();
    platform::DesktopShell shell;
    platform::FakeDialogs dialogs;
    app::QuilletApp program(
        {keyboard, *hotKeys, windows, shell, *journal, dialogs}, dir.path() + u'/',
        app::HelpPages::besideExecutable(QCoreApplication::applicationDirPath()));
    program.start({});

    // A token, a modifier token and a line break of the file, each typed differently.
    const QString script = QStringLiteral("Hello, <<SHIFT>>quillet: 1+2=3 (ok)!<<TAB>>end\n"
                                          "second line");
    const QByteArray expected("Hello, Quillet: 1+2=3 (ok)!\tend\r\nsecond line");
    bool wizardShown = false;
    shown::whenShown(QStringLiteral("TfrmWizard"), [&](QWidget& wizard) {
        wizardShown = true;
        shown::click(wizard, "optRecKeys"); // the advanced macro
        shown::click(wizard, "cmdNext");
        wizard.findChild<QLineEdit*>(QStringLiteral("edtMacroName"))
            ->setText(QStringLiteral("Typist"));
        shown::click(wizard, "cmdNext");
        QTest::keyClick(wizard.findChild<QWidget*>(QStringLiteral("HotKey1")), Qt::Key_K,
                        Qt::ControlModifier | Qt::AltModifier);
        shown::click(wizard, "cmdNext");
        wizard.findChild<QPlainTextEdit*>(QStringLiteral("mmoManKeys"))->setPlainText(script);
        shown::click(wizard, "cmdNext");
        shown::click(wizard, "cmdFinished");
    });
    program.frmMain().findChild<QPushButton*>(QStringLiteral("cmdNew"))->click();
    QVERIFY(wizardShown);
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join(u'\n')));
    QVERIFY(program.frmMain().rowCaptions().contains(QStringLiteral("Typist")));

    desk::XtermWitness xterm(QStringLiteral("Authoring Witness"),
                             dir.filePath(QStringLiteral("typed")));
    QVERIFY(xterm.ready());
    xterm.focus();
    // The letter is let go of last, after the modifiers, as users often do. One xdotool
    // run: the program waits for the keys inside this call.
    desk::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+k"), QStringLiteral("keyup"),
                   QStringLiteral("ctrl+alt"), QStringLiteral("sleep"), QStringLiteral("0.3"),
                   QStringLiteral("keyup"), QStringLiteral("k")});
    QTRY_COMPARE_WITH_TIMEOUT(xterm.received(), expected, 20000);
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join(u'\n')));
}

QTEST_MAIN(TestX11Authoring)
#include "tst_x11_authoring.moc"
