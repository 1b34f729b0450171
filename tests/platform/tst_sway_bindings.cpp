/*
 * Checks the pure pieces behind sway hot keys. The first names a modifier mask and a virtual key
 * as a sway combination. The second decides whether a configuration text already binds a
 * combination, following variables, bindsym blocks, continued lines, modes and included files. The
 * third picks a registration id out of a binding event by its holder prefix. The fourth frames and
 * unframes IPC messages. All but the framing test are table-driven, and each slot builds its own
 * keymap or buffer.
 */
#include "platform/HotKeys.h"
#include "platform/wayland/SwayBindings.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/WaylandKeymap.h"

#include <QHash>
#include <QJsonDocument>
#include <QTest>

using namespace quillet::platform;
using namespace quillet::platform::wayland;

class SwayBindingsTest : public QObject {
    Q_OBJECT

private slots:
    void combinationNames_data();
    void combinationNames();
    void configurationBindings_data();
    void configurationBindings();
    void includedFiles_data();
    void includedFiles();
    void bindingEvents_data();
    void bindingEvents();
    void messagesAreFramed();
};

void SwayBindingsTest::combinationNames_data() {
    QTest::addColumn<std::uint32_t>("modifiers");
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<QString>("combination");
    // In the output, modifiers always come in the order Ctrl, Mod1, Shift, regardless of which
    // bits are set.
    const std::uint32_t all = ModAlt | ModControl | ModShift;
    // The virtual key 'K' first goes through WaylandKeymap::keysymOf, and its name comes out
    // lowercase; Alt is named Mod1.
    QTest::newRow("Ctrl+Alt+K") << (ModControl | ModAlt) << int('K') << "Ctrl+Mod1+k";
    QTest::newRow("all modifiers, digit") << all << int('7') << "Ctrl+Mod1+Shift+7";
    QTest::newRow("Shift+Ctrl+F12") << (ModShift | ModControl) << 0x7B << "Ctrl+Shift+F12";
    QTest::newRow("bare F5") << 0u << 0x74 << "F5";
    QTest::newRow("Enter") << ModAlt << 0x0D << "Mod1+Return";
    QTest::newRow("keypad 1") << ModControl << 0x61 << "Ctrl+KP_1";
    QTest::newRow("semicolon key") << ModControl << 0xBA << "Ctrl+semicolon";
    QTest::newRow("Home") << ModAlt << 0x24 << "Mod1+Home";
    // A key with no key symbol gives an empty combination, whatever the modifiers.
    QTest::newRow("no such key") << ModAlt << 0x00 << "";
    QTest::newRow("unassigned key") << ModAlt << 0xE8 << "";
}

void SwayBindingsTest::combinationNames() {
    QFETCH(std::uint32_t, modifiers);
    QFETCH(int, virtualKey);
    QFETCH(QString, combination);
    const WaylandKeymap keymap;
    // virtualKey is narrowed to a byte because keysymOf takes std::uint8_t.
    QCOMPARE(swayCombination(modifiers, keymap.keysymOf(static_cast<std::uint8_t>(virtualKey))),
             combination);
}

