/*
 * Drives SwayHotKeys against the live sway session named by SWAYSOCK, typing keys with wtype and
 * waiting for the pressed signal. The helpers open a hot-key object on that socket, append lines
 * to the session configuration for a scope, and reload sway while waiting for
 * configurationReloaded. The tests cover delivery of presses and refusal of combinations the
 * configuration or a holder already binds. They also cover that nothing stays bound after release
 * or destruction, that opening works with an unusable XDG_RUNTIME_DIR, and that bindings survive
 * reloads.
 */
#include "platform/wayland/SwayHotKeys.h"
#include "support/WaylandTestDesk.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using quillet::platform::ModAlt;
using quillet::platform::ModControl;
using quillet::platform::ModShift;
using quillet::platform::SwayHotKeys;

namespace {

std::unique_ptr<SwayHotKeys> openHotKeys() {
    // open can return null, so every caller checks the result with QVERIFY.
    return SwayHotKeys::open(qEnvironmentVariable("SWAYSOCK"));
}

bool press(const QStringList& wtypeArguments) {
    // QProcess::execute returns a negative value when wtype cannot start, so a missing tool counts
    // as a failed press.
    return QProcess::execute(QStringLiteral("wtype"), wtypeArguments) == 0;
}

// Holds ctrl and alt around the key k, then releases them in reverse order.
const QStringList kCtrlAltK{"-M", "ctrl", "-M", "alt", "k", "-m", "alt", "-m", "ctrl"};

// The test session's configuration file (scripts/with-wayland writes it) with extra lines
// while it lives, loaded with a reload.
class ConfigLines {
public:
    // After readAll the file position is at the end, so write appends the extra lines after the
    // original content.
    explicit ConfigLines(const QByteArray& lines)
        : m_file(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/sway.config")) {
        if (m_file.open(QIODevice::ReadWrite)) {
            m_original = m_file.readAll();
            m_file.write(lines);
            m_file.flush();
        }
    }
    // Truncates the file and writes back the original, then reloads so sway drops the extra lines.
    ~ConfigLines() {
        m_file.resize(0);
        m_file.write(m_original);
        m_file.close();
        testing::swaymsg({QStringLiteral("reload")});
    }
    ConfigLines(const ConfigLines&) = delete;
    ConfigLines& operator=(const ConfigLines&) = delete;
    // Success is judged by the original configuration having been read non-empty.
    bool written() const { return !m_original.isEmpty(); }

private:
    QFile m_file;
    QByteArray m_original;
};

// Reloads sway's configuration and waits until hotKeys has bound its keys again.
bool reload(SwayHotKeys& hotKeys) {
    // The spy exists before the reload, so an early configurationReloaded is not missed.
    QSignalSpy reloaded(&hotKeys, &SwayHotKeys::configurationReloaded);
    testing::swaymsg({QStringLiteral("reload")});
    // Waits up to ten seconds; false means the keys were not bound again in time.
    return reloaded.wait(10000);
}

} // namespace

class SwayHotKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pressesArrive_data();
    void pressesArrive();
    void takenCombinationsAreRefused();
    void nothingIsLeftBound();
    void worksWhereNoClaimCanBeMade();
    void bindingsOutliveReloads();
};

void SwayHotKeysTest::initTestCase() {
    // A skip in initTestCase skips every test in the class.
    if (qEnvironmentVariableIsEmpty("SWAYSOCK"))
        QSKIP("no sway session: run under scripts/with-wayland");
}

void SwayHotKeysTest::pressesArrive_data() {
    QTest::addColumn<std::uint32_t>("modifiers");
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("Ctrl+Alt+K") << (ModControl | ModAlt) << int('K') << kCtrlAltK;
    QTest::newRow("Shift+Ctrl+F12")
        << (ModShift | ModControl) << 0x7B
        << QStringList{"-M", "shift", "-M", "ctrl", "-k", "F12", "-m", "ctrl", "-m", "shift"};
    QTest::newRow("Alt+7") << ModAlt << int('7') << QStringList{"-M", "alt", "7", "-m", "alt"};
}

void SwayHotKeysTest::pressesArrive() {
    QFETCH(std::uint32_t, modifiers);
    QFETCH(int, virtualKey);
    QFETCH(QStringList, keys);
    auto hotKeys = openHotKeys();
    QVERIFY(hotKeys);
    const int other = hotKeys->acquireId();
    // A second binding is held alongside, so the press must reach the right id and not just any.
    QVERIFY(hotKeys->registerHotKey(other, ModControl | ModAlt, 'J'));
    const int id = hotKeys->acquireId();
    QVERIFY(hotKeys->registerHotKey(id, modifiers, static_cast<std::uint8_t>(virtualKey)));
    QSignalSpy pressed(hotKeys.get(), &SwayHotKeys::pressed);
    QVERIFY(press(keys));
    QVERIFY(pressed.wait(5000));
    // A second press shows the binding stays after the first delivery.
    QVERIFY(press(keys));
    QTRY_COMPARE_WITH_TIMEOUT(pressed.size(), 2, 5000);
    QCOMPARE(pressed.at(0).at(0).toInt(), id);
    QCOMPARE(pressed.at(1).at(0).toInt(), id);
}

