#include "platform/Keyboard.h"
#include "platform/wayland/WaylandKeymap.h"

#include <QTest>

#include <memory>
#include <set>
#include <xkbcommon/xkbcommon.h>

using quillet::platform::wayland::WaylandKeymap;

namespace {

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;
using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;
using State = std::unique_ptr<xkb_state, decltype(&xkb_state_unref)>;

// The keymap as a client compiles it from the text it is handed.
class Compiled {
public:
    explicit Compiled(const WaylandKeymap& keymap)
        : m_context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), &xkb_context_unref),
          m_keymap(xkb_keymap_new_from_string(m_context.get(), keymap.text().c_str(),
                                              XKB_KEYMAP_FORMAT_TEXT_V1,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS),
                   &xkb_keymap_unref) {}
    bool valid() const { return m_keymap != nullptr; }
    xkb_keymap* keymap() const { return m_keymap.get(); }

    // What the keycode types with the modifiers, as the client of a virtual keyboard
    // that announced them sees it.
    char32_t typed(unsigned keycode, std::uint32_t modifiers) const {
        State state(xkb_state_new(m_keymap.get()), &xkb_state_unref);
        xkb_state_update_mask(state.get(), modifiers, 0, 0, 0, 0, 0);
        return xkb_state_key_get_utf32(state.get(), keycode);
    }

private:
    Context m_context;
    Keymap m_keymap;
};

// Characters no US key types, more than there are character keys.
std::vector<char32_t> cjk(char32_t first, int count) {
    std::vector<char32_t> characters;
    for (int i = 0; i < count; ++i)
        characters.push_back(first + static_cast<char32_t>(i));
    return characters;
}

} // namespace

class WaylandKeymapTest : public QObject {
    Q_OBJECT

private slots:
    void everyCharacterTypesItself_data();
    void everyCharacterTypesItself();
    void controlCharactersAsWindowsTypesThem_data();
    void controlCharactersAsWindowsTypesThem();
    void charactersWithoutKey_data();
    void charactersWithoutKey();
    void virtualKeysPressFixedKeys_data();
    void virtualKeysPressFixedKeys();
    void modifierKeysHoldTheirModifiers_data();
    void modifierKeysHoldTheirModifiers();
    void characterKeysAreApart();
    void recordedKeycodesPressTheirUsKeys_data();
    void recordedKeycodesPressTheirUsKeys();
    void boundKeysKeepTheirCharacters();
    void fullKeymapRebindsTheKeysUsedLongestAgo();
    void moreCharactersThanKeys();
};

void WaylandKeymapTest::everyCharacterTypesItself_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onLayout");
    QTest::newRow("letters") << QStringLiteral("azAZqQ") << true;
    QTest::newRow("digits and their shifted signs")
        << QStringLiteral("0123456789!@#$%^&*()") << true;
    QTest::newRow("punctuation") << QStringLiteral("-_=+[{]};:'\"`~\\|,<.>/? ") << true;
    QTest::newRow("keys that type control characters") << QStringLiteral("\t\r\x1b\b") << true;
    QTest::newRow("Latin-1 letters in both cases") << QStringLiteral("éÉüÜßàç") << false;
    QTest::newRow("signs") << QStringLiteral("€✓→©±¶") << false;
    QTest::newRow("CJK") << QStringLiteral("中文字") << false;
    QTest::newRow("outside the basic plane") << QStringLiteral("😀🎉𝄞") << false;
}

// Compiled as a client compiles it, each key types its character: with Shift where the
// key says so.
void WaylandKeymapTest::everyCharacterTypesItself() {
    QFETCH(QString, text);
    QFETCH(bool, onLayout);
    WaylandKeymap keymap;
    const std::u32string characters = text.toStdU32String();
    QCOMPARE(keymap.bind({characters.begin(), characters.end()}), !onLayout);
    const Compiled compiled(keymap);
    QVERIFY(compiled.valid());
    for (const char32_t ch : characters) {
        const std::uint16_t key = keymap.keyForCharacter(ch);
        QVERIFY2(key != 0 && (key & 0x200) == 0, qPrintable(QString::number(ch, 16)));
        QCOMPARE(keymap.needsCharacterKey(ch), !onLayout);
        const std::uint32_t modifiers = (key & 0x100) ? WaylandKeymap::ShiftMask : 0;
        QCOMPARE(compiled.typed(keymap.keycodeOf(key & 0xFF), modifiers), ch);
    }
}

