/*
 * Checks KdeLayoutKeys against keymaps that xkbcommon compiles from rule names, with no session
 * involved. It covers which evdev key and modifiers type a character, which key a virtual key maps
 * to and back, and that a keymap with several layouts answers for the layout index it was given.
 * keysOf and secondLayoutOfTheKeymap drop their own keymap and context references right after
 * constructing KdeLayoutKeys, so the tests rely on the objects staying usable after that. stroke
 * builds expected KeySrokes whose shift flag is set exactly when left Shift is among the
 * modifiers.
 */
#include "platform/wayland/KdeLayoutKeys.h"

#include <QTest>

#include <memory>
#include <xkbcommon/xkbcommon.h>

using quillet::platform::wayland::KdeLayoutKeys;
using quillet::platform::wayland::KeyStroke;

// Lets test columns and QFETCH carry an optional KeyStroke; an empty one means no key of the
// layout types the character.
Q_DECLARE_METATYPE(std::optional<KeyStroke>)

namespace {

// Evdev codes of the keys the cases name.
constexpr unsigned kLeftShift = 42;
// The altgr-intl and de rows expect it as the AltGr modifier.
constexpr unsigned kRightAlt = 100; // AltGr where the layout has one

// The keys of a layout as xkeyboard-config describes it; "layout(variant)" or "layout".
std::unique_ptr<KdeLayoutKeys> keysOf(const QString& name, unsigned layout = 0) {
    // "us(altgr-intl)" gives layouts "us"; section(u'(', 1) gives "altgr-intl)" and chopped(1)
    // drops the ")". Plain "de" gives an empty variant.
    const QString layouts = name.section(u'(', 0, 0);
    const QString variants = name.contains(u'(') ? name.section(u'(', 1).chopped(1) : QString();
    // The byte arrays outlive names, which holds their raw pointers until the keymap is compiled.
    const QByteArray layoutText = layouts.toLatin1();
    const QByteArray variantText = variants.toLatin1();
    // Evdev rules on a pc105 model, with no options.
    xkb_rule_names names{"evdev", "pc105", layoutText.constData(), variantText.constData(),
                         nullptr};
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::unique_ptr<KdeLayoutKeys> keys;
    // A keymap that fails to compile leaves keys null, which every caller checks with QVERIFY.
    if (keymap)
        keys = std::make_unique<KdeLayoutKeys>(keymap, layout);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return keys;
}

KeyStroke stroke(unsigned key, std::vector<unsigned> modifiers = {}) {
    // Shift is only true when kLeftShift is listed; the list keeps its order, so {kLeftShift,
    // kRightAlt} expects Shift before AltGr.
    const bool shift = std::find(modifiers.begin(), modifiers.end(), kLeftShift) != modifiers.end();
    return {key, shift, std::move(modifiers)};
}

} // namespace

class KdeLayoutKeysTest : public QObject {
    Q_OBJECT

private slots:
    void strokes_data();
    void strokes();
    void virtualKeys_data();
    void virtualKeys();
    void secondLayoutOfTheKeymap();
};

void KdeLayoutKeysTest::strokes_data() {
    // The character is a uint column, holding the code point, and is turned back into char32_t
    // when the row runs.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<uint>("ch");
    QTest::addColumn<std::optional<KeyStroke>>("expected");

    using S = std::optional<KeyStroke>;
    QTest::newRow("us: plain letter") << "us" << uint('a') << S(stroke(30));
    QTest::newRow("us: capital with Shift") << "us" << uint('A') << S(stroke(30, {kLeftShift}));
    QTest::newRow("us: shifted digit row") << "us" << uint('!') << S(stroke(2, {kLeftShift}));
    // The main block wins over the keypad, which types other things in some programs.
    QTest::newRow("us: plus on the main block") << "us" << uint('+') << S(stroke(13, {kLeftShift}));
    QTest::newRow("us: carriage return is Enter") << "us" << uint('\r') << S(stroke(28));
    QTest::newRow("us: tab") << "us" << uint('\t') << S(stroke(15));
    QTest::newRow("us: no é") << "us" << uint(U'é') << S();
    QTest::newRow("us: no CJK") << "us" << uint(U'中') << S();
    QTest::newRow("altgr-intl: é on AltGr")
        << "us(altgr-intl)" << uint(U'é') << S(stroke(18, {kRightAlt}));
    QTest::newRow("altgr-intl: É on AltGr with Shift, Shift first")
        << "us(altgr-intl)" << uint(U'É') << S(stroke(18, {kLeftShift, kRightAlt}));
    QTest::newRow("altgr-intl: euro")
        << "us(altgr-intl)" << uint(U'€') << S(stroke(6, {kRightAlt}));
    QTest::newRow("de: z where US has y") << "de" << uint('z') << S(stroke(21));
    QTest::newRow("de: sharp s") << "de" << uint(U'ß') << S(stroke(12));
    QTest::newRow("de: at sign on AltGr+q") << "de" << uint('@') << S(stroke(16, {kRightAlt}));
    QTest::newRow("fr: digits need Shift") << "fr" << uint('1') << S(stroke(2, {kLeftShift}));
    QTest::newRow("fr: a where US has q") << "fr" << uint('a') << S(stroke(16));
    // Levels only Ctrl or Alt reach do other things: not used for characters.
    QTest::newRow("ru: no Latin letters") << "ru" << uint('q') << S();
}