void SwayBindingsTest::configurationBindings_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("binds");
    // Each configuration is asked about Ctrl+Mod1+k.
    QTest::newRow("same names") << "bindsym Ctrl+Mod1+k exec foot\n" << true;
    // Matching ignores the order and case of the parts and accepts alt and CONTROL as the same
    // modifiers.
    QTest::newRow("other names, order and case") << "bindsym alt+CONTROL+K exec foot\n" << true;
    // Leading -- flags are skipped before the combination is read.
    QTest::newRow("flags") << "bindsym --release --no-repeat --to-code Ctrl+Alt+k nop\n" << true;
    // $m is set to "$mod" after $mod is Mod1, so the value is expanded when it is set.
    QTest::newRow("variable") << "set $mod Mod1\nset $m $mod\nbindsym Ctrl+$m+k kill\n" << true;
    // $mo is a prefix of $mod, so the longer name must be replaced first, or Ctrl+$mod+k would
    // read Ctrl+Shiftd+k.
    QTest::newRow("longer variable first")
        << "set $mo Shift\nset $mod Mod1\nbindsym Ctrl+$mod+k kill\n"
        << true;
    // When a variable is set twice, the last value is the one used.
    QTest::newRow("variable set anew") << "set $mod Mod4\nset $mod Mod1\nbindsym Ctrl+$mod+k kill\n"
                                       << true;
    QTest::newRow("variable set anew, no longer")
        << "set $mod Mod1\nset $mod Mod4\nbindsym Ctrl+$mod+k kill\n"
        << false;
    // $a is set before $b exists, so it keeps the literal "$b" and is not expanded later.
    QTest::newRow("value not expanded again") << "set $a $b\nset $b Mod1\nbindsym Ctrl+$a+k kill\n"
                                              << false;
    // Each line inside a bindsym { } block is a binding of its own.
    QTest::newRow("bindsym block") << "bindsym {\n    Ctrl+Mod1+k kill\n}\n" << true;
    // A trailing backslash joins the next line, indentation included.
    QTest::newRow("continued line") << "bindsym \\\n  Ctrl+Mod1+k kill\n" << true;
    QTest::newRow("indented, among others")
        << "set $mod Mod4\n  bindsym $mod+Return exec foot\n\tbindsym Ctrl+Mod1+k exec x\n"
        << true;
    QTest::newRow("other modifiers") << "bindsym Ctrl+k exec foot\n" << false;
    QTest::newRow("Shift added") << "bindsym Ctrl+Mod1+Shift+k exec foot\n" << false;
    QTest::newRow("other key") << "bindsym Ctrl+Mod1+j exec foot\n" << false;
    // Bindings inside a mode block do not count, because they act only in that mode.
    QTest::newRow("in another mode")
        << "mode \"resize\" {\n    bindsym Ctrl+Mod1+k resize grow\n}\n"
        << false;
    // After the mode's closing brace, bindings are back in the default mode.
    QTest::newRow("after another mode")
        << "mode \"resize\" {\n    bindsym Left resize shrink\n}\nbindsym Ctrl+Mod1+k kill\n"
        << true;
    QTest::newRow("commented out") << "# bindsym Ctrl+Mod1+k kill\n" << false;
    // Only bindsym is matched: bindcode, unset variables and mouse buttons never match the key
    // combination.
    QTest::newRow("a key code") << "bindcode Ctrl+Mod1+45 kill\n" << false;
    QTest::newRow("variable not set") << "bindsym Ctrl+$mod+k kill\n" << false;
    QTest::newRow("mouse button") << "bindsym Ctrl+Mod1+button1 kill\n" << false;
    QTest::newRow("empty") << "" << false;
}

void SwayBindingsTest::configurationBindings() {
    QFETCH(QString, config);
    QFETCH(bool, binds);
    // The combination asked about is in the form swayCombination produces.
    QCOMPARE(configBinds(config, QStringLiteral("Ctrl+Mod1+k")), binds);
}

void SwayBindingsTest::includedFiles_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("binds");
    QTest::newRow("included binding") << "include /etc/sway/config.d/*\n" << true;
    QTest::newRow("name from a variable") << "set $d /etc/sway\ninclude $d/config.d/*\n" << true;
    // A variable set in an included file applies to lines after the include.
    QTest::newRow("variable set in the included file")
        << "include ~/mods\nbindsym Ctrl+$alt+k kill\n"
        << true;
    QTest::newRow("included from an included file") << "include /nested\n" << true;
    // /loop includes itself, so configBinds has to stop and answer false rather than recurse
    // without end.
    QTest::newRow("including itself") << "include /loop\n" << false;
    QTest::newRow("nothing there") << "include /elsewhere\n" << false;
}

void SwayBindingsTest::includedFiles() {
    QFETCH(QString, config);
    QFETCH(bool, binds);
    const QHash<QString, QString> files{
        {QStringLiteral("/etc/sway/config.d/*"), QStringLiteral("bindsym Ctrl+Mod1+k kill\n")},
        {QStringLiteral("~/mods"), QStringLiteral("set $alt Mod1\n")},
        {QStringLiteral("/nested"), QStringLiteral("include /etc/sway/config.d/*\n")},
        {QStringLiteral("/loop"), QStringLiteral("include /loop\n")}};
    // QHash::value returns an empty QString for an unknown pattern, which binds nothing.
    const auto included = [&files](const QString& pattern) { return files.value(pattern); };
    QCOMPARE(configBinds(config, QStringLiteral("Ctrl+Mod1+k"), included), binds);
}

