/*
 * Tests SendKey, which reads a key string of characters, prefixes such as ^, @ and ~, and brace
 * names such as {F1}, and emits key down and up events on a keyboard interface. A fake US keyboard
 * records every event, and describeEvents prints them as +Name and -Name, so each row compares one
 * string. Prefixes that no key has used yet live in a SendKeyState shared by every SendKey built
 * on it, so pending modifiers and the tokens-only flag carry across calls and instances. Errors
 * are thrown as RuntimeError, and events sent before the error stay recorded.
 */
#include "keys/SendKey.h"
#include "platform/RuntimeError.h"
#include "platform/fake/FakeKeyboard.h"
#include "support/KeyEventText.h"

#include <QMap>
#include <QTest>
#include <QTimer>

using namespace quillet;
using testing::describeEvents;

namespace {

// The US keyboard with a few characters that need other shift states; it notes the texts
// it is told are about to be typed, and how many characters had been looked up by then.
struct LayoutWithExtras : platform::FakeKeyboard {
    // Characters mapped to a key value whose low byte is the virtual key and whose high byte is
    // the shift state, as appliesShiftStatesOfTheLayout builds it. Other characters go to the base
    // layout.
    QMap<char32_t, std::uint16_t> extras;
    // Each text passed to prepareToType, paired with the number of look-ups made before it, so 0
    // shows the text came before any character was mapped.
    std::vector<std::pair<std::u32string, int>> prepared;
    int lookUps = 0;
    // Counts every look-up, including those the base layout answers.
    std::uint16_t keyForCharacter(char32_t ch) override {
        ++lookUps;
        return extras.contains(ch) ? extras.value(ch) : FakeKeyboard::keyForCharacter(ch);
    }
    void prepareToType(std::u32string_view text) override {
        prepared.emplace_back(std::u32string(text), lookUps);
    }
};

} // namespace

class SendKeyTest : public QObject {
    Q_OBJECT

    LayoutWithExtras m_keyboard;
    // State shared by m_sendKey and any other SendKey a test makes. init resets it so pending
    // modifiers do not leak from one row into the next.
    keys::SendKeyState m_state;
    std::unique_ptr<keys::SendKey> m_sendKey;

    // Sends keys and returns the error message, empty when there was none.
    QString sendCatching(const QString& keys) {
        try {
            m_sendKey->send(keys);
        } catch (const RuntimeError& error) {
            return error.text();
        }
        return {};
    }

private slots:
    // QTest runs init before every test function and data row, and one object serves them all. So
    // the fake keyboard's records and counters are cleared by hand, and a new SendKey is built on
    // the reset state.
    void init() {
        m_keyboard.events.clear();
        m_keyboard.extras.clear();
        m_keyboard.prepared.clear();
        m_keyboard.lookUps = 0;
        m_state = {};
        m_sendKey = std::make_unique<keys::SendKey>(m_keyboard, m_state);
    }

