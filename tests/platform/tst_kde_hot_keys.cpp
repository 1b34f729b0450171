/*
 * Tests KdeHotKeys against the kglobalaccel service on the session bus inside a KWin Wayland
 * session. keyCodes checks the conversion to Qt combined key codes without any service; the other
 * slots register combinations, press them through the desktop's keyboard, and use raw D-Bus calls
 * to kglobalaccel to play another program's shortcut or the actions a killed process left behind.
 * initTestCase opens the desktop once; its hot keys and keyboard are shared by the slots.
 */
#include "platform/wayland/KdeDesktop.h"
#include "platform/wayland/KdeHotKeys.h"
#include "support/WestonTerminal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillet;
using platform::KdeHotKeys;
using platform::ModAlt;
using platform::ModControl;
using platform::ModShift;

namespace {

constexpr std::uint8_t kF10 = 0x79;

// Blocking call to kglobalaccel; the reply, or an error message, is returned for the caller to
// inspect.
QDBusMessage globalAccel(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

// An action of another program holding a combination, as a KDE program's shortcut does.
class ForeignAction {
public:
    // holds is true only when the setShortcut reply is valid and lists code, which is how the
    // tests tell a combination was refused.
    explicit ForeignAction(int code) {
        globalAccel(QStringLiteral("doRegister"), {m_id});
        const QDBusReply<QList<int>> set = globalAccel(
            QStringLiteral("setShortcut"), {m_id, QVariant::fromValue(QList<int>{code}), 6u});
        holds = set.isValid() && set.value().contains(code);
    }
    // Unregistering frees the combination, which the tests rely on when an instance goes out of
    // scope.
    ~ForeignAction() { globalAccel(QStringLiteral("unRegister"), {m_id}); }
    bool holds = false;

private:
    // Component first and action name second, the same shape as the leftover actions planted
    // further down.
    QStringList m_id{QStringLiteral("othertool"), QStringLiteral("launch"),
                     QStringLiteral("Other Tool"), QStringLiteral("Launch")};
};

// The actions the service keeps for the component.
QList<QStringList> actionsOf(const QString& component) {
    // An error reply or an empty argument list gives an empty list rather than a failure.
    const QDBusMessage reply =
        globalAccel(QStringLiteral("allActionsForComponent"), {QStringList{component}});
    QList<QStringList> actions;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        reply.arguments().first().value<QDBusArgument>() >> actions;
    return actions;
}

} // namespace

class KdeHotKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyCodes_data();
    void keyCodes();
    void pressThroughKwinReportsIt();
    void combinationHeldElsewhereIsRefused();
    void everythingIsGivenBack();
    void actionsOfAKilledProcessAreGivenBack();

private:
    std::unique_ptr<platform::KdeDesktop> m_desktop;
};

void KdeHotKeysTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-kwin");
    QString error;
    m_desktop = platform::KdeDesktop::open(&error);
    QVERIFY2(m_desktop, qPrintable(error));
    // The hot keys must be KdeHotKeys for the slots below to test this implementation.
    QVERIFY(dynamic_cast<KdeHotKeys*>(&m_desktop->hotKeys()));
}

void KdeHotKeysTest::cleanupTestCase() {
    m_desktop.reset();
}

