#include "platform/HotKeys.h"
#include "platform/wayland/GnomeDesktop.h"
#include "platform/wayland/PortalHotKeys.h"

#include <QTest>

#include <xkbcommon/xkbcommon.h>

using namespace quillet::platform;

Q_DECLARE_METATYPE(std::optional<unsigned>)
Q_DECLARE_METATYPE(GnomeHotKeyRoute)

// What the shortcut portal is asked for, and when GNOME's hot keys go through it.
class PortalHotKeyChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void triggerNamesModifiersAndKey_data() {
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Ctrl+Alt+K")
            << uint(ModControl | ModAlt) << uint(XKB_KEY_k) << QStringLiteral("CTRL+ALT+k");
        QTest::newRow("every modifier in a fixed order")
            << uint(ModShift | ModControl | ModAlt) << uint(XKB_KEY_F12)
            << QStringLiteral("CTRL+ALT+SHIFT+F12");
        QTest::newRow("no modifier") << 0u << uint(XKB_KEY_Pause) << QStringLiteral("Pause");
        QTest::newRow("a digit") << uint(ModShift) << uint(XKB_KEY_1) << QStringLiteral("SHIFT+1");
        QTest::newRow("punctuation by its name")
            << uint(ModAlt) << uint(XKB_KEY_semicolon) << QStringLiteral("ALT+semicolon");
        QTest::newRow("a keypad key")
            << uint(ModControl) << uint(XKB_KEY_KP_3) << QStringLiteral("CTRL+KP_3");
        QTest::newRow("no key symbol") << uint(ModAlt) << uint(XKB_KEY_NoSymbol) << QString();
    }
    void triggerNamesModifiersAndKey() {
        QFETCH(uint, modifiers);
        QFETCH(uint, keysym);
        QFETCH(QString, expected);
        QCOMPARE(wayland::shortcutTrigger(modifiers, keysym), expected);
    }

    void portalWhereTheBusOffersIt_data() {
        QTest::addColumn<std::optional<unsigned>>("version");
        QTest::addColumn<GnomeHotKeyRoute>("route");
        QTest::newRow("no shortcut portal (GNOME before 48)")
            << std::optional<unsigned>() << GnomeHotKeyRoute::ShellExtension;
        QTest::newRow("version 0 offers nothing")
            << std::optional<unsigned>(0) << GnomeHotKeyRoute::ShellExtension;
        QTest::newRow("version 1") << std::optional<unsigned>(1) << GnomeHotKeyRoute::Portal;
        QTest::newRow("a later version") << std::optional<unsigned>(2) << GnomeHotKeyRoute::Portal;
    }
    void portalWhereTheBusOffersIt() {
        QFETCH(std::optional<unsigned>, version);
        QTEST(gnomeHotKeyRoute(version), "route");
    }
};

QTEST_GUILESS_MAIN(PortalHotKeyChoiceTest)
#include "tst_portal_hot_key_choice.moc"
