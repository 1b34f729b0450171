/*
 * Tests the mapping from a key press to a hot key value, and the entry field built on that
 * mapping. hotKeyForKeyPress returns an effect with a 16-bit value. Set carries modifier bits in
 * the high byte and a key code in the low byte, Clear is returned for a lone Backspace or Delete,
 * Modifiers while only modifiers are held, and Ignore otherwise. The field test places a
 * HotKeyEdit in a dialog with a default OK button. It checks that typed combinations replace the
 * value while plain keys and Enter behave as they do in the rest of the window.
 */
#include "authoring/HotKeyEntry.h"
#include "authoring/widgets/HotKeyEdit.h"
#include "platform/fake/FakeKeyboard.h"

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using authoring::HotKeyPress;
using Effect = HotKeyPress::Effect;

Q_DECLARE_METATYPE(HotKeyPress)

namespace quillet::authoring {
// Shown by QCOMPARE.
char* toString(const HotKeyPress& press) {
    // Names are looked up by the effect's integer value, so their order has to follow the Effect
    // enumeration.
    static const char* const names[] = {"Set", "Clear", "Modifiers", "Ignore"};
    // Prints, for example, 'Set 0x4041', with the value padded to four hex digits.
    return QTest::toString(QStringLiteral("%1 0x%2")
                               .arg(QString::fromLatin1(names[int(press.effect)]))
                               .arg(press.value, 4, 16, QChar(u'0')));
}
} // namespace quillet::authoring

namespace {

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;

} // namespace

