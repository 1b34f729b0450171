#include "keys/HotKeySlot.h"
#include "platform/wayland/GnomeDesktop.h"
#include "platform/wayland/PortalHotKeys.h"
#include "support/ShortcutPortalRig.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillet;
using platform::ModAlt;
using platform::ModControl;
using platform::ModShift;
using platform::PortalHotKeys;

// Hot keys through the real desktop portal, whose checks (sessions of their caller, the
// request objects, the options it passes on) every call goes through, with a back end of
// the test's own standing for the desktop.
class PortalHotKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bindsTogetherAndReportsPresses();
    void changeBindsInANewSession();
    void sameSetAsksNothing();
    void whatIsNotGrantedIsRefused_data();
    void whatIsNotGrantedIsRefused();
    void exitGivesEverythingBack();

private:
    std::unique_ptr<testing::ShortcutPortalRig> m_rig;
};

void PortalHotKeysTest::init() {
    m_rig = std::make_unique<testing::ShortcutPortalRig>();
    QVERIFY2(m_rig->error().isEmpty(), qPrintable(m_rig->error()));
}

void PortalHotKeysTest::cleanup() {
    m_rig.reset();
}

// The registrations of one pass are bound in one session (the user is asked once); a press
// of a bound trigger comes back as the press of its registration.
void PortalHotKeysTest::bindsTogetherAndReportsPresses() {
    const auto version = PortalHotKeys::portalVersion(m_rig->bus());
    QCOMPARE(platform::gnomeHotKeyRoute(false, version), platform::GnomeHotKeyRoute::Portal);
    PortalHotKeys hotKeys(m_rig->bus());
    QSignalSpy pressed(&hotKeys, &platform::HotKeys::pressed);
    QSignalSpy refused(&hotKeys, &platform::HotKeys::refused);
    const int first = hotKeys.acquireId();
    const int second = hotKeys.acquireId();
    QVERIFY(hotKeys.registerHotKey(first, ModControl | ModAlt, 'K'));
    QVERIFY(hotKeys.registerHotKey(second, ModShift, 0x78));
    // An earlier registration of ours holds it: refused at once, never asked for.
    QVERIFY(!hotKeys.registerHotKey(hotKeys.acquireId(), ModControl | ModAlt, 'K'));
    QTRY_VERIFY(hotKeys.isSettled());
    QCOMPARE(m_rig->held(), (QStringList{"CTRL+ALT+k", "SHIFT+F9"}));
    QCOMPARE(m_rig->binds(), 1);
    QCOMPARE(refused.size(), 0);

    QVERIFY(m_rig->press(QStringLiteral("SHIFT+F9")));
    QTRY_COMPARE(pressed.size(), 1);
    QVERIFY(m_rig->press(QStringLiteral("CTRL+ALT+k")));
    QTRY_COMPARE(pressed.size(), 2);
    QCOMPARE(pressed.at(0).at(0).toInt(), second);
    QCOMPARE(pressed.at(1).at(0).toInt(), first);
}

// A session binds once: a change closes it, which gives its triggers back, and binds the new
// set in a fresh one. A change made while the user still decides is bound after that.
void PortalHotKeysTest::changeBindsInANewSession() {
    PortalHotKeys hotKeys(m_rig->bus());
    QSignalSpy pressed(&hotKeys, &platform::HotKeys::pressed);
    QSignalSpy refused(&hotKeys, &platform::HotKeys::refused);
    const int moved = hotKeys.acquireId();
    const int kept = hotKeys.acquireId();
    QVERIFY(hotKeys.registerHotKey(moved, ModControl | ModAlt, 'K'));
    QVERIFY(hotKeys.registerHotKey(kept, ModControl | ModAlt, 'P'));
    QTRY_VERIFY(hotKeys.isSettled());

    m_rig->keepAnswers();
    hotKeys.unregisterHotKey(moved);
    QVERIFY(hotKeys.registerHotKey(moved, ModControl | ModAlt, 'L'));
    QTRY_COMPARE(m_rig->binds(), 2);
    const int late = hotKeys.acquireId();
    QVERIFY(hotKeys.registerHotKey(late, ModAlt, 'M'));
    QTest::qWait(0); // a pass of the event loop notes the change while the answer is awaited
    QVERIFY(!hotKeys.isSettled());
    m_rig->releaseAnswers();
    QTRY_VERIFY(hotKeys.isSettled());
    QCOMPARE(m_rig->binds(), 3);
    QCOMPARE(m_rig->held(), (QStringList{"ALT+m", "CTRL+ALT+l", "CTRL+ALT+p"}));
    QCOMPARE(refused.size(), 0);

    QVERIFY(!m_rig->press(QStringLiteral("CTRL+ALT+k")));
    for (const char* trigger : {"CTRL+ALT+l", "CTRL+ALT+p", "ALT+m"})
        QVERIFY(m_rig->press(QString::fromLatin1(trigger)));
    QTRY_COMPARE(pressed.size(), 3);
    QCOMPARE(pressed.at(0).at(0).toInt(), moved);
    QCOMPARE(pressed.at(1).at(0).toInt(), kept);
    QCOMPARE(pressed.at(2).at(0).toInt(), late);
}