void WaylandKeymapTest::controlCharactersAsWindowsTypesThem_data() {
    QTest::addColumn<uint>("character");
    QTest::addColumn<uint>("key");
    QTest::newRow("line feed: Ctrl+Enter") << 0x0Au << (0x200u | 0x0D);
    QTest::newRow("Ctrl+A") << 0x01u << (0x200u | 'A');
    QTest::newRow("Ctrl+Z") << 0x1Au << (0x200u | 'Z');
    QTest::newRow("tab: its own key") << 0x09u << 0x09u;
    QTest::newRow("carriage return: Enter") << 0x0Du << 0x0Du;
    QTest::newRow("backspace: its own key") << 0x08u << 0x08u;
}

void WaylandKeymapTest::controlCharactersAsWindowsTypesThem() {
    QFETCH(uint, character);
    QFETCH(uint, key);
    QCOMPARE(uint(WaylandKeymap().keyForCharacter(character)), key);
}

void WaylandKeymapTest::charactersWithoutKey_data() {
    QTest::addColumn<uint>("character");
    QTest::newRow("C1 control") << 0x85u;
    QTest::newRow("NUL") << 0x00u;
    QTest::newRow("replacement character") << 0xFFFDu;
    QTest::newRow("lone surrogate") << 0xD800u;
    QTest::newRow("beyond Unicode") << 0x110000u;
}

void WaylandKeymapTest::charactersWithoutKey() {
    QFETCH(uint, character);
    WaylandKeymap keymap;
    QVERIFY(!keymap.needsCharacterKey(character));
    QVERIFY(!keymap.bind({character}));
    QCOMPARE(keymap.keyForCharacter(character), std::uint16_t(0));
}

void WaylandKeymapTest::virtualKeysPressFixedKeys_data() {
    QTest::addColumn<uint>("virtualKey");
    QTest::addColumn<uint>("evdev");
    QTest::addColumn<QString>("typed");
    QTest::newRow("A") << uint('A') << 30u << QStringLiteral("a");
    QTest::newRow("7") << uint('7') << 8u << QStringLiteral("7");
    QTest::newRow("Enter") << 0x0Du << 28u << QStringLiteral("\r");
    QTest::newRow("Escape") << 0x1Bu << 1u << QStringLiteral("\x1b");
    QTest::newRow("Space") << 0x20u << 57u << QStringLiteral(" ");
    QTest::newRow("Delete") << 0x2Eu << 111u << QStringLiteral("\x7f");
    QTest::newRow("F1") << 0x70u << 59u << QString();
    QTest::newRow("F12") << 0x7Bu << 88u << QString();
    QTest::newRow("Up") << 0x26u << 103u << QString();
    QTest::newRow("Home") << 0x24u << 102u << QString();
    QTest::newRow("Print") << 0x2Cu << 99u << QString();
    QTest::newRow("keypad 5") << 0x65u << 76u << QStringLiteral("5");
    QTest::newRow("OEM 1: semicolon") << 0xBAu << 39u << QStringLiteral(";");
    QTest::newRow("Windows key") << 0x5Bu << 125u << QString();
    QTest::newRow("no key") << 0xFFu << 0u << QString();
}

void WaylandKeymapTest::virtualKeysPressFixedKeys() {
    QFETCH(uint, virtualKey);
    QFETCH(uint, evdev);
    QFETCH(QString, typed);
    WaylandKeymap keymap;
    const unsigned keycode = keymap.keycodeOf(static_cast<std::uint8_t>(virtualKey));
    QCOMPARE(keycode, evdev == 0 ? 0u : evdev + WaylandKeymap::EvdevOffset);
    if (evdev == 0)
        return;
    const Compiled compiled(keymap);
    QVERIFY(compiled.valid());
    const char32_t ch = compiled.typed(keycode, 0);
    QCOMPARE(ch == 0 ? QString() : QString::fromUcs4(&ch, 1), typed);
    // The symbol the key names (F1 for F1) is the one the keymap gives it.
    const xkb_keysym_t* symbols = nullptr;
    QCOMPARE(xkb_keymap_key_get_syms_by_level(compiled.keymap(), keycode, 0, 0, &symbols), 1);
    QCOMPARE(symbols[0], keymap.keysymOf(static_cast<std::uint8_t>(virtualKey)));
}