void KdeHotKeysTest::keyCodes_data() {
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("virtualKey");
    QTest::addColumn<int>("code");
    // Expected values come from Qt's own combined key codes, so each row states the key and
    // modifiers Qt would use.
    const auto code = [](Qt::KeyboardModifiers modifiers, Qt::Key key) {
        return QKeyCombination(modifiers, key).toCombined();
    };
    QTest::newRow("Ctrl+Alt+letter") << uint(ModControl | ModAlt) << uint('K')
                                     << code(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
    QTest::newRow("Shift+digit") << uint(ModShift) << uint('7')
                                 << code(Qt::ShiftModifier, Qt::Key_7);
    QTest::newRow("F12") << 0u << 0x7Bu << code({}, Qt::Key_F12);
    QTest::newRow("F24") << 0u << 0x87u << code({}, Qt::Key_F24);
    // A keypad virtual key must add Qt::KeypadModifier on top of the Ctrl it was given.
    QTest::newRow("keypad digit") << uint(ModControl) << 0x63u
                                  << code(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_3);
    QTest::newRow("punctuation by its US place")
        << uint(ModAlt) << 0xBDu << code(Qt::AltModifier, Qt::Key_Minus);
    QTest::newRow("arrow") << uint(ModControl) << 0x25u << code(Qt::ControlModifier, Qt::Key_Left);
    // A virtual key with no mapping yields 0, not a partial code.
    QTest::newRow("a key without a code") << uint(ModControl) << 0xFFu << 0;
}

void KdeHotKeysTest::keyCodes() {
    QFETCH(uint, modifiers);
    QFETCH(uint, virtualKey);
    QFETCH(int, code);
    QCOMPARE(KdeHotKeys::keyCode(modifiers, std::uint8_t(virtualKey)), code);
}

// Keys pressed through KWin's own input path reach the service, which reports the press;
// KWin keeps the combination from the window that has the focus.
void KdeHotKeysTest::pressThroughKwinReportsIt() {
    platform::HotKeys& hotKeys = m_desktop->hotKeys();
    QTemporaryDir dir;
    // The terminal takes the focus so that keys not caught as a hot key land in it and can be
    // seen.
    testing::WestonWitness witness(QStringLiteral("Hot key witness"),
                                   dir.filePath(QStringLiteral("typed")));
    QVERIFY(witness.waitUntilFocused(m_desktop->windows()));
    const int id = hotKeys.acquireId();
    QVERIFY(hotKeys.registerHotKey(id, ModControl | ModShift, kF10));
    QSignalSpy pressed(&hotKeys, &platform::HotKeys::pressed);

    platform::Keyboard& keyboard = m_desktop->keyboard();
    // Modifiers go down first and come up last, as a user would press the combination.
    for (const std::uint8_t key : {platform::vk::Control, platform::vk::Shift, kF10})
        keyboard.sendKeyEvent(key, 0, 0);
    for (const std::uint8_t key : {kF10, platform::vk::Shift, platform::vk::Control})
        keyboard.sendKeyEvent(key, 0, platform::KeyEventKeyUp);
    QTRY_COMPARE(pressed.size(), 1);
    QCOMPARE(pressed.first().first().toInt(), id);
    // Only this plain key reaching the terminal shows that the combination itself was kept from
    // the focused window.
    keyboard.sendKeyEvent('X', 0, 0);
    keyboard.sendKeyEvent('X', 0, platform::KeyEventKeyUp);
    QTRY_COMPARE(witness.received(), QByteArray("x"));

    // Once unregistered, the same keys must reach the terminal and no further press may be
    // reported.
    hotKeys.unregisterHotKey(id);
    for (const std::uint8_t key : {platform::vk::Control, platform::vk::Shift, kF10})
        keyboard.sendKeyEvent(key, 0, 0);
    for (const std::uint8_t key : {kF10, platform::vk::Shift, platform::vk::Control})
        keyboard.sendKeyEvent(key, 0, platform::KeyEventKeyUp);
    // Now the window gets the keys (a terminal's Ctrl+Shift+F10), and no press is reported.
    QTRY_VERIFY(witness.received().size() > 1);
    QCOMPARE(pressed.size(), 1);
    hotKeys.releaseId(id);
}

void KdeHotKeysTest::combinationHeldElsewhereIsRefused() {
    platform::HotKeys& hotKeys = m_desktop->hotKeys();
    const int first = hotKeys.acquireId();
    const int second = hotKeys.acquireId();
    {
        ForeignAction other(KdeHotKeys::keyCode(ModControl | ModShift, 'J'));
        QVERIFY(other.holds);
        QVERIFY(!hotKeys.registerHotKey(first, ModControl | ModShift, 'J'));
    }
    // Free again once the other program gives it back.
    QVERIFY(hotKeys.registerHotKey(first, ModControl | ModShift, 'J'));
    // An earlier registration of ours holds it too.
    QVERIFY(!hotKeys.registerHotKey(second, ModControl | ModShift, 'J'));
    // Another program cannot take it from us.
    ForeignAction late(KdeHotKeys::keyCode(ModControl | ModShift, 'J'));
    // Our registration holds the combination, so the service will not assign it to the late
    // action.
    QVERIFY(!late.holds);
    hotKeys.releaseId(first);
    hotKeys.releaseId(second);
}

// Registrations leave nothing in the user's shortcuts once they end, at the latest when the
// hot keys end with the program.
void KdeHotKeysTest::everythingIsGivenBack() {
    // Counts the quillet actions whose name ends with this process's pid, so other processes'
    // actions are not counted.
    const QString ours = QStringLiteral("of process %1").arg(QCoreApplication::applicationPid());
    const auto ourActions = [&ours] {
        int count = 0;
        for (const QStringList& action : actionsOf(QStringLiteral("quillet")))
            count += action.value(1).endsWith(ours) ? 1 : 0;
        return count;
    };
    {
        KdeHotKeys hotKeys;
        QVERIFY(hotKeys.registerHotKey(hotKeys.acquireId(), ModAlt, 0x70));
        QVERIFY(hotKeys.registerHotKey(hotKeys.acquireId(), ModAlt, 0x71));
        QCOMPARE(ourActions(), 2);
    }
    QCOMPARE(ourActions(), 0);
    // The combination is free for another program again once ours ended.
    ForeignAction other(KdeHotKeys::keyCode(ModAlt, 0x70));
    QVERIFY(other.holds);
}

// A process of ours that was killed left its action behind, holding the combination: the
// next one gives it back, and leaves those of processes still running alone.
void KdeHotKeysTest::actionsOfAKilledProcessAreGivenBack() {
    // The pid of a process that has already ended stands for a killed earlier run; a sleeping
    // process stands for one still running.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    const auto leftover = [](qint64 pid) {
        return QStringList{QStringLiteral("quillet"),
                           QStringLiteral("hot key 1 of process %1").arg(pid),
                           QStringLiteral("Quillet"), QStringLiteral("left over")};
    };
    const QStringList dead = leftover(endedPid);
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(running.waitForStarted());
    const QStringList living = leftover(running.processId());
    const int deadCode = KdeHotKeys::keyCode(ModControl | ModShift, 'L');
    const int livingCode = KdeHotKeys::keyCode(ModControl | ModShift, 'M');
    // Plants one leftover action per pid, each holding its own combination.
    for (const auto& [action, code] : {std::pair{dead, deadCode}, std::pair{living, livingCode}}) {
        globalAccel(QStringLiteral("doRegister"), {action});
        globalAccel(QStringLiteral("setShortcut"),
                    {action, QVariant::fromValue(QList<int>{code}), 6u});
    }

    KdeHotKeys next;
    // The dead process's combination is freed and taken; the living one's stays held.
    QVERIFY(next.registerHotKey(next.acquireId(), ModControl | ModShift, 'L'));
    QVERIFY(!next.registerHotKey(next.acquireId(), ModControl | ModShift, 'M'));
    // Removes the planted living action and its process so nothing outlasts the test.
    globalAccel(QStringLiteral("unRegister"), {living});
    running.kill();
    running.waitForFinished();
}

QTEST_GUILESS_MAIN(KdeHotKeysTest)
#include "tst_kde_hot_keys.moc"
