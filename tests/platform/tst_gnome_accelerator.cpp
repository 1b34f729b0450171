/*
 * Table-driven check of wayland::gnomeAccelerator: each row pairs a modifier mask and an xkbcommon
 * keysym with the accelerator text expected, and the one test compares them.
 */
#include "platform/HotKeys.h"
#include "platform/wayland/GnomeHotKeys.h"

#include <QTest>

#include <xkbcommon/xkbcommon.h>

using namespace quillet::platform;

// The accelerators GNOME Shell is asked to grab for a hot key.
class GnomeAcceleratorTest : public QObject {
    Q_OBJECT

private slots:
    void namesModifiersAndKey_data() {
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Ctrl+Alt+K")
            << uint(ModControl | ModAlt) << uint(XKB_KEY_k) << QStringLiteral("<Control><Alt>k");
        // Modifiers are written Shift, then Control, then Alt.
        QTest::newRow("every modifier") << uint(ModShift | ModControl | ModAlt) << uint(XKB_KEY_F12)
                                        << QStringLiteral("<Shift><Control><Alt>F12");
        QTest::newRow("no modifier") << 0u << uint(XKB_KEY_Pause) << QStringLiteral("Pause");
        QTest::newRow("a digit") << uint(ModControl) << uint(XKB_KEY_1)
                                 << QStringLiteral("<Control>1");
        // A key is named by its keysym name, not by the character it produces.
        QTest::newRow("punctuation by its name")
            << uint(ModAlt) << uint(XKB_KEY_semicolon) << QStringLiteral("<Alt>semicolon");
        // With no key symbol the result is empty, even when a modifier is given.
        QTest::newRow("no key symbol") << uint(ModAlt) << uint(XKB_KEY_NoSymbol) << QString();
    }
    void namesModifiersAndKey() {
        QFETCH(uint, modifiers);
        QFETCH(uint, keysym);
        QFETCH(QString, expected);
        QCOMPARE(wayland::gnomeAccelerator(modifiers, keysym), expected);
    }
};

QTEST_GUILESS_MAIN(GnomeAcceleratorTest)
#include "tst_gnome_accelerator.moc"