// Each row compiles its own keymap from the layout string.
void KdeLayoutKeysTest::strokes() {
    QFETCH(QString, layout);
    QFETCH(uint, ch);
    QFETCH(std::optional<KeyStroke>, expected);
    const auto keys = keysOf(layout);
    QVERIFY(keys);
    const std::optional<KeyStroke> found = keys->strokeFor(char32_t(ch));
    // Presence is compared first: a missing stroke fails here and returns before found is
    // dereferenced.
    QCOMPARE(found.has_value(), expected.has_value());
    if (expected) {
        // Fields are compared one by one, so a failure names the field that differs.
        QCOMPARE(found->key, expected->key);
        QCOMPARE(found->shift, expected->shift);
        QCOMPARE(found->modifiers, expected->modifiers);
    }
}

void KdeLayoutKeysTest::virtualKeys_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<uint>("virtualKey");
    QTest::addColumn<uint>("key");

    // Letters by their label, the rest by their place on a US keyboard.
    QTest::newRow("us: A") << "us" << uint('A') << 30u;
    QTest::newRow("de: Z by its label") << "de" << uint('Z') << 21u;
    QTest::newRow("de: Y by its label") << "de" << uint('Y') << 44u;
    QTest::newRow("fr: A by its label") << "fr" << uint('A') << 16u;
    QTest::newRow("fr: M by its label") << "fr" << uint('M') << 39u;
    QTest::newRow("fr: digit 1 by its place") << "fr" << uint('1') << 2u;
    QTest::newRow("de: minus key by its place") << "de" << 0xBDu << 12u;
    QTest::newRow("ru: letters by place where no key has them") << "ru" << uint('Q') << 16u;
    QTest::newRow("Enter") << "de" << 0x0Du << 28u;
    QTest::newRow("right Shift") << "fr" << 0xA1u << 54u;
}

void KdeLayoutKeysTest::virtualKeys() {
    QFETCH(QString, layout);
    QFETCH(uint, virtualKey);
    QFETCH(uint, key);
    const auto keys = keysOf(layout);
    QVERIFY(keys);
    // keyOf takes the virtual key as a byte; every row's value fits in one.
    QCOMPARE(keys->keyOf(std::uint8_t(virtualKey)), key);
    // A letter's key gives the letter back, not the US punctuation at that place.
    QCOMPARE(uint(keys->virtualKeyOf(key)), virtualKey == 0xA1 ? 0xA1u : virtualKey);
}

// A keymap with several layouts types with the one asked for.
void KdeLayoutKeysTest::secondLayoutOfTheKeymap() {
    // Two layouts, us then de, and "," gives both an empty variant.
    xkb_rule_names names{"evdev", "pc105", "us,de", ",", nullptr};
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    QVERIFY(keymap);
    // The index picks the layout within the one keymap: 0 is us and 1 is de.
    const KdeLayoutKeys us(keymap, 0);
    const KdeLayoutKeys de(keymap, 1);
    // The references are dropped before any lookup; both objects must keep working without them.
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    // y sits on key 21 in us and on key 44 in de, matching the z and y swap in strokes_data.
    QCOMPARE(us.strokeFor(U'y')->key, 21u);
    QCOMPARE(de.strokeFor(U'y')->key, 44u);
    // us has no key for ß, so the empty result is only checked and never dereferenced.
    QVERIFY(!us.strokeFor(U'ß'));
    QCOMPARE(de.strokeFor(U'ß')->key, 12u);
    // On de, virtual key 'Z' gives the unshifted keysym z.
    QCOMPARE(de.keysymOf('Z'), std::uint32_t(XKB_KEY_z));
}

QTEST_GUILESS_MAIN(KdeLayoutKeysTest)
#include "tst_kde_layout_keys.moc"
