/*
 * Checks two decisions for the shortcut portal. The first is the trigger text asked for, given a
 * modifier mask and a key symbol. The second is whether GNOME hot keys go through the shell
 * extension or the portal, given whether the extension runs and which portal version the bus
 * offers. Both are table-driven, one row per case.
 */
#include "platform/HotKeys.h"
#include "platform/wayland/GnomeDesktop.h"
#include "platform/wayland/PortalHotKeys.h"

#include <QTest>

#include <xkbcommon/xkbcommon.h>

using namespace quillet::platform;

// These registrations let the optional version and the route enum serve as QTest columns.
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
        // A letter keeps its lowercase keysym name, and modifiers are upper-case words joined by
        // '+'.
        QTest::newRow("Ctrl+Alt+K")
            << uint(ModControl | ModAlt) << uint(XKB_KEY_k) << QStringLiteral("CTRL+ALT+k");
        // Modifiers always come out as CTRL, ALT, SHIFT, whatever bits are set.
        QTest::newRow("every modifier in a fixed order")
            << uint(ModShift | ModControl | ModAlt) << uint(XKB_KEY_F12)
            << QStringLiteral("CTRL+ALT+SHIFT+F12");
        QTest::newRow("no modifier") << 0u << uint(XKB_KEY_Pause) << QStringLiteral("Pause");
        QTest::newRow("a digit") << uint(ModShift) << uint(XKB_KEY_1) << QStringLiteral("SHIFT+1");
        QTest::newRow("punctuation by its name")
            << uint(ModAlt) << uint(XKB_KEY_semicolon) << QStringLiteral("ALT+semicolon");
        QTest::newRow("a keypad key")
            << uint(ModControl) << uint(XKB_KEY_KP_3) << QStringLiteral("CTRL+KP_3");
        // XKB_KEY_NoSymbol yields an empty string even when a modifier is set, so there is no
        // trigger to ask for.
        QTest::newRow("no key symbol") << uint(ModAlt) << uint(XKB_KEY_NoSymbol) << QString();
    }
    void triggerNamesModifiersAndKey() {
        QFETCH(uint, modifiers);
        QFETCH(uint, keysym);
        QFETCH(QString, expected);
        QCOMPARE(wayland::shortcutTrigger(modifiers, keysym), expected);
    }

    void portalWhereTheBusOffersIt_data() {
        QTest::addColumn<bool>("extensionRuns");
        QTest::addColumn<std::optional<unsigned>>("version");
        QTest::addColumn<GnomeHotKeyRoute>("route");
        const auto none = std::optional<unsigned>();
        QTest::newRow("GNOME 43 with the extension")
            << true << none << GnomeHotKeyRoute::ShellExtension;
        QTest::newRow("GNOME 43 without it: the extension's grabs refuse")
            << false << none << GnomeHotKeyRoute::ShellExtension;
        // A running extension wins even when a portal version is offered.
        QTest::newRow("another desktop's portal back end while the extension runs")
            << true << std::optional<unsigned>(1) << GnomeHotKeyRoute::ShellExtension;
        QTest::newRow("GNOME 48: portal version 1")
            << false << std::optional<unsigned>(1) << GnomeHotKeyRoute::Portal;
        QTest::newRow("a later portal version")
            << false << std::optional<unsigned>(2) << GnomeHotKeyRoute::Portal;
        // Version 0 counts as no portal.
        QTest::newRow("version 0 offers nothing")
            << false << std::optional<unsigned>(0) << GnomeHotKeyRoute::ShellExtension;
    }
    void portalWhereTheBusOffersIt() {
        QFETCH(bool, extensionRuns);
        QFETCH(std::optional<unsigned>, version);
        // QTEST reads the "route" column of the current row itself, so that column needs no
        // QFETCH.
        QTEST(gnomeHotKeyRoute(extensionRuns, version), "route");
    }
};

QTEST_GUILESS_MAIN(PortalHotKeyChoiceTest)
#include "tst_portal_hot_key_choice.moc"
