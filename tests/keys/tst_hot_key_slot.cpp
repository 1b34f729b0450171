/*
 * Tests that a HotKeySlot turns its 16-bit shortcut value into a registration with a fake hot-key
 * service, keeps that registration in step with value changes, enabling, refusals and destruction,
 * and emits hotKeyPressed when its combination is pressed. Each test builds slots on a fresh
 * FakeHotKeys made in init, and reads the fake's registrations, keyed by slot id, to see what a
 * slot really holds. The stored value and the registered state are checked apart, since a slot
 * keeps its value even when nothing could be registered.
 */
#include "keys/HotKeySlot.h"
#include "platform/fake/FakeHotKeys.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillet;
using platform::FakeHotKeys;

namespace {

// Shortcut values in the form the slot takes: the top bits pick modifiers and the low byte is the
// key, so 0xC048 is Ctrl+Alt with key 0x48, as the first data row checks.
constexpr std::uint16_t CtrlAltH = 0xC048;
constexpr std::uint16_t CtrlAltJ = 0xC04A;
// The registrations those two values should produce, for comparison with what the fake holds.
const FakeHotKeys::Combination kCtrlAltH{platform::ModControl | platform::ModAlt, 'H'};
const FakeHotKeys::Combination kCtrlAltJ{platform::ModControl | platform::ModAlt, 'J'};

} // namespace

class HotKeySlotTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHotKeys> m_hotKeys;

    // Copies the fake's registration map and looks up this slot's id, giving no value when the
    // slot holds nothing.
    std::optional<FakeHotKeys::Combination> registrationOf(const keys::HotKeySlot& slot) {
        const auto registrations = m_hotKeys->registrations();
        const auto found = registrations.find(slot.slotId());
        if (found == registrations.end())
            return std::nullopt;
        return *found;
    }

