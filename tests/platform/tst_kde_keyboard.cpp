#include "keys/SendKey.h"
#include "platform/RuntimeError.h"
#include "platform/wayland/KdeDesktop.h"
#include "support/TypedText.h"
#include "support/WestonTerminal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

using namespace quillet;
using platform::KdeKeyboard;
using testing::firstDifference;

class KdeKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesIntoTerminal_data();
    void typesIntoTerminal();
    void longTextArrivesWhole();
    void characterNoKeyTypesIsAnError();
    void heldKeysAreKnown();
    void followsTheCurrentLayout();

private:
    // Waits until the witness has received expectedBytes more bytes, or nothing more for a
    // while; a short wait more shows anything extra.
    QByteArray receive(qsizetype expectedBytes);

    QTemporaryDir m_dir;
    std::unique_ptr<platform::KdeDesktop> m_desktop;
    keys::SendKeyState m_state;
    std::unique_ptr<keys::SendKey> m_sendKey;
    std::unique_ptr<testing::WestonWitness> m_witness;
    qsizetype m_seen = 0;
};

void KdeKeyboardTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-kwin");
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    QString error;
    m_desktop = platform::KdeDesktop::open(&error);
    QVERIFY2(m_desktop, qPrintable(error));
    m_sendKey = std::make_unique<keys::SendKey>(m_desktop->keyboard(), m_state);
    m_witness = std::make_unique<testing::WestonWitness>(QStringLiteral("Keyboard Witness"),
                                                         m_dir.filePath(QStringLiteral("typed")));
    QVERIFY(m_witness->waitUntilFocused(m_desktop->windows()));
}

void KdeKeyboardTest::cleanupTestCase() {
    m_witness.reset();
    m_sendKey.reset();
    m_desktop.reset();
}

QByteArray KdeKeyboardTest::receive(qsizetype expectedBytes) {
    return testing::receiveMore([this] { return m_witness->received(); }, m_seen, expectedBytes);
}

// The session's layout is US with AltGr (scripts/with-kwin): é is AltGr+e, É AltGr+Shift+e,
// € AltGr+5.
void KdeKeyboardTest::typesIntoTerminal_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("perCharacter");

    QTest::newRow("letters in both cases and digits")
        << QStringLiteral("abcXYZ qQ 0189") << QByteArray("abcXYZ qQ 0189") << false;
    QTest::newRow("punctuation needing Shift")
        << QStringLiteral("!\"#$%&*()_+:<>?|~^@{}") << QByteArray("!\"#$%&*()_+:<>?|~^@{}") << true;
    QTest::newRow("Enter and Tab")
        << QStringLiteral("a{ENTER}b{TAB}c") << QByteArray("a\rb\tc") << false;
    QTest::newRow("a script's tab and carriage return")
        << QStringLiteral("a\tb\rc") << QByteArray("a\tb\rc") << true;
    QTest::newRow("Ctrl prefix") << QStringLiteral("^c^A") << QByteArray("\x03\x01") << false;
    QTest::newRow("characters on the AltGr level")
        << QStringLiteral("é€") << QStringLiteral("é€").toUtf8() << true;
    QTest::newRow("AltGr with Shift")
        << QStringLiteral("ÉéE") << QStringLiteral("ÉéE").toUtf8() << true;
    // AltGr goes up with its character: the next plain key types its own character.
    QTest::newRow("plain keys between AltGr ones")
        << QStringLiteral("aéb€c5") << QStringLiteral("aéb€c5").toUtf8() << true;
    QTest::newRow("AltGr characters in a key string")
        << QStringLiteral("x~é") << QStringLiteral("xÉ").toUtf8() << false;
}

void KdeKeyboardTest::typesIntoTerminal() {
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(bool, perCharacter);
    if (perCharacter)
        testing::typeAsScripts(*m_sendKey, keys);
    else
        m_sendKey->send(keys);
    const QByteArray received = receive(expected.size());
    QVERIFY2(received == expected, qPrintable(firstDifference(received, expected)));
}

