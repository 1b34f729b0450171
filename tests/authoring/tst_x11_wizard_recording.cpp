#include "AuthoringFakes.h"
#include "authoring/widgets/TfrmWizard.h"
#include "journal/JournalFormat.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Journal.h"
#include "support/CatalogueFixture.h"
#include "support/X11TestDesk.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <set>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace quillet;

namespace {

// The key codes a recorded journal pressed or released, in ascending order.
QList<int> recordedKeys(const QString& path) {
    std::set<int> keys;
    const journal::JournalRead read = journal::readJournalFile(path);
    if (read.journal)
        for (const journal::JournalEvent& event : read.journal->events)
            if (event.kind == journal::InputKind::KeyDown ||
                event.kind == journal::InputKind::KeyUp)
                keys.insert(event.code);
    return {keys.begin(), keys.end()};
}

// The wizard on the real display: its journal and the stop hot key are the desktop's.
struct RealWizard : testing::CatalogueFixture {
    std::unique_ptr<platform::X11HotKeys> hotKeys = platform::X11HotKeys::open();
    std::unique_ptr<platform::JournalControl> journal = platform::createX11Journal();
    platform::Platform desk{fake.keyboard, *hotKeys, fake.windows,
                            fake.shell,    *journal, fake.dialogs};
    runtime::RuntimeFlags flags;
    testing::RecordingFinishReport finish;
    testing::RecordingHints hints;
    testing::ScriptedStepDialogs steps;
    common::ProgramActions actions;
    authoring::TfrmWizard wizard{catalogue, flags, desk, finish, hints, steps, actions};

    template <typename T = QAbstractButton> T* child(const char* name) {
        return wizard.findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) { child(name)->click(); }
    // From the first page to the recording page of the chosen kind.
    void goToRecording(const QString& name, const char* kind) {
        click("optRecMouse");
        click("cmdNext");
        child<QLineEdit>("edtMacroName")->setText(name);
        click("cmdNext");
        click("cmdNext");
        click(kind);
        click("cmdNext");
    }
};

} // namespace

// A mouse-and-keyboard recording on a real display: the wizard hides, the user works, and
// Shift+Ctrl+F12 pressed like a user would ends the recording through the global hot key.
class X11WizardRecordingTest : public QObject {
    Q_OBJECT
private slots:
    void stopHotKeyEndsARealRecording();
    void stopButtonAcceleratorIsNotRecorded();
};

void X11WizardRecordingTest::stopHotKeyEndsARealRecording() {
    RealWizard rig;
    QVERIFY(rig.hotKeys);
    authoring::TfrmWizard& wizard = rig.wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    rig.goToRecording(QStringLiteral("Desk"), "optManual");
    rig.click("cmdRecordMouse");
    QVERIFY(!wizard.isVisible());

    QVERIFY(
        testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200"),
                          QStringLiteral("type"), QStringLiteral("hello")}));
    QVERIFY(testing::xdotool({QStringLiteral("key"), QStringLiteral("shift+ctrl+F12")}));
    QTRY_VERIFY_WITH_TIMEOUT(wizard.isVisible(), 10000);
    QVERIFY(rig.child<QPushButton>("cmdNext")->isEnabled());
    const QFileInfo recorded(rig.dir.filePath(QStringLiteral("Desk.dat")));
    QVERIFY(recorded.exists());
    QVERIFY(recorded.size() > 0);

    // Its playback reports its end through the wizard.
    rig.click("optHighSpeed");
    rig.click("cmdPlayMouse");
    QTRY_COMPARE_WITH_TIMEOUT(rig.finish.reports, QStringList{QStringLiteral("True")}, 20000);
    QVERIFY(rig.child<QPushButton>("cmdPlayMouse")->isEnabled());

    rig.click("cmdNext");
    rig.click("cmdFinished");
    QCOMPARE(rig.catalogue.readRecord(1, QStringLiteral("FileName"), {}),
             QStringLiteral("Desk.dat"));
    QCOMPARE(rig.catalogue.readRecordInt(1, QStringLiteral("Speed"), 0), 2);
}

// A keystroke recording that began while Ctrl was held and ended with the Stop button's
// accelerator Alt+R keeps only the keys typed in between.
void X11WizardRecordingTest::stopButtonAcceleratorIsNotRecorded() {
    RealWizard rig;
    QVERIFY(rig.hotKeys);
    authoring::TfrmWizard& wizard = rig.wizard;
    wizard.show();
    wizard.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    rig.goToRecording(QStringLiteral("Typed"), "optCapture");
    auto* scratch = rig.child<QPlainTextEdit>("mmoKeys");
    QVERIFY(scratch);

    QVERIFY(testing::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    rig.click("cmdStartKeys");
    QVERIFY(testing::xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    QTRY_VERIFY(scratch->hasFocus());
    QVERIFY(testing::xdotool({QStringLiteral("type"), QStringLiteral("abc")}));
    QTRY_COMPARE(scratch->toPlainText(), QStringLiteral("abc"));
    QVERIFY(testing::xdotool({QStringLiteral("key"), QStringLiteral("alt+r")}));
    QTRY_VERIFY_WITH_TIMEOUT(rig.child<QPushButton>("cmdNext")->isEnabled(), 10000);
    QVERIFY(!rig.child<QPushButton>("cmdStopKeys")->isEnabled());

    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const auto code = [display](KeySym symbol) {
        return static_cast<int>(XKeysymToKeycode(display, symbol));
    };
    const std::set<int> typed{code(XK_a), code(XK_b), code(XK_c)};
    XCloseDisplay(display);
    // No Alt, no r, no Ctrl.
    QCOMPARE(recordedKeys(rig.dir.filePath(QStringLiteral("Typed.dat"))),
             QList<int>(typed.begin(), typed.end()));
}

QTEST_MAIN(X11WizardRecordingTest)
#include "tst_x11_wizard_recording.moc"