// Every change of the catalogue releases and registers every slot again: when the set
// comes out the same, the user is not asked again and the session stays.
void PortalHotKeysTest::sameSetAsksNothing() {
    PortalHotKeys hotKeys(m_rig->bus());
    keys::HotKeySlot slot(hotKeys);
    slot.setHotKey(keys::ShortcutCtrl | keys::ShortcutAlt | 'K');
    QTRY_VERIFY(hotKeys.isSettled());
    slot.setHotKey(0);
    slot.setHotKey(keys::ShortcutCtrl | keys::ShortcutAlt | 'K');
    QTRY_VERIFY(hotKeys.isSettled());
    QCOMPARE(m_rig->binds(), 1);
    QVERIFY(slot.isRegistered());
    QSignalSpy pressed(&slot, &keys::HotKeySlot::hotKeyPressed);
    QVERIFY(m_rig->press(QStringLiteral("CTRL+ALT+k")));
    QTRY_COMPARE(pressed.size(), 1);
}

// A slot learns that the portal did not grant its shortcut, and the press of the trigger
// (if any) does not reach it.
void PortalHotKeysTest::whatIsNotGrantedIsRefused_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("otherGranted");
    QTest::newRow("another program holds it") << QStringLiteral("held elsewhere") << true;
    QTest::newRow("the user declines the dialog") << QStringLiteral("declined") << false;
    QTest::newRow("the user clears it afterwards") << QStringLiteral("cleared") << true;
    QTest::newRow("the desktop ends the session") << QStringLiteral("ended") << false;
}

void PortalHotKeysTest::whatIsNotGrantedIsRefused() {
    QFETCH(QString, how);
    QFETCH(bool, otherGranted);
    if (how == QLatin1String("held elsewhere"))
        m_rig->holdElsewhere(QStringLiteral("CTRL+SHIFT+j"));
    if (how == QLatin1String("declined"))
        m_rig->declineNext();
    PortalHotKeys hotKeys(m_rig->bus());
    keys::HotKeySlot taken(hotKeys);
    keys::HotKeySlot other(hotKeys);
    QSignalSpy pressed(&taken, &keys::HotKeySlot::hotKeyPressed);
    taken.setHotKey(keys::ShortcutCtrl | keys::ShortcutShift | 'J');
    other.setHotKey(keys::ShortcutCtrl | keys::ShortcutShift | 'U');
    QVERIFY(taken.isRegistered()); // in good faith until the portal answers
    QTRY_VERIFY(hotKeys.isSettled());
    if (how == QLatin1String("cleared"))
        m_rig->clear(QStringLiteral("CTRL+SHIFT+j"));
    if (how == QLatin1String("ended"))
        m_rig->endSessions();

    QTRY_VERIFY(!taken.isRegistered());
    QCOMPARE(other.isRegistered(), otherGranted);
    QCOMPARE(int(taken.hotKey()), keys::ShortcutCtrl | keys::ShortcutShift | 'J');
    QVERIFY(!m_rig->held().contains(QStringLiteral("CTRL+SHIFT+j")));
    QCOMPARE(m_rig->press(QStringLiteral("CTRL+SHIFT+u")), otherGranted);
    // Nothing of the refused slot is left to release, and it can ask again.
    taken.setHotKey(0);
    taken.setHotKey(keys::ShortcutCtrl | keys::ShortcutShift | 'I');
    QTRY_VERIFY(hotKeys.isSettled());
    QVERIFY(taken.isRegistered());
    QVERIFY(m_rig->press(QStringLiteral("CTRL+SHIFT+i")));
    QTRY_COMPARE(pressed.size(), 1);
}

// Leaving closes the session, and the desktop gives every trigger back.
void PortalHotKeysTest::exitGivesEverythingBack() {
    {
        PortalHotKeys hotKeys(m_rig->bus());
        QVERIFY(hotKeys.registerHotKey(hotKeys.acquireId(), ModControl | ModAlt, 'M'));
        QVERIFY(hotKeys.registerHotKey(hotKeys.acquireId(), ModAlt, 0x70));
        QTRY_VERIFY(hotKeys.isSettled());
        QCOMPARE(m_rig->held().size(), 2);
    }
    QTRY_VERIFY(m_rig->held().isEmpty());
}

QTEST_GUILESS_MAIN(PortalHotKeysTest)
#include "tst_portal_hot_keys.moc"