// Far more key events than the connection's buffer holds, sent as fast as KWin reads them:
// the connection stays up and nothing is lost.
void KdeKeyboardTest::longTextArrivesWhole() {
    QString text;
    for (int i = 0; text.size() < 4000; ++i)
        text += QStringLiteral("Line %1: quick brown fox, é€ {}!\t").arg(i);
    testing::typeAsScripts(*m_sendKey, text);
    const QByteArray expected = text.toUtf8();
    const QByteArray received = receive(expected.size());
    QVERIFY2(received == expected, qPrintable(firstDifference(received, expected)));
}

// Never a character lost without a word: typing stops at it with a message that names it,
// after everything before it, and leaves no key down.
void KdeKeyboardTest::characterNoKeyTypesIsAnError() {
    QString message;
    try {
        testing::typeAsScripts(*m_sendKey, QStringLiteral("ab中cd"));
    } catch (const RuntimeError& error) {
        message = error.text();
    }
    QCOMPARE(message, KdeKeyboard::cannotTypeMessage(U'中'));
    QVERIFY2(message.contains(QStringLiteral("\"中\" (U+4E2D)")), qPrintable(message));
    QCOMPARE(receive(2), QByteArray("ab"));
    QVERIFY(!m_desktop->keyboard().anyKeyDown());
    m_sendKey->send(QStringLiteral("é1"));
    QCOMPARE(receive(3), QStringLiteral("é1").toUtf8());
}

void KdeKeyboardTest::heldKeysAreKnown() {
    KdeKeyboard& keyboard = m_desktop->keyboard();
    keyboard.sendKeyEvent(0xA1, 0, 0); // right Shift
    QVERIFY(keyboard.isKeyDown(platform::vk::Shift));
    QVERIFY(keyboard.isKeyDown(0xA1));
    QVERIFY(!keyboard.isKeyDown(0xA0));
    keyboard.sendKeyEvent('A', 0, 0);
    keyboard.sendKeyEvent('A', 0, platform::KeyEventKeyUp);
    keyboard.sendKeyEvent(0xA1, 0, platform::KeyEventKeyUp);
    QVERIFY(!keyboard.anyKeyDown());
    QCOMPARE(receive(1), QByteArray("A"));
    QCOMPARE(keyboard.keyName('Q'), QStringLiteral("Q"));
    QCOMPARE(keyboard.scanCodeOf('Q'), 16u);
}

namespace {

// Makes layout index of the session's layouts the current one, as the user's layout
// switcher does.
bool setLayout(uint index) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
        QStringLiteral("org.kde.KeyboardLayouts"), QStringLiteral("setLayout"));
    message.setArguments({index});
    const QDBusReply<bool> set = QDBusConnection::sessionBus().call(message);
    return set.isValid() && set.value();
}

} // namespace

// The session has a German layout second (scripts/with-kwin): z and y swap their keys, @ is
// AltGr+q, ß and ä have keys of their own. Keys typed after a switch are the new layout's.
void KdeKeyboardTest::followsTheCurrentLayout() {
    KdeKeyboard& keyboard = m_desktop->keyboard();
    QVERIFY(setLayout(1));
    QTRY_COMPARE(keyboard.layout(), 1u);
    testing::typeAsScripts(*m_sendKey, QStringLiteral("zy@ßä"));
    QCOMPARE(receive(7), QStringLiteral("zy@ßä").toUtf8());
    QCOMPARE(keyboard.keyName('Z'), QStringLiteral("Z"));
    QCOMPARE(keyboard.scanCodeOf('Z'), 21u);
    QVERIFY(setLayout(0));
    QTRY_COMPARE(keyboard.layout(), 0u);
    testing::typeAsScripts(*m_sendKey, QStringLiteral("zy€"));
    QCOMPARE(receive(5), QStringLiteral("zy€").toUtf8());
    QCOMPARE(keyboard.scanCodeOf('Z'), 44u);
}

QTEST_GUILESS_MAIN(KdeKeyboardTest)
#include "tst_kde_keyboard.moc"
