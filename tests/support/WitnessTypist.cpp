/*
 * Types through one SendKey into a witness terminal and reads back what arrived: use() must bind a
 * keyboard before any typing, each typing call ends by reading the new bytes past a cursor kept
 * across calls, and the QtTest helpers compare them with a _data row or a fixed expectation.
 */
#include "support/WitnessTypist.h"

#include "platform/Keyboard.h"
#include "platform/RuntimeError.h"
#include "support/TypedText.h"

#include <QTest>
#include <QTimer>

namespace quillet::testing {

namespace {

// The longest stall of a target that the typing must survive.
constexpr int kStallMs = 2000;

} // namespace

WitnessTypist::WitnessTypist(std::function<QByteArray()> received)
    : m_received(std::move(received)) {}

void WitnessTypist::use(platform::Keyboard& keyboard) {
    // Each call makes a fresh SendKeyState and SendKey, so nothing from an earlier keyboard
    // carries over; the received cursor m_seen is kept.
    m_keyboard = &keyboard;
    m_state = {};
    m_sendKey = std::make_unique<keys::SendKey>(keyboard, m_state);
}

QByteArray WitnessTypist::receive(qsizetype expectedBytes) {
    return receiveMore(m_received, m_seen, expectedBytes);
}

QByteArray WitnessTypist::type(const QString& keys, bool perCharacter, qsizetype expectedBytes,
                               const std::function<void(qsizetype)>& before) {
    if (perCharacter)
        typeAsScripts(*m_sendKey, keys, before);
    else
        m_sendKey->send(keys);
    return receive(expectedBytes);
}

QString WitnessTypist::typeWhole(const QString& text,
                                 const std::function<void(qsizetype)>& before) {
    const QByteArray expected = text.toUtf8();
    const QByteArray received = type(text, true, expected.size(), before);
    // An empty result means every byte matched.
    return received == expected ? QString() : firstDifference(received, expected);
}

QString WitnessTypist::typeWhileStalled(const QString& text, qsizetype stopAt,
                                        std::function<void()> stop, std::function<void()> resume) {
    const auto stall = [&] {
        stop();
        // resume runs after 2 s once the event loop turns, at the latest during the waits in
        // receiveMore.
        QTimer::singleShot(kStallMs, resume);
    };
    // Stopped from the start, it stands still before any key is made for the text too.
    if (stopAt == 0)
        stall();
    return typeWhole(text, [&](qsizetype at) {
        // at != 0 keeps a stop already made at the start from being made a second time.
        if (at == stopAt && at != 0)
            stall();
    });
}

QString WitnessTypist::refusal(const QString& keys, bool perCharacter) {
    try {
        if (perCharacter)
            typeAsScripts(*m_sendKey, keys);
        else
            m_sendKey->send(keys);
    } catch (const RuntimeError& error) {
        // The refusal's text, or an empty string when the keys went out without one.
        return error.text();
    }
    return {};
}

void WitnessTypist::typeRow() {
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(bool, perCharacter);
    // The columns come from addTypedRows; besides the bytes matching, no key may be left held down
    // afterwards.
    const QByteArray received = type(keys, perCharacter, expected.size());
    QVERIFY2(received == expected, qPrintable(firstDifference(received, expected)));
    QVERIFY(!m_keyboard->anyKeyDown());
}

void WitnessTypist::heldRightShiftShifts() {
    using namespace platform;
    QVERIFY(!m_keyboard->isKeyDown(vk::Shift));
    // While 0xA1 is held the keyboard must report Shift down, with 0xA0 still up; 'A' then arrives
    // shifted, and after the release the same key gives "a".
    m_keyboard->sendKeyEvent(0xA1, 0, 0);
    QVERIFY(m_keyboard->isKeyDown(vk::Shift));
    QVERIFY(m_keyboard->isKeyDown(0xA1));
    QVERIFY(!m_keyboard->isKeyDown(0xA0));
    QVERIFY(m_keyboard->anyKeyDown());
    m_keyboard->sendKeyEvent('A', 0, 0);
    m_keyboard->sendKeyEvent('A', 0, KeyEventKeyUp);
    m_keyboard->sendKeyEvent(0xA1, 0, KeyEventKeyUp);
    m_keyboard->sendKeyEvent('A', 0, 0);
    m_keyboard->sendKeyEvent('A', 0, KeyEventKeyUp);
    QCOMPARE(receive(2), QByteArray("Aa"));
    QVERIFY(!m_keyboard->isKeyDown(vk::Shift) && !m_keyboard->anyKeyDown());
}

void checkUsLayoutLookUps(platform::Keyboard& keyboard) {
    using namespace platform;
    // evdev codes (X11 keycodes less 8) are the scan codes of set 1.
    QCOMPARE(keyboard.scanCodeOf('A'), 0x1Eu);
    QCOMPARE(keyboard.scanCodeOf('Q'), 0x10u);
    QCOMPARE(keyboard.scanCodeOf(vk::Return), 0x1Cu);
    QCOMPARE(keyboard.scanCodeOf(vk::Escape), 0x01u);
    // vk::None has neither a scan code nor a name.
    QCOMPARE(keyboard.scanCodeOf(vk::None), 0u);

    QCOMPARE(keyboard.keyName('Q'), QStringLiteral("Q"));
    QCOMPARE(keyboard.keyName(0xBA), QStringLiteral(";"));
    QCOMPARE(keyboard.keyName(0x14), QStringLiteral("Caps_Lock"));
    QCOMPARE(keyboard.keyName(vk::None), QString());
}

} // namespace quillet::testing