void WaylandKeymapTest::modifierKeysHoldTheirModifiers_data() {
    QTest::addColumn<uint>("virtualKey");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<QString>("name");
    QTest::newRow("Shift") << 0x10u << uint(WaylandKeymap::ShiftMask) << QStringLiteral("Shift");
    QTest::newRow("right Shift") << 0xA1u << uint(WaylandKeymap::ShiftMask)
                                 << QStringLiteral("Shift");
    QTest::newRow("Ctrl") << 0x11u << uint(WaylandKeymap::ControlMask)
                          << QString::fromLatin1(XKB_MOD_NAME_CTRL);
    QTest::newRow("right Ctrl") << 0xA3u << uint(WaylandKeymap::ControlMask)
                                << QString::fromLatin1(XKB_MOD_NAME_CTRL);
    QTest::newRow("Alt") << 0x12u << uint(WaylandKeymap::AltMask)
                         << QString::fromLatin1(XKB_MOD_NAME_ALT);
    QTest::newRow("Windows key") << 0x5Bu << uint(WaylandKeymap::SuperMask)
                                 << QString::fromLatin1(XKB_MOD_NAME_LOGO);
    QTest::newRow("a letter") << uint('A') << 0u << QString();
}

// The masks the keyboard announces are the keymap's: a client that reads the keys the
// compositor says are down gets the same modifiers.
void WaylandKeymapTest::modifierKeysHoldTheirModifiers() {
    QFETCH(uint, virtualKey);
    QFETCH(uint, mask);
    QFETCH(QString, name);
    WaylandKeymap keymap;
    const unsigned keycode = keymap.keycodeOf(static_cast<std::uint8_t>(virtualKey));
    QCOMPARE(keymap.modifierOf(keycode), std::uint32_t(mask));
    const Compiled compiled(keymap);
    QVERIFY(compiled.valid());
    State state(xkb_state_new(compiled.keymap()), &xkb_state_unref);
    xkb_state_update_key(state.get(), keycode, XKB_KEY_DOWN);
    QCOMPARE(xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED), mask);
    if (!name.isEmpty())
        QCOMPARE(1u << xkb_keymap_mod_get_index(compiled.keymap(), qPrintable(name)), mask);
}

// Character keys have virtual keys and keycodes of their own: no key string, no key of
// the layout presses them.
void WaylandKeymapTest::characterKeysAreApart() {
    WaylandKeymap keymap;
    QVERIFY(keymap.capacity() >= 80);
    std::set<unsigned> layoutKeycodes, characterKeycodes;
    for (int virtualKey = 0; virtualKey < 256; ++virtualKey) {
        const auto key = static_cast<std::uint8_t>(virtualKey);
        const unsigned keycode = keymap.keycodeOf(key);
        if (keymap.isCharacterKey(key)) {
            QCOMPARE(keymap.keysymOf(key), 0u);
            QVERIFY(keycode > 8 && keycode <= 255);
            QVERIFY(characterKeycodes.insert(keycode).second);
        } else if (keycode != 0) {
            layoutKeycodes.insert(keycode);
        }
    }
    QCOMPARE(int(characterKeycodes.size()), keymap.capacity());
    for (const unsigned keycode : characterKeycodes)
        QVERIFY(!layoutKeycodes.contains(keycode) && !WaylandKeymap::isLayoutKeycode(keycode));
    for (const unsigned keycode : layoutKeycodes)
        QVERIFY(WaylandKeymap::isLayoutKeycode(keycode));
    for (const std::uint8_t named :
         {0x08, 0x09, 0x0D, 0x10, 0x11, 0x12, 0x1B, 0x20, 0x21, 0x22, 0x23,
          0x24, 0x25, 0x26, 0x27, 0x28, 0x2C, 0x2D, 0x2E, 0x70, 0x71, 0x72,
          0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B})
        QVERIFY(!keymap.isCharacterKey(named) && keymap.keycodeOf(named) != 0);
}

// A recorded X key code presses the US key it was, whatever characters the keymap binds
// meanwhile; codes of no US key are no layout keys.
void WaylandKeymapTest::recordedKeycodesPressTheirUsKeys_data() {
    QTest::addColumn<unsigned>("keycode");
    QTest::addColumn<bool>("layout");
    QTest::addColumn<uint>("plain");
    QTest::addColumn<uint>("shifted");
    QTest::newRow("Esc") << 9u << true << 0x1Bu << 0x1Bu;
    QTest::newRow("1") << 10u << true << uint('1') << uint('!');
    QTest::newRow("a") << 38u << true << uint('a') << uint('A');
    QTest::newRow("space") << 65u << true << uint(' ') << uint(' ');
    QTest::newRow("Return") << 36u << true << uint('\r') << uint('\r');
    QTest::newRow("slash") << 61u << true << uint('/') << uint('?');
    QTest::newRow("Shift") << 50u << true << 0u << 0u;
    QTest::newRow("below the keycodes") << 8u << false << 0u << 0u;
    QTest::newRow("a character key") << 92u << false << 0u << 0u;
    QTest::newRow("a media key") << 160u << false << 0u << 0u;
    QTest::newRow("the last keycode") << 255u << false << 0u << 0u;
}