class HotKeyEntryTest : public QObject {
    Q_OBJECT

private slots:
    void keyPresses_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<HotKeyPress>("press");
        const auto row = [](const char* name, int key, Qt::KeyboardModifiers modifiers,
                            HotKeyPress press) {
            QTest::newRow(name) << key << modifiers << press;
        };
        // The Modifiers rows show the bits: Shift 0x2000, Ctrl 0x4000 and Alt 0x8000. So Ctrl+A is
        // 0x4000 | 0x41 = 0x4041.
        row("Ctrl+A", Qt::Key_A, Ctrl, {Effect::Set, 0x4041});
        row("Alt+F5", Qt::Key_F5, Alt, {Effect::Set, 0x8074});
        row("Shift+Ctrl+F12", Qt::Key_F12, Shift | Ctrl, {Effect::Set, 0x607B});
        // All three modifiers give 0x2000 + 0x4000 + 0x8000 = 0xE000, and 0x5A is added for Z.
        row("Shift+Ctrl+Alt+Z", Qt::Key_Z, Shift | Ctrl | Alt, {Effect::Set, 0xE05A});
        row("Ctrl+0", Qt::Key_0, Ctrl, {Effect::Set, 0x4030});
        // The keypad modifier selects a different code for the same Qt key: keypad 0 gives 0x60
        // where the main row's 0 gives 0x30, and keypad minus gives 0x6D where the main minus
        // gives 0xBD.
        row("Ctrl+keypad 0", Qt::Key_0, Ctrl | Qt::KeypadModifier, {Effect::Set, 0x4060});
        row("Ctrl+keypad minus", Qt::Key_Minus, Ctrl | Qt::KeypadModifier, {Effect::Set, 0x406D});
        row("Ctrl+minus", Qt::Key_Minus, Ctrl, {Effect::Set, 0x40BD});
        // Shifted characters map back to the key that produced them, so '!' with Shift+Ctrl
        // records the 1 key (0x31), and Backtab records Tab (0x09).
        row("Shift+Ctrl+1 arrives as !", Qt::Key_Exclam, Shift | Ctrl, {Effect::Set, 0x6031});
        row("Shift+Ctrl+; arrives as :", Qt::Key_Colon, Shift | Ctrl, {Effect::Set, 0x60BA});
        row("Ctrl+Shift+Tab arrives as Backtab", Qt::Key_Backtab, Shift | Ctrl,
            {Effect::Set, 0x6009});
        row("Alt+Home", Qt::Key_Home, Alt, {Effect::Set, 0x8024});
        row("Ctrl+Delete", Qt::Key_Delete, Ctrl, {Effect::Set, 0x402E});
        row("Ctrl+Space", Qt::Key_Space, Ctrl, {Effect::Set, 0x4020});
        row("Ctrl+F24", Qt::Key_F24, Ctrl, {Effect::Set, 0x4087});
        // Without Ctrl or Alt a key is no shortcut, even with Shift held.
        row("key alone", Qt::Key_A, {}, {Effect::Ignore, 0});
        row("key with Shift alone", Qt::Key_A, Shift, {Effect::Ignore, 0});
        row("F1 alone goes to the window", Qt::Key_F1, {}, {Effect::Ignore, 0});
        row("Enter alone", Qt::Key_Return, {}, {Effect::Ignore, 0});
        row("Escape alone", Qt::Key_Escape, {}, {Effect::Ignore, 0});
        row("Tab alone", Qt::Key_Tab, {}, {Effect::Ignore, 0});
        // Only Backspace or Delete with no modifiers clears the value. Shift+Delete is ignored,
        // while Ctrl+Delete sets a hot key.
        row("Backspace clears", Qt::Key_Backspace, {}, {Effect::Clear, 0});
        row("Delete clears", Qt::Key_Delete, {}, {Effect::Clear, 0});
        row("Shift+Delete does not", Qt::Key_Delete, Shift, {Effect::Ignore, 0});
        // Modifier keys pressed alone report just their bits. Shift and Alt together give 0x2000 +
        // 0x8000 = 0xA000.
        row("Ctrl held", Qt::Key_Control, Ctrl, {Effect::Modifiers, 0x4000});
        row("Shift and Alt held", Qt::Key_Alt, Shift | Alt, {Effect::Modifiers, 0xA000});
        row("Ctrl with a key without a code", Qt::Key_VolumeUp, Ctrl, {Effect::Ignore, 0});
        // Meta contributes no bit, so Meta+A is treated like a bare key.
        row("Meta is no shortcut modifier", Qt::Key_A, Qt::MetaModifier, {Effect::Ignore, 0});
    }

    void keyPresses() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(HotKeyPress, press);
        QCOMPARE(authoring::hotKeyForKeyPress(key, modifiers), press);
    }

    // The field shows the value as the list does, takes combinations typed into it and
    // leaves the window's keys to the window.
    void field() {
        platform::FakeKeyboard keyboard;
        QDialog dialog;
        auto* edit = new authoring::HotKeyEdit(keyboard, &dialog);
        auto* ok = new QPushButton("&OK", &dialog);
        ok->move(0, 40);
        ok->setDefault(true);
        int accepted = 0;
        connect(ok, &QPushButton::clicked, &dialog, [&] { ++accepted; });
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QCOMPARE(edit->text(), "None");
        // hotKeyChanged is counted from this point. The four expected emissions come from
        // setHotKey, Ctrl+Alt+Q, Alt+O and Backspace, while typed letters and Enter add none.
        QSignalSpy changes(edit, &authoring::HotKeyEdit::hotKeyChanged);

        // 0x607B is 0x2000 + 0x4000 + 0x7B, and it is shown as Shift+Ctrl+F12.
        edit->setHotKey(0x607B);
        QCOMPARE(edit->text(), "Shift+Ctrl+F12");
        QTest::keyClick(edit, Qt::Key_Q, Ctrl | Alt);
        // 0xC051 is Ctrl 0x4000 + Alt 0x8000 + 0x51 for Q.
        QCOMPARE(edit->hotKey(), 0xC051);
        QCOMPARE(edit->text(), "Ctrl+Alt+Q");
        // Plain letters have no Ctrl or Alt, so they neither change the value nor reach the text.
        QTest::keyClicks(edit, "abc");
        QCOMPARE(edit->hotKey(), 0xC051);
        QCOMPARE(edit->text(), "Ctrl+Alt+Q");
        // Alt+O would press "&OK" by its mnemonic anywhere else in the window.
        QTest::keyClick(edit, Qt::Key_O, Alt);
        QCOMPARE(edit->hotKey(), 0x804F);
        QCOMPARE(accepted, 0);
        // Enter with no modifiers is left to the window: the default button fires, and the value
        // stays unchanged.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(accepted, 1);
        QCOMPARE(edit->hotKey(), 0x804F);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->hotKey(), 0);
        QCOMPARE(edit->text(), "None");
        QCOMPARE(changes.size(), 4);
    }
};

QTEST_MAIN(HotKeyEntryTest)
#include "tst_hot_key_entry.moc"