    void emitsEventsInOrder_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("tokensOnly");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("error");
        // A null string, which compares equal to the empty text that sendCatching returns when
        // nothing was thrown.
        const QString none;
        QTest::newRow("letters") << "abc" << false << "+A -A +B -B +C -C" << none;
        QTest::newRow("capital") << "A" << false << "+Shift +A -A -Shift" << none;
        QTest::newRow("ctrl c") << "^c" << false << "+Ctrl +C -C -Ctrl" << none;
        // With Ctrl held the capital needs no Shift, so only Ctrl wraps the C.
        QTest::newRow("ctrl C drops shift") << "^C" << false << "+Ctrl +C -C -Ctrl" << none;
        QTest::newRow("alt ctrl F1")
            << "^@{F1}" << false << "+Alt +Ctrl +F1 -F1 -Ctrl -Alt" << none;
        // Alt goes down before Ctrl whichever prefix comes first, and they come up in reverse
        // order.
        QTest::newRow("prefix order does not matter")
            << "@^{F1}" << false << "+Alt +Ctrl +F1 -F1 -Ctrl -Alt" << none;
        // The tilde gives two Shift downs before the key and two Shift ups after it, whether or
        // not the key itself needs Shift.
        QTest::newRow("shift tab twice")
            << "~{TAB}" << false << "+Shift +Shift +Tab -Tab -Shift -Shift" << none;
        QTest::newRow("shift capital")
            << "~A" << false << "+Shift +Shift +A -A -Shift -Shift" << none;
        QTest::newRow("ALT name as prefix") << "{ALT}x" << false << "+Alt +X -X -Alt" << none;
        QTest::newRow("at prefix") << "@x" << false << "+Alt +X -X -Alt" << none;
        QTest::newRow("SHIFT name as prefix")
            << "{SHIFT}a" << false << "+Shift +Shift +A -A -Shift -Shift" << none;
        QTest::newRow("CTRL name as prefix") << "{CTRL}v" << false << "+Ctrl +V -V -Ctrl" << none;
        // Only the all-capital names ALT, SHIFT and CTRL act as prefixes. MENU and other spellings
        // press and release the modifier by itself before the next key.
        QTest::newRow("MENU presses alt alone") << "{MENU}x" << false << "+Alt -Alt +X -X" << none;
        QTest::newRow("Alt mixed case alone") << "{Alt}x" << false << "+Alt -Alt +X -X" << none;
        QTest::newRow("ctrl lower case alone") << "{ctrl}" << false << "+Ctrl -Ctrl" << none;
        QTest::newRow("shift lower case alone") << "{shift}" << false << "+Shift -Shift" << none;
        QTest::newRow("DEL") << "{DEL}" << false << "+Del -Del" << none;
        QTest::newRow("DELETE") << "{DELETE}" << false << "+Del -Del" << none;
        QTest::newRow("del") << "{del}" << false << "+Del -Del" << none;
        QTest::newRow("ESC") << "{ESC}" << false << "+Esc -Esc" << none;
        QTest::newRow("ESCAPE") << "{ESCAPE}" << false << "+Esc -Esc" << none;
        QTest::newRow("DN L R") << "{DN}{L}{R}" << false << "+Down -Down +Left -Left +Right -Right"
                                << none;
        QTest::newRow("f12 lower case") << "{f12}" << false << "+F12 -F12" << none;
        QTest::newRow("every other name")
            << "{SPACE}{INSERT}{HOME}{END}{PGUP}{PGDN}{BKSP}{PRTSC}{UP}{DOWN}{LEFT}{RIGHT}" << false
            << "+Space -Space +Insert -Insert +Home -Home +End -End +Pgup -Pgup +Pgdn -Pgdn "
               "+Bksp -Bksp +Prtsc -Prtsc +Up -Up +Down -Down +Left -Left +Right -Right"
            << none;
        // A brace that is the whole string is typed as a character, with Shift on key 0xDB or
        // 0xDD.
        QTest::newRow("brace alone") << "{" << false << "+Shift +0xDB -0xDB -Shift" << none;
        QTest::newRow("closing brace alone") << "}" << false << "+Shift +0xDD -0xDD -Shift" << none;
        // The events before the bad token are already out when the error is thrown.
        QTest::newRow("stray closing brace") << "a}" << false << "+A -A"
                                             << "Invalid token";
        QTest::newRow("unclosed at end") << "a{" << false << "+A -A"
                                         << "No Closing brackets";
        QTest::newRow("unclosed name") << "{F1}{F1" << false << "+F1 -F1"
                                       << "No Closing brackets";
        QTest::newRow("unknown name") << "{FOO}" << false << ""
                                      << "Invalid token";
        QTest::newRow("empty name") << "{}" << false << ""
                                    << "Invalid token";
        // An unknown seven-letter name is an invalid token, while the eight-letter one is reported
        // as missing its closing bracket.
        QTest::newRow("seven characters") << "{ABCDEFG}" << false << ""
                                          << "Invalid token";
        QTest::newRow("eight characters") << "{PAGEDOWN}" << false << ""
                                          << "No Closing brackets";
        // A prefix with nothing after it emits nothing and raises no error, and it stays pending.
        QTest::newRow("caret alone") << "^" << false << "" << none;
        // In tokens-only mode the prefix characters are typed as plain characters, each with
        // Shift, while brace names still work.
        QTest::newRow("prefixes typed") << "^@~" << true
                                        << "+Shift +6 -6 -Shift +Shift +2 -2 -Shift "
                                           "+Shift +0xC0 -0xC0 -Shift"
                                        << none;
        QTest::newRow("names kept with tokens only")
            << "{ENTER}" << true << "+Enter -Enter" << none;
        QTest::newRow("CTRL name kept with tokens only")
            << "{CTRL}a" << true << "+Ctrl +A -A -Ctrl" << none;
        // A line feed becomes Ctrl+Enter.
        QTest::newRow("line feed is ctrl enter") << "\n"
                                                 << false << "+Ctrl +Enter -Enter -Ctrl" << none;
        // A character the layout has no key for comes out as Shift with virtual key 255, once per
        // character, even beyond 16 bits or for a lone surrogate.
        QTest::newRow("character without a key")
            << QString::fromUtf8("é") << false << "+Shift +VK255 -VK255 -Shift" << none;
        QTest::newRow("character beyond 16 bits")
            << QString::fromUtf8("😀") << false << "+Shift +VK255 -VK255 -Shift" << none;
        QTest::newRow("lone surrogate is one character")
            << QString(QChar(0xD800)) + u'a' << false << "+Shift +VK255 -VK255 -Shift +A -A"
            << none;
    }
    void emitsEventsInOrder() {
        QFETCH(QString, keys);
        QFETCH(bool, tokensOnly);
        QFETCH(QString, events);
        QFETCH(QString, error);
        // Set before sending, since tokens-only changes how prefixes are read.
        m_sendKey->setTokensOnly(tokensOnly);
        QCOMPARE(sendCatching(keys), error);
        QCOMPARE(describeEvents(m_keyboard.events), events);
    }

    // Shift states that the US layout does not produce: Ctrl+Shift, AltGr, AltGr+Shift,
    // Alt alone (typed without Alt) and Alt+Shift.
    void appliesShiftStatesOfTheLayout_data() {
        QTest::addColumn<int>("shiftState");
        QTest::addColumn<QString>("events");
        QTest::newRow("ctrl shift") << 3 << "+Ctrl +Shift +Shift +E -E -Shift -Shift -Ctrl";
        QTest::newRow("ctrl alt") << 6 << "+Ctrl +Alt +E -E -Ctrl -Alt";
        QTest::newRow("ctrl alt shift")
            << 7 << "+Shift +Ctrl +Alt +Shift +E -E -Shift -Shift -Ctrl -Alt";
        QTest::newRow("alt alone") << 4 << "+E -E";
        QTest::newRow("alt shift") << 5 << "+Shift +E -E -Shift";
    }
    void appliesShiftStatesOfTheLayout() {
        QFETCH(int, shiftState);
        QFETCH(QString, events);
        // Maps the euro sign to key E with the row's shift state in the high byte. The rows give 1
        // as Shift, 2 as Ctrl and 4 as Alt, and Alt alone leaves the key unmodified.
        m_keyboard.extras.insert(U'€', static_cast<std::uint16_t>(shiftState << 8 | 'E'));
        QCOMPARE(m_sendKey->send(QString::fromUtf8("€")), 0);
        QCOMPARE(describeEvents(m_keyboard.events), events);
        // After the character, no modifier the layout asked for may stay pending in the shared
        // state.
        QVERIFY(!m_state.pendingCtrlAlt && !m_state.pendingShift && !m_state.pendingCtrl);
    }

    void setsExtendedBitByScanCodeMask_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<bool>("extended");
        QTest::newRow("F1") << "{F1}" << 0x70 << 0x3B << true;
        QTest::newRow("up") << "{UP}" << 0x26 << 0x48 << true;
        QTest::newRow("left") << "{L}" << 0x25 << 0x4B << true;
        // The flag follows the scan code, not the kind of key: space, Z and D get it, while A,
        // Enter, Tab and 1 do not.
        QTest::newRow("space") << " " << 0x20 << 0x39 << true;
        QTest::newRow("z") << "z" << int('Z') << 0x2C << true;
        QTest::newRow("d") << "d" << int('D') << 0x20 << true;
        QTest::newRow("a") << "a" << int('A') << 0x1E << false;
        QTest::newRow("enter") << "{ENTER}" << 0x0D << 0x1C << false;
        QTest::newRow("tab") << "{TAB}" << 0x09 << 0x0F << false;
        QTest::newRow("digit") << "1" << int('1') << 0x02 << false;
        // The character with no key uses virtual key 0xFF with scan code 0.
        QTest::newRow("no key") << QString::fromUtf8("é") << 0xFF << 0 << false;
    }
    void setsExtendedBitByScanCodeMask() {
        QFETCH(QString, keys);
        QFETCH(int, virtualKey);
        QFETCH(int, scanCode);
        QFETCH(bool, extended);
        m_sendKey->send(keys);
        QList<platform::RecordedKeyEvent> presses;
        // Keeps only this key's events and drops any modifiers around it.
        for (const auto& event : m_keyboard.events)
            if (event.virtualKey == virtualKey)
                presses.append(event);
        const std::uint32_t bit = extended ? platform::KeyEventExtended : 0;
        const std::uint8_t vk = static_cast<std::uint8_t>(virtualKey);
        const std::uint8_t scan = static_cast<std::uint8_t>(scanCode);
        // Exactly one down and one up with the same scan code and flag, the up adding the key-up
        // bit.
        const QList<platform::RecordedKeyEvent> expected{{vk, scan, bit},
                                                         {vk, scan, bit | platform::KeyEventKeyUp}};
        QCOMPARE(presses, expected);
    }

    void emptyStringSendsNothing() {
        // An empty string returns -1 and sends nothing. A lone caret also sends nothing but
        // returns 0.
        QCOMPARE(m_sendKey->send(u""), -1);
        QVERIFY(m_keyboard.events.isEmpty());
        QCOMPARE(m_sendKey->send(u"^"), 0);
    }

    // A prefix at the end of one call, or one set before an error, waits for the next key
    // of a later call, on any instance; the key that used it clears it.
    void pendingModifiersOutliveTheCall_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("events");
        QTest::newRow("caret") << "^"
                               << "+Ctrl +X -X -Ctrl +Y -Y";
        // Alt goes down before Shift although ~ came first, and both apply to x only.
        QTest::newRow("two prefixes") << "~@"
                                      << "+Alt +Shift +Shift +X -X -Shift -Shift -Alt +Y -Y";
        QTest::newRow("CTRL name") << "{CTRL}"
                                   << "+Ctrl +X -X -Ctrl +Y -Y";
        // The Alt set before the failing {FOO} is still pending afterwards.
        QTest::newRow("before an error") << "@{FOO}"
                                         << "+Alt +X -X -Alt +Y -Y";
    }
    void pendingModifiersOutliveTheCall() {
        QFETCH(QString, first);
        QFETCH(QString, events);
        sendCatching(first);
        // The first call must emit nothing, because its prefixes wait in m_state.
        QVERIFY(m_keyboard.events.isEmpty());
        // A second instance on the same state uses the pending modifiers with its first key, so
        // the y from m_sendKey then goes out plain.
        keys::SendKey other(m_keyboard, m_state);
        other.send(u"x");
        m_sendKey->send(u"y");
        QCOMPARE(describeEvents(m_keyboard.events), events);
    }

    void tokensOnlyIsShared() {
        keys::SendKey other(m_keyboard, m_state);
        // The tokens-only flag lives in the shared state, so setting it on another instance
        // changes how m_sendKey reads ^.
        other.setTokensOnly(true);
        QVERIFY(m_sendKey->tokensOnly());
        m_sendKey->send(u"^");
        QCOMPARE(describeEvents(m_keyboard.events), "+Shift +6 -6 -Shift");
    }

    void cutsAt255Characters_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("unitEvents");
        QTest::newRow("letters") << "a"
                                 << "+A -A";
        QTest::newRow("characters of two code units")
            << QString::fromUtf8("😀") << "+Shift +VK255 -VK255 -Shift";
    }
    void cutsAt255Characters() {
        QFETCH(QString, unit);
        QFETCH(QString, unitEvents);
        // 255 units followed by b: only the first 255 characters are sent and b never is, with
        // each emoji counted as one character though it takes two code units.
        m_sendKey->send(unit.repeated(255) + u'b');
        QStringList expected;
        for (int i = 0; i < 255; ++i)
            expected.append(unitEvents);
        QCOMPARE(describeEvents(m_keyboard.events), expected.join(u' '));
    }

    // A keyboard that makes keys for the characters its layout lacks hears of a key string
    // before its characters are looked up, and of a whole script (longer than a key
    // string) when asked; a single character tells it nothing new.
    void announcesWhatIsAboutToBeTyped() {
        // The first call announces its whole string before any look-up. The single x is not
        // announced, and the 300-character script is announced because it is asked for.
        m_sendKey->send(u"a\u20AC{ENTER}");
        m_sendKey->send(u"x");
        m_sendKey->prepareToType(QString(300, u'z'));
        QCOMPARE(m_keyboard.prepared.size(), 2u);
        // Count 0 shows the announcement came before any character was looked up.
        QVERIFY(m_keyboard.prepared[0] == std::make_pair(std::u32string(U"a\u20AC{ENTER}"), 0));
        QCOMPARE(m_keyboard.prepared[1].first, std::u32string(300, U'z'));
        QCOMPARE(describeEvents(m_keyboard.events),
                 "+A -A +Shift +VK255 -VK255 -Shift +Enter -Enter +X -X");
    }

    // The events of a call are all out before the pending events run, and a handler that
    // sends keys from there shares the pending modifiers.
    void processesPendingEventsAfterTheEvents() {
        QString seenByHandler;
        // A zero timer fires only when send processes pending events, after all its key events.
        // The handler records what was sent so far, then sends x through a new SendKey on the same
        // state.
        QTimer::singleShot(0, this, [&] {
            seenByHandler = describeEvents(m_keyboard.events);
            keys::SendKey(m_keyboard, m_state).send(u"x");
        });
        m_sendKey->send(u"ab^");
        QCOMPARE(seenByHandler, "+A -A +B -B");
        // The trailing ^ of "ab^" is still pending when the handler runs, so its x comes out with
        // Ctrl.
        QCOMPARE(describeEvents(m_keyboard.events), "+A -A +B -B +Ctrl +X -X -Ctrl");
    }
};

QTEST_GUILESS_MAIN(SendKeyTest)
#include "tst_sendkey.moc"