void WaylandKeymapTest::recordedKeycodesPressTheirUsKeys() {
    QFETCH(unsigned, keycode);
    QFETCH(bool, layout);
    QFETCH(uint, plain);
    QFETCH(uint, shifted);
    WaylandKeymap keymap;
    QVERIFY(keymap.bind(cjk(0x4E00, keymap.capacity())));
    QCOMPARE(WaylandKeymap::isLayoutKeycode(keycode), layout);
    if (!layout)
        return;
    const Compiled compiled(keymap);
    QVERIFY(compiled.valid());
    QCOMPARE(uint(compiled.typed(keycode, 0)), plain);
    QCOMPARE(uint(compiled.typed(keycode, WaylandKeymap::ShiftMask)), shifted);
}

// Keys bound once type the same until they are needed for others: whatever was typed with
// them stays right, and texts that need the same characters change nothing.
void WaylandKeymapTest::boundKeysKeepTheirCharacters() {
    WaylandKeymap keymap;
    QVERIFY(keymap.bind({U'é', U'中'}));
    const std::uint16_t eAcute = keymap.keyForCharacter(U'é');
    const std::uint16_t zhong = keymap.keyForCharacter(U'中');
    QVERIFY(keymap.isCharacterKey(eAcute & 0xFF));
    QCOMPARE(keymap.keyForCharacter(U'É'), std::uint16_t(eAcute | 0x100)); // the other case
    const std::string before = keymap.text();
    QVERIFY(!keymap.bind({U'É', U'中', U'a'}));
    QCOMPARE(keymap.text(), before);
    QVERIFY(keymap.bind({U'✓'}));
    QCOMPARE(keymap.keyForCharacter(U'é'), eAcute);
    QCOMPARE(keymap.keyForCharacter(U'中'), zhong);
}

void WaylandKeymapTest::fullKeymapRebindsTheKeysUsedLongestAgo() {
    WaylandKeymap keymap;
    const std::vector<char32_t> first = cjk(0x4E00, keymap.capacity());
    QVERIFY(keymap.bind(first));
    // Typed in order, then the first character once more.
    for (const char32_t ch : first)
        keymap.used(keymap.keyForCharacter(ch) & 0xFF);
    keymap.used(keymap.keyForCharacter(first[0]) & 0xFF);

    // Two new characters, and the second of the old ones still wanted.
    QVERIFY(keymap.bind({0x5000, 0x5001, first[1]}));
    QVERIFY(keymap.keyForCharacter(0x5000) != 0 && keymap.keyForCharacter(0x5001) != 0);
    QVERIFY(keymap.keyForCharacter(first[0]) != 0); // used last
    QVERIFY(keymap.keyForCharacter(first[1]) != 0); // wanted
    QCOMPARE(keymap.keyForCharacter(first[2]), std::uint16_t(0));
    QCOMPARE(keymap.keyForCharacter(first[3]), std::uint16_t(0));
    QVERIFY(keymap.keyForCharacter(first[4]) != 0);
    const Compiled compiled(keymap);
    QVERIFY(compiled.valid());
    QCOMPARE(compiled.typed(keymap.keycodeOf(keymap.keyForCharacter(0x5001) & 0xFF), 0),
             char32_t(0x5001));
}

void WaylandKeymapTest::moreCharactersThanKeys() {
    WaylandKeymap keymap;
    const std::vector<char32_t> many = cjk(0x4E00, keymap.capacity() + 10);
    QVERIFY(keymap.bind(many));
    QVERIFY(keymap.keyForCharacter(many.front()) != 0);
    QVERIFY(keymap.keyForCharacter(many[many.size() - 11]) != 0);
    QCOMPARE(keymap.keyForCharacter(many.back()), std::uint16_t(0));
}

QTEST_GUILESS_MAIN(WaylandKeymapTest)
#include "tst_wayland_keymap.moc"