private slots:
    void init() { m_hotKeys = std::make_unique<FakeHotKeys>(); }

    void registersTheShortcutValue_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<int>("virtualKey");
        using namespace platform;
        // Read together, these rows give 0x8000 as Alt, 0x4000 as Ctrl and 0x2000 as Shift. 24699
        // is 0x607B, so it is Ctrl+Shift with key 0x7B.
        QTest::newRow("Ctrl+Alt+H") << int(CtrlAltH) << true << uint(ModControl | ModAlt) << 0x48;
        QTest::newRow("Shift+Ctrl+F12, the stop-recording key")
            << 24699 << true << uint(ModControl | ModShift) << 0x7B;
        QTest::newRow("all three modifiers")
            << 0xE041 << true << uint(ModAlt | ModControl | ModShift) << 0x41;
        QTest::newRow("Alt alone") << 0x8070 << true << uint(ModAlt) << 0x70;
        QTest::newRow("bare key") << 0x0078 << true << 0u << 0x78;
        // 0x4141 leaves 0x141 below the modifier bits, which is more than a byte, so nothing is
        // registered. 0x6000 has modifiers but a zero key.
        QTest::newRow("key part wider than a byte") << 0x4141 << false << 0u << 0;
        QTest::newRow("modifiers without a key") << 0x6000 << false << 0u << 0;
    }
    void registersTheShortcutValue() {
        QFETCH(int, value);
        QFETCH(bool, registered);
        keys::HotKeySlot slot(*m_hotKeys);
        slot.setHotKey(static_cast<std::uint16_t>(value));
        QCOMPARE(int(slot.hotKey()), value); // kept whether or not it could be registered
        QCOMPARE(slot.isRegistered(), registered);
        const auto registration = registrationOf(slot);
        QCOMPARE(registration.has_value(), registered);
        if (registered) {
            QTEST(uint(registration->modifiers), "modifiers");
            QTEST(int(registration->virtualKey), "virtualKey");
        }
        // One registration when it worked and none otherwise, so a failed value leaves nothing
        // behind in the fake.
        QCOMPARE(m_hotKeys->registrations().size(), registered ? 1 : 0);
    }

    void newShortcutReplacesTheOld() {
        keys::HotKeySlot slot(*m_hotKeys);
        keys::HotKeySlot other(*m_hotKeys);
        slot.setHotKey(CtrlAltH);
        // The old registration is dropped when the new one is taken, so one registration remains.
        slot.setHotKey(CtrlAltJ);
        QVERIFY(registrationOf(slot) == kCtrlAltJ);
        QCOMPARE(m_hotKeys->registrations().size(), 1);
        // The old combination is free again for anyone.
        other.setHotKey(CtrlAltH);
        QVERIFY(other.isRegistered());

        // Zero unregisters. Setting zero again changes nothing, and the other slot's registration
        // stays the only one.
        slot.setHotKey(0);
        QVERIFY(!slot.isRegistered());
        QVERIFY(!registrationOf(slot));
        slot.setHotKey(0);
        QCOMPARE(m_hotKeys->registrations().size(), 1);
    }

    void settingTheSameValueKeepsTheRegistration() {
        keys::HotKeySlot slot(*m_hotKeys);
        slot.setHotKey(CtrlAltH);
        // Setting the same value again leaves the slot registered with the same combination.
        slot.setHotKey(CtrlAltH);
        QVERIFY(slot.isRegistered());
        QVERIFY(registrationOf(slot) == kCtrlAltH);
    }

    void takenCombinationFailsSilently() {
        // Marks Ctrl+Alt+H as owned elsewhere, so the slot's attempt to register it fails.
        m_hotKeys->holdElsewhere(kCtrlAltH.modifiers, kCtrlAltH.virtualKey);
        keys::HotKeySlot slot(*m_hotKeys);
        QSignalSpy spy(&slot, &keys::HotKeySlot::hotKeyPressed);
        slot.setHotKey(CtrlAltH);
        QCOMPARE(int(slot.hotKey()), int(CtrlAltH));
        QVERIFY(!slot.isRegistered());
        // press returns false when no slot owns the combination, and the spy confirms that no
        // signal was sent.
        QVERIFY(!m_hotKeys->press(kCtrlAltH.modifiers, kCtrlAltH.virtualKey));
        QCOMPARE(spy.count(), 0);
        // The slot is not stuck: a free combination works after it.
        slot.setHotKey(0);
        slot.setHotKey(CtrlAltJ);
        QVERIFY(slot.isRegistered());
    }

    // A service that answers later takes the shortcut first and lets it go when the user
    // declines it: the slot must not claim it holds the shortcut any more.
    void refusedLaterIsNotRegistered() {
        keys::HotKeySlot slot(*m_hotKeys);
        keys::HotKeySlot other(*m_hotKeys);
        slot.setHotKey(CtrlAltH);
        other.setHotKey(CtrlAltJ);
        QSignalSpy spy(&slot, &keys::HotKeySlot::hotKeyPressed);
        // The fake withdraws this slot's registration after granting it. The other slot is
        // untouched, and the stored value stays.
        m_hotKeys->refuseLater(slot.slotId());
        QVERIFY(!slot.isRegistered());
        QVERIFY(other.isRegistered());
        QCOMPARE(int(slot.hotKey()), int(CtrlAltH));
        QVERIFY(!m_hotKeys->press(kCtrlAltH.modifiers, kCtrlAltH.virtualKey));
        QCOMPARE(spy.count(), 0);
        // Asked again with its next value, as after a change of the catalogue.
        slot.setHotKey(0);
        // Going through zero first makes CtrlAltH a new value for the slot, which is registered
        // again.
        slot.setHotKey(CtrlAltH);
        QVERIFY(slot.isRegistered());
        QVERIFY(registrationOf(slot) == kCtrlAltH);
    }

    void disabledSlotRegistersNothing() {
        keys::HotKeySlot slot(*m_hotKeys);
        // While disabled the slot stores the value but registers nothing. Enabling registers it,
        // and a second enable adds nothing.
        slot.setEnabled(false);
        slot.setHotKey(24699);
        QVERIFY(m_hotKeys->registrations().isEmpty());
        slot.setEnabled(true);
        QVERIFY(slot.isRegistered());
        slot.setEnabled(true);
        QCOMPARE(m_hotKeys->registrations().size(), 1);
        // Disabling releases the registration but keeps the value.
        slot.setEnabled(false);
        QVERIFY(m_hotKeys->registrations().isEmpty());
        QCOMPARE(int(slot.hotKey()), 24699);
        // Changing the value while disabled registers the new one on enabling.
        slot.setHotKey(CtrlAltJ);
        QVERIFY(m_hotKeys->registrations().isEmpty());
        slot.setEnabled(true);
        QVERIFY(registrationOf(slot) == kCtrlAltJ);
    }

    void pressReportsTheSlotAndItsShortcut() {
        keys::HotKeySlot slot(*m_hotKeys);
        keys::HotKeySlot other(*m_hotKeys);
        // One slot has all three modifiers with key 0x41, and the other checks that only the
        // matching slot reacts.
        slot.setHotKey(0xE041);
        other.setHotKey(CtrlAltJ);
        QSignalSpy spy(&slot, &keys::HotKeySlot::hotKeyPressed);
        QSignalSpy otherSpy(&other, &keys::HotKeySlot::hotKeyPressed);
        QVERIFY(
            m_hotKeys->press(platform::ModAlt | platform::ModControl | platform::ModShift, 0x41));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(otherSpy.count(), 0);
        // The signal carries the slot itself, the key byte, and the value's modifier bits with the
        // key byte cleared, so 0xE041 gives 0x41 and 0xE000.
        QCOMPARE(spy.at(0).at(0).value<keys::HotKeySlot*>(), &slot);
        QCOMPARE(spy.at(0).at(1).value<std::uint8_t>(), std::uint8_t(0x41));
        QCOMPARE(spy.at(0).at(2).value<std::uint16_t>(), std::uint16_t(0xE000));
    }

    void destructionReleasesRegistrationAndId() {
        auto first = std::make_unique<keys::HotKeySlot>(*m_hotKeys);
        auto second = std::make_unique<keys::HotKeySlot>(*m_hotKeys);
        // The fake gives each slot its own id.
        QVERIFY(first->slotId() != second->slotId());
        first->setHotKey(CtrlAltH);
        const int firstId = first->slotId();
        // Destroying the slot must drop its registration and hand its id back to the fake, while
        // the other slot's id stays live.
        first.reset();
        QVERIFY(m_hotKeys->registrations().isEmpty());
        QVERIFY(!m_hotKeys->liveIds().contains(firstId));
        QVERIFY(m_hotKeys->liveIds().contains(second->slotId()));
    }
};

QTEST_GUILESS_MAIN(HotKeySlotTest)
#include "tst_hot_key_slot.moc"