void SwayBindingsTest::bindingEvents_data() {
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<int>("id");
    // The holder is "quillet-42-ab-"; -1 means no registration of it ran.
    const QByteArray ours = R"({"change":"run","binding":{"command":"nop quillet-42-ab-17",
        "event_state_mask":["Control","Mod1"],"symbols":["k"],"input_type":"keyboard"}})";
    // The id is the number after the holder prefix in the nop command of a "run" event.
    QTest::newRow("ours") << ours << 17;
    QTest::newRow("other change") << QByteArray(ours).replace("\"run\"", "\"other\"") << -1;
    QTest::newRow("other nop") << QByteArray(ours).replace("quillet-42-ab-17", "mine") << -1;
    QTest::newRow("other process")
        << QByteArray(ours).replace("quillet-42-ab-17", "quillet-421-ab-17") << -1;
    // The prefix must match exactly, so "quillet-421-" and "-abc-" are other holders.
    QTest::newRow("other object of ours")
        << QByteArray(ours).replace("quillet-42-ab-17", "quillet-42-abc-17") << -1;
    QTest::newRow("not a nop") << QByteArray(ours).replace("nop quillet", "exec quillet") << -1;
    // Everything after the prefix must be digits up to the end; "17x" and an empty id both fail.
    QTest::newRow("more after the id") << QByteArray(ours).replace("-17", "-17x") << -1;
    QTest::newRow("no id") << QByteArray(ours).replace("-17", "-") << -1;
    QTest::newRow("no binding") << QByteArray(R"({"change":"run"})") << -1;
    QTest::newRow("unbound key of the user")
        << QByteArray(R"({"change":"run","binding":{"command":"exec foot","symbols":["q"]}})")
        << -1;
}

void SwayBindingsTest::bindingEvents() {
    QFETCH(QByteArray, event);
    QFETCH(int, id);
    const auto found =
        boundIdOfEvent(QJsonDocument::fromJson(event).object(), QStringLiteral("quillet-42-ab-"));
    // value_or(-1) folds "no id" into the -1 column.
    QCOMPARE(found.value_or(-1), id);
}

void SwayBindingsTest::messagesAreFramed() {
    const QByteArray first = SwayIpc::encode(SwayIpc::BindingEvent, R"({"change":"run"})");
    const QByteArray second = SwayIpc::encode(SwayIpc::RunCommand, "[]");
    QCOMPARE(first.left(6), QByteArray("i3-ipc"));
    // 14 header bytes (6 magic plus two 4-byte fields) plus the 16-byte payload {"change":"run"}.
    QCOMPARE(first.size(), 14 + 16);

    // Byte by byte, nothing comes out before the whole first message is there.
    QByteArray buffer;
    const QByteArray stream = first + second;
    // The loop stops one byte short of the first message, so take must report nothing for every
    // incomplete prefix.
    for (qsizetype i = 0; i + 1 < first.size(); ++i) {
        buffer.append(stream[i]);
        QVERIFY(!SwayIpc::take(buffer));
    }
    // The rest holds the last byte of the first message and all of the second; each take removes
    // exactly one message.
    buffer.append(stream.mid(first.size() - 1));
    const auto one = SwayIpc::take(buffer);
    QVERIFY(one);
    QCOMPARE(one->type, std::uint32_t(SwayIpc::BindingEvent));
    QCOMPARE(one->payload, QByteArray(R"({"change":"run"})"));
    const auto two = SwayIpc::take(buffer);
    QVERIFY(two);
    QCOMPARE(two->type, std::uint32_t(SwayIpc::RunCommand));
    QCOMPARE(two->payload, QByteArray("[]"));
    // An empty buffer shows that take consumed every byte it returned.
    QVERIFY(buffer.isEmpty());

    // A partial magic is not broken, because more bytes may still complete it.
    buffer = "i3-i";
    QVERIFY(!SwayIpc::broken(buffer));
    // A wrong magic is broken at once, and take yields nothing for it.
    buffer = "i4-ipc" + second.mid(6);
    QVERIFY(SwayIpc::broken(buffer));
    QVERIFY(!SwayIpc::take(buffer));
}

// QTEST_GUILESS_MAIN runs under a QCoreApplication; the moc include supplies the meta-object for
// this Q_OBJECT class.
QTEST_GUILESS_MAIN(SwayBindingsTest)
#include "tst_sway_bindings.moc"
