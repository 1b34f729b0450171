/*
 * Table tests for two small mappings: common::shortcutDisplayText, which turns a 16-bit hotkey
 * value into text and takes layout key names from a FakeKeyboard, and listwin's iconOfType and
 * typeDescription for kinds of macro.
 */
#include "common/ShortcutText.h"
#include "listwin/MacroRows.h"
#include "platform/fake/FakeKeyboard.h"

#include <QTest>

using namespace quillet;

class ShortcutTextTest : public QObject {
    Q_OBJECT

private slots:
    void displayText_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("modifiers without a key") << 0xE000 << "";
        QTest::newRow("letter") << 0x41 << "A";
        // In these rows 0x2000 goes with Shift, 0x4000 with Ctrl and 0x8000 with Alt, printed in
        // that order before the key in the low byte: 0xE05A sets all three over 0x5A, giving
        // Shift+Ctrl+Alt+Z.
        QTest::newRow("all modifiers in order") << 0xE05A << "Shift+Ctrl+Alt+Z";
        QTest::newRow("ctrl alt") << 0xC031 << "Ctrl+Alt+1";
        QTest::newRow("backspace") << 0x2008 << "Shift+BkSp";
        QTest::newRow("tab") << 0x09 << "Tab";
        QTest::newRow("enter") << 0x0D << "Enter";
        QTest::newRow("escape") << 0x1B << "Esc";
        QTest::newRow("space") << 0x20 << "Space";
        QTest::newRow("page up") << 0x21 << "PgUp";
        QTest::newRow("page down") << 0x22 << "PgDn";
        QTest::newRow("end") << 0x23 << "End";
        QTest::newRow("home") << 0x24 << "Home";
        QTest::newRow("arrows") << 0x4025 << "Ctrl+Left";
        QTest::newRow("down") << 0x28 << "Down";
        QTest::newRow("insert") << 0x2D << "Ins";
        QTest::newRow("delete") << 0xC02E << "Ctrl+Alt+Del";
        QTest::newRow("digit") << 0x30 << "0";
        // Keypad digits print as plain digits, so 0x60 reads the same as 0x30.
        QTest::newRow("keypad 0") << 0x60 << "0";
        QTest::newRow("keypad 9") << 0x4069 << "Ctrl+9";
        QTest::newRow("F1") << 0x70 << "F1";
        QTest::newRow("F12") << 0x607B << "Shift+Ctrl+F12";
        QTest::newRow("F24") << 0x87 << "F24";
        // Keys without a fixed name take their name from the keyboard layout, which is kept only
        // when it is a single character; otherwise the text is empty, even with modifiers set.
        QTest::newRow("layout name of one character") << 0x40BA << "Ctrl+;";
        QTest::newRow("layout name longer than one") << 0x406A << "";
        QTest::newRow("layout gives no name") << 0x4088 << "";
        QTest::newRow("print screen has no name") << 0x2C << "";
        QTest::newRow("unused bit 0x1000 is ignored") << 0x1041 << "A";
    }
    void displayText() {
        QFETCH(int, value);
        QFETCH(QString, text);
        platform::FakeKeyboard keyboard;
        QCOMPARE(common::shortcutDisplayText(static_cast<std::uint16_t>(value), keyboard), text);
    }

    void kindsOfMacro_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("description");
        // Types outside 1 to 4 get icon 0 and no description, and types 2 and 4 share icon 1.
        QTest::newRow("0") << 0 << 0 << "";
        QTest::newRow("1") << 1 << 0 << " - Starts an Application or Document";
        QTest::newRow("2") << 2 << 1 << " - Plays back Keystrokes";
        QTest::newRow("3") << 3 << 2 << " - Plays back Mouse and Keyboard";
        QTest::newRow("4") << 4 << 1 << " - Advanced Macro";
        QTest::newRow("5") << 5 << 0 << "";
        QTest::newRow("-1") << -1 << 0 << "";
    }
    void kindsOfMacro() {
        QFETCH(int, type);
        QFETCH(int, icon);
        QFETCH(QString, description);
        QCOMPARE(listwin::iconOfType(type), icon);
        QCOMPARE(listwin::typeDescription(type), description);
    }
};

QTEST_GUILESS_MAIN(ShortcutTextTest)
#include "tst_shortcut_text.moc"
