/*
 * Checks hotKeyForKeyPress against a table: each row gives a Qt key code and modifier flags, plus
 * the hot key value expected or -1 when the press must be refused.
 */
#include "authoring/HotKeyEntry.h"

#include <QtTest>

using namespace quillet::authoring;

class ShortcutKeysTest : public QObject {
    Q_OBJECT
private slots:
    void keyPresses_data();
    void keyPresses();
};

void ShortcutKeysTest::keyPresses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Every accepted value in the table is positive, so -1 can stand for a refused press.
    QTest::addColumn<int>("value"); // -1: refused
    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    const int shift = Qt::ShiftModifier;
    // In the expected values, the high byte follows the modifiers: 0x40 for Ctrl, 0x80 for Alt,
    // 0x60 for Ctrl+Shift and 0xE0 for all three. The low byte depends on the key.
    QTest::newRow("ctrl+a") << int(Qt::Key_A) << ctrl << 0x4041;
    QTest::newRow("alt+9") << int(Qt::Key_9) << alt << 0x8039;
    QTest::newRow("shift+ctrl+alt+z") << int(Qt::Key_Z) << (ctrl | alt | shift) << 0xE05A;
    QTest::newRow("ctrl+f12") << int(Qt::Key_F12) << ctrl << 0x407B;
    QTest::newRow("alt+f24") << int(Qt::Key_F24) << alt << 0x8087;
    QTest::newRow("ctrl+home") << int(Qt::Key_Home) << ctrl << 0x4024;
    QTest::newRow("ctrl+delete") << int(Qt::Key_Delete) << ctrl << 0x402E;
    QTest::newRow("ctrl+space") << int(Qt::Key_Space) << ctrl << 0x4020;
    // The keypad flag alone changes what is expected for the same key.
    QTest::newRow("ctrl+keypad 5") << int(Qt::Key_5) << (ctrl | int(Qt::KeypadModifier)) << 0x4065;
    QTest::newRow("ctrl+keypad +")
        << int(Qt::Key_Plus) << (ctrl | int(Qt::KeypadModifier)) << 0x406B;
    QTest::newRow("ctrl+comma") << int(Qt::Key_Comma) << ctrl << 0x40BC;
    // A shifted symbol is expected to give the low byte of the key it shares (0x31 and 0xBF here),
    // not a value of its own.
    QTest::newRow("shift+ctrl+! is the 1 key") << int(Qt::Key_Exclam) << (ctrl | shift) << 0x6031;
    QTest::newRow("shift+ctrl+? is the / key") << int(Qt::Key_Question) << (ctrl | shift) << 0x60BF;
    // A press needs Ctrl or Alt: a plain key, Shift with a key, or a lone function key is refused.
    QTest::newRow("key alone") << int(Qt::Key_A) << 0 << -1;
    QTest::newRow("shift alone") << int(Qt::Key_A) << shift << -1;
    QTest::newRow("function key alone") << int(Qt::Key_F5) << 0 << -1;
    // Refused as well: the modifier key itself, and a key with no code of its own even when Ctrl
    // is held.
    QTest::newRow("modifier key") << int(Qt::Key_Control) << ctrl << -1;
    QTest::newRow("key without a code") << int(Qt::Key_VolumeUp) << ctrl << -1;
}

void ShortcutKeysTest::keyPresses() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, value);
    const HotKeyPress press = hotKeyForKeyPress(key, Qt::KeyboardModifiers(modifiers));
    // Any effect other than Set counts as refused, so these rows cannot tell apart the different
    // ways a press is turned down.
    QCOMPARE(press.effect == HotKeyPress::Effect::Set ? int(press.value) : -1, value);
}

// No application object is created, since nothing here shows a widget.
QTEST_APPLESS_MAIN(ShortcutKeysTest)
#include "tst_shortcut_keys.moc"