void SwayHotKeysTest::takenCombinationsAreRefused() {
    // A file sway can read, with a binding of its own.
    QFile includedFile(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bindings.conf"));
    QVERIFY(includedFile.open(QIODevice::WriteOnly));
    includedFile.write("bindsym Ctrl+Alt+i exec true\n");
    includedFile.close();
    // One combination is bound directly, the other through an include whose glob reaches the file
    // written above.
    const ConfigLines user("bindsym Ctrl+Alt+u exec true\ninclude $XDG_RUNTIME_DIR/*.conf\n");
    QVERIFY(user.written());
    testing::swaymsg({QStringLiteral("reload")});
    auto hotKeys = openHotKeys();
    QVERIFY(hotKeys);
    const int id = hotKeys->acquireId();
    // The same id is reused because a refused registration leaves it free.
    QVERIFY(!hotKeys->registerHotKey(id, ModControl | ModAlt, 'U'));
    QVERIFY(!hotKeys->registerHotKey(id, ModControl | ModAlt, 'I'));
    // The refusal left the configuration's bindings alone.
    QVERIFY(testing::dropBinding(QStringLiteral("Ctrl+Mod1+u")));
    QVERIFY(testing::dropBinding(QStringLiteral("Ctrl+Mod1+i")));
    // Later reloads still include the glob, which now matches nothing.
    includedFile.remove();
    QVERIFY(hotKeys->registerHotKey(id, ModControl | ModAlt, 'K'));
    // Held here already, under another id and under its own.
    const int second = hotKeys->acquireId();
    QVERIFY(!hotKeys->registerHotKey(second, ModControl | ModAlt, 'K'));
    QVERIFY(!hotKeys->registerHotKey(id, ModControl | ModAlt, 'L'));
    // Held by another holder of this program, until the first lets go.
    auto another = openHotKeys();
    QVERIFY(another);
    const int theirs = another->acquireId();
    // A second SwayHotKeys is refused while the first holds Ctrl+Alt+K, and it succeeds once the
    // first unregisters.
    QVERIFY(!another->registerHotKey(theirs, ModControl | ModAlt, 'K'));
    hotKeys->unregisterHotKey(id);
    QVERIFY(another->registerHotKey(theirs, ModControl | ModAlt, 'K'));
    QSignalSpy pressed(another.get(), &SwayHotKeys::pressed);
    // After unregistering, the first object must not see the press.
    QSignalSpy notPressed(hotKeys.get(), &SwayHotKeys::pressed);
    QVERIFY(press(kCtrlAltK));
    QVERIFY(pressed.wait(5000));
    QCOMPARE(pressed.at(0).at(0).toInt(), theirs);
    QCOMPARE(notPressed.size(), 0);
}

void SwayHotKeysTest::nothingIsLeftBound() {
    auto hotKeys = openHotKeys();
    QVERIFY(hotKeys);
    const int released = hotKeys->acquireId();
    QVERIFY(hotKeys->registerHotKey(released, ModControl | ModAlt, 'J'));
    hotKeys->releaseId(released);
    const int kept = hotKeys->acquireId();
    QVERIFY(hotKeys->registerHotKey(kept, ModControl | ModAlt | ModShift, 0x70));
    hotKeys.reset();
    QVERIFY(!testing::dropBinding(QStringLiteral("Ctrl+Mod1+j")));
    QVERIFY(!testing::dropBinding(QStringLiteral("Ctrl+Mod1+Shift+F1")));
}

void SwayHotKeysTest::worksWhereNoClaimCanBeMade() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The unusable runtime directory is set only while opening and is restored right after, so
    // binding must work without it.
    qputenv("XDG_RUNTIME_DIR", "/nonexistent/runtime");
    auto hotKeys = openHotKeys();
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(hotKeys);
    const int id = hotKeys->acquireId();
    QVERIFY(hotKeys->registerHotKey(id, ModControl | ModAlt, 'K'));
    QSignalSpy pressed(hotKeys.get(), &SwayHotKeys::pressed);
    QVERIFY(press(kCtrlAltK));
    QVERIFY(pressed.wait(5000));
    hotKeys.reset();
    QVERIFY(!testing::dropBinding(QStringLiteral("Ctrl+Mod1+k")));
}

void SwayHotKeysTest::bindingsOutliveReloads() {
    auto hotKeys = openHotKeys();
    QVERIFY(hotKeys);
    const int id = hotKeys->acquireId();
    QVERIFY(hotKeys->registerHotKey(id, ModControl | ModAlt, 'K'));
    const int yielded = hotKeys->acquireId();
    QVERIFY(hotKeys->registerHotKey(yielded, ModControl | ModAlt, 'U'));
    // The reload wipes sway's bindings, and the object binds its keys again before the spy fires.
    QVERIFY(reload(*hotKeys));
    QSignalSpy pressed(hotKeys.get(), &SwayHotKeys::pressed);
    QVERIFY(press(kCtrlAltK));
    QVERIFY(pressed.wait(5000));
    QCOMPARE(pressed.at(0).at(0).toInt(), id);

    // The user's new configuration binds one of them: it is the user's from then on, also
    // after this program lets go of it.
    {
        const ConfigLines user("bindsym Ctrl+Alt+u nop users-own\n");
        QVERIFY(user.written());
        // After this reload the user's line owns Ctrl+Alt+U, so destroying hotKeys must leave that
        // binding in place.
        QVERIFY(reload(*hotKeys));
        hotKeys.reset();
        QVERIFY(testing::dropBinding(QStringLiteral("Ctrl+Mod1+u")));
    }
    // Ctrl+Alt+K was only this program's, so nothing of it is left after destruction.
    QVERIFY(!testing::dropBinding(QStringLiteral("Ctrl+Mod1+k")));
}

// QTEST_GUILESS_MAIN runs under a QCoreApplication; the moc include supplies the meta-object for
// this Q_OBJECT class.
QTEST_GUILESS_MAIN(SwayHotKeysTest)
#include "tst_sway_hot_keys.moc"
