#include "AuthoringFakes.h"
#include "authoring/widgets/TfrmWizard.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Journal.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillet;

// A mouse-and-keyboard recording on a real display: the wizard hides, the user works, and
// Shift+Ctrl+F12 pressed like a user would ends the recording through the global hot key.
class TestX11WizardRecording : public QObject {
    Q_OBJECT
private slots:
    void stopHotKeyEndsARealRecording();
};

void TestX11WizardRecording::stopHotKeyEndsARealRecording() {
    auto hotKeys = platform::X11HotKeys::open();
    QVERIFY(hotKeys);
    auto journal = platform::createX11Journal();
    platform::FakePlatform fake;
    const platform::Platform desk{fake.keyboard, *hotKeys, fake.windows,
                                  fake.shell,    *journal, fake.dialogs};
    QTemporaryDir dir;
    catalogue::MacroCatalogue catalogue(dir.path() + u'/');
    runtime::RuntimeFlags flags;
    testing::RecordingFinishReport finish;
    testing::RecordingHints hints;
    testing::ScriptedStepDialogs steps;
    authoring::TfrmWizard wizard(catalogue, flags, desk, finish, hints, steps);
    const auto click = [&](const char* name) {
        wizard.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    };

    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    click("optRecMouse");
    click("cmdNext");
    wizard.findChild<QLineEdit*>(QStringLiteral("edtMacroName"))->setText(QStringLiteral("Desk"));
    click("cmdNext");
    click("cmdNext");
    click("optManual");
    click("cmdNext");
    click("cmdRecordMouse");
    QVERIFY(!wizard.isVisible());

    QCOMPARE(
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("200"),
                           QStringLiteral("200"), QStringLiteral("type"), QStringLiteral("hello")}),
        0);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("key"), QStringLiteral("shift+ctrl+F12")}),
             0);
    QTRY_VERIFY_WITH_TIMEOUT(wizard.isVisible(), 10000);
    QVERIFY(wizard.findChild<QPushButton*>(QStringLiteral("cmdNext"))->isEnabled());
    const QFileInfo recorded(dir.filePath(QStringLiteral("Desk.dat")));
    QVERIFY(recorded.exists());
    QVERIFY(recorded.size() > 0);

    // Its playback reports its end through the wizard.
    click("optHighSpeed");
    click("cmdPlayMouse");
    QTRY_COMPARE_WITH_TIMEOUT(finish.reports, QStringList{QStringLiteral("True")}, 20000);
    QVERIFY(wizard.findChild<QPushButton*>(QStringLiteral("cmdPlayMouse"))->isEnabled());

    click("cmdNext");
    click("cmdFinished");
    QCOMPARE(catalogue.readRecord(1, QStringLiteral("FileName"), {}), QStringLiteral("Desk.dat"));
    QCOMPARE(catalogue.readRecordInt(1, QStringLiteral("Speed"), 0), 2);
}

QTEST_MAIN(TestX11WizardRecording)
#include "tst_x11_wizard_recording.moc"
