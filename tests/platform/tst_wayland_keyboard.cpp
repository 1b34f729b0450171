#include "keys/SendKey.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "support/TypedText.h"
#include "support/WaylandTestDesk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <memory>

using namespace quillet;
using platform::WaylandKeyboard;
using testing::firstDifference;
using testing::mixedText;

class WaylandKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesIntoFoot_data();
    void typesIntoFoot();
    void longMixedTextArrivesWhole();
    void stoppedWitnessReadsEveryCharacter();
    void nothingLostWhenTextsTakeTurns();
    void nothingLostAfterKeymapChanges();
    void anotherKeyboardsModifiersDoNotMix();
    void keyStateScanCodesAndNames();

private:
    // Types text through the synthesizer the way scripts do (one character a call), or as
    // one key string, and returns what foot received meanwhile.
    QByteArray typeAndReceive(const QString& text, bool perCharacter, qsizetype expectedBytes);
    // Waits until foot has received expectedBytes more bytes, or nothing more for a while;
    // a short wait more shows anything extra.
    QByteArray receive(qsizetype expectedBytes);
    int typeTakingTurns(const QString& first, const QString& second, int calls);

    QTemporaryDir m_dir;
    std::unique_ptr<platform::WaylandConnection> m_connection;
    std::unique_ptr<WaylandKeyboard> m_keyboard;
    keys::SendKeyState m_state;
    std::unique_ptr<keys::SendKey> m_sendKey;
    std::unique_ptr<testing::FootWitness> m_foot;
    qsizetype m_seen = 0;
};

void WaylandKeyboardTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-wayland");
    // The witness writes what it receives as UTF-8.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    QString error;
    m_connection = platform::WaylandConnection::open(&error);
    QVERIFY2(m_connection, qPrintable(error));
    // The keyboard is there before the witness starts, as it is for the programs of a
    // session once Quillet runs.
    m_keyboard = std::make_unique<WaylandKeyboard>(*m_connection);
    m_sendKey = std::make_unique<keys::SendKey>(*m_keyboard, m_state);
    m_foot = std::make_unique<testing::FootWitness>(QStringLiteral("Keyboard Witness"),
                                                    m_dir.filePath(QStringLiteral("typed")));
    QVERIFY(m_foot->waitUntilFocused());
}

void WaylandKeyboardTest::cleanupTestCase() {
    m_foot.reset();
}

QByteArray WaylandKeyboardTest::receive(qsizetype expectedBytes) {
    return testing::receiveMore([this] { return m_foot->received(); }, m_seen, expectedBytes);
}

QByteArray WaylandKeyboardTest::typeAndReceive(const QString& text, bool perCharacter,
                                               qsizetype expectedBytes) {
    if (perCharacter)
        testing::typeAsScripts(*m_sendKey, text);
    else
        m_sendKey->send(text);
    return receive(expectedBytes);
}

void WaylandKeyboardTest::typesIntoFoot_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("perCharacter");

    QTest::newRow("letters in both cases")
        << QStringLiteral("abcXYZ qQ") << QByteArray("abcXYZ qQ") << false;
    QTest::newRow("digits") << QStringLiteral("0123456789") << QByteArray("0123456789") << false;
    QTest::newRow("punctuation needing Shift")
        << QStringLiteral("!\"#$%&*()_+:<>?|~^@{}") << QByteArray("!\"#$%&*()_+:<>?|~^@{}") << true;
    QTest::newRow("a brace alone") << QStringLiteral("{") << QByteArray("{") << false;
    QTest::newRow("Enter and Tab")
        << QStringLiteral("a{ENTER}b{TAB}c") << QByteArray("a\rb\tc") << false;
    QTest::newRow("Ctrl prefix") << QStringLiteral("^c^A") << QByteArray("\x03\x01") << false;
    QTest::newRow("Alt prefix: foot sends Escape first")
        << QStringLiteral("@x") << QByteArray("\x1bx") << false;
    QTest::newRow("Shift prefix on Tab")
        << QStringLiteral("~{TAB}") << QByteArray("\x1b[Z") << false;
    QTest::newRow("special keys") << QStringLiteral("{UP}{LEFT}{F1}{BKSP}{ESC}{DEL}")
                                  << QByteArray("\x1b[A\x1b[D\x1bOP\x7f\x1b\x1b[3~") << false;
    QTest::newRow("editing keys") << QStringLiteral("{HOME}{END}{PGUP}{PGDN}{INSERT}{SPACE}{F12}")
                                  << QByteArray("\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[2~ \x1b[24~")
                                  << false;
    QTest::newRow("Ctrl and Alt together")
        << QStringLiteral("^@{F1}") << QByteArray("\x1b[1;7P") << false;
    // The line feed is Ctrl+Enter, as on X11; foot reports that key with its modifier
    // where xterm sends a line feed.
    QTest::newRow("a script's line break: Ctrl+Enter")
        << QStringLiteral("a\r\nb") << QByteArray("a\r\x1b[27;5;13~b") << true;
    QTest::newRow("modifier names in other cases press the key alone")
        << QStringLiteral("{ctrl}a{MENU}b{shift}c") << QByteArray("abc") << false;
    QTest::newRow("Latin-1 letters")
        << QStringLiteral("éüß") << QStringLiteral("éüß").toUtf8() << false;
    QTest::newRow("characters no key has")
        << QStringLiteral("€✓中") << QStringLiteral("€✓中").toUtf8() << true;
    QTest::newRow("outside the basic plane")
        << QStringLiteral("a😀b") << QStringLiteral("a😀b").toUtf8() << true;
    QTest::newRow("shifted characters no key has")
        << QStringLiteral("~é~ü") << QStringLiteral("ÉÜ").toUtf8() << false;
}

void WaylandKeyboardTest::typesIntoFoot() {
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(bool, perCharacter);
    QCOMPARE(typeAndReceive(keys, perCharacter, expected.size()), expected);
    QVERIFY(!m_keyboard->anyKeyDown());
}

void WaylandKeyboardTest::longMixedTextArrivesWhole() {
    const QString text = mixedText(4000, true);
    const QByteArray expected = text.toUtf8();
    const QByteArray received = typeAndReceive(text, true, expected.size());
    QVERIFY2(received == expected, qPrintable(firstDifference(received, expected)));
}

// A program that stands still while a text is typed reads it all once it goes on: the
// compositor holds the events of a text of this length for it.
void WaylandKeyboardTest::stoppedWitnessReadsEveryCharacter() {
    const QString text = mixedText(600, true);
    const QByteArray expected = text.toUtf8();
    m_foot->stop();
    QTimer::singleShot(2000, this, [this] { m_foot->resume(); });
    const QByteArray received = typeAndReceive(text, true, expected.size());
    QVERIFY2(received == expected, qPrintable(firstDifference(received, expected)));
}

// Types each text as one key string, taking turns, and compares what foot received;
// returns how many times the keymap changed meanwhile.
int WaylandKeyboardTest::typeTakingTurns(const QString& first, const QString& second, int calls) {
    const int changesBefore = m_keyboard->keymapChanges();
    QByteArray expected;
    for (int call = 0; call < calls; ++call) {
        const QString text = (call % 2 == 0 ? first : second) + QStringLiteral("|");
        if (m_sendKey->send(text) != 0)
            return -1;
        expected += text.toUtf8();
    }
    const QByteArray received = receive(expected.size());
    if (received != expected) {
        qWarning("%s", qPrintable(firstDifference(received, expected)));
        return -1;
    }
    return m_keyboard->keymapChanges() - changesBefore;
}

// Texts that need different characters: the keymap grows to hold both, and the texts
// take turns without changing it again.
void WaylandKeyboardTest::nothingLostWhenTextsTakeTurns() {
    const int changes =
        typeTakingTurns(QStringLiteral("héllo € wörld"), QStringLiteral("中文 ✓ naïve 😀"), 200);
    QVERIFY(changes >= 0);
    QVERIFY2(changes <= 2, qPrintable(QString::number(changes)));
}

// Texts that take turns need more character keys than there are: every call binds keys
// anew and types its first character straight after the change of the keymap.
void WaylandKeyboardTest::nothingLostAfterKeymapChanges() {
    const int half = m_keyboard->capacity() / 2 + 5;
    QString first, second;
    for (int i = 0; i < half; ++i) {
        first += QChar(char16_t(0x4E00 + i));
        second += QChar(char16_t(0x5E00 + i));
    }
    constexpr int kCalls = 200;
    const int changes = typeTakingTurns(first, second, kCalls);
    QVERIFY(changes >= 0);
    QVERIFY2(changes >= kCalls - 1, qPrintable(QString::number(changes)));
}

// The compositor applies each keyboard's own modifiers to its keys: Ctrl that the user
// holds on another keyboard does not make "a" Ctrl+A. So the keys held down that count
// are this keyboard's.
void WaylandKeyboardTest::anotherKeyboardsModifiersDoNotMix() {
    using namespace platform;
    WaylandKeyboard users(*m_connection);
    users.sendKeyEvent(vk::Control, 0, 0);
    users.sendKeyEvent(vk::Shift, 0, 0);
    m_connection->roundtrip();
    QVERIFY(users.isKeyDown(vk::Control));
    QVERIFY(!m_keyboard->isKeyDown(vk::Control) && !m_keyboard->anyKeyDown());

    QCOMPARE(typeAndReceive(QStringLiteral("abc"), false, 3), QByteArray("abc"));
    QCOMPARE(typeAndReceive(QStringLiteral("^d"), false, 1), QByteArray("\x04"));
    users.sendKeyEvent(vk::Shift, 0, KeyEventKeyUp);
    users.sendKeyEvent(vk::Control, 0, KeyEventKeyUp);
    QVERIFY(!users.anyKeyDown());
    QCOMPARE(typeAndReceive(QStringLiteral("e"), false, 1), QByteArray("e"));
}

void WaylandKeyboardTest::keyStateScanCodesAndNames() {
    using namespace platform;
    QVERIFY(!m_keyboard->isKeyDown(vk::Shift));
    m_keyboard->sendKeyEvent(0xA1, 0, 0); // the right Shift
    QVERIFY(m_keyboard->isKeyDown(vk::Shift));
    QVERIFY(m_keyboard->isKeyDown(0xA1));
    QVERIFY(!m_keyboard->isKeyDown(0xA0));
    QVERIFY(m_keyboard->anyKeyDown());
    // Held Shift shifts what is typed meanwhile; the release ends it.
    m_keyboard->sendKeyEvent('A', 0, 0);
    m_keyboard->sendKeyEvent('A', 0, KeyEventKeyUp);
    m_keyboard->sendKeyEvent(0xA1, 0, KeyEventKeyUp);
    m_keyboard->sendKeyEvent('A', 0, 0);
    m_keyboard->sendKeyEvent('A', 0, KeyEventKeyUp);
    QCOMPARE(receive(2), QByteArray("Aa"));
    QVERIFY(!m_keyboard->isKeyDown(vk::Shift) && !m_keyboard->anyKeyDown());

    // evdev codes are the scan codes of set 1.
    QCOMPARE(m_keyboard->scanCodeOf('A'), 0x1Eu);
    QCOMPARE(m_keyboard->scanCodeOf(vk::Return), 0x1Cu);
    QCOMPARE(m_keyboard->scanCodeOf(vk::Escape), 0x01u);
    QCOMPARE(m_keyboard->scanCodeOf(vk::None), 0u);

    QCOMPARE(m_keyboard->keyName('Q'), QStringLiteral("Q"));
    QCOMPARE(m_keyboard->keyName(0xBA), QStringLiteral(";"));
    QCOMPARE(m_keyboard->keyName(0x14), QStringLiteral("Caps_Lock"));
    QCOMPARE(m_keyboard->keyName(m_keyboard->keyForCharacter(U'é') & 0xFF), QString());
    QCOMPARE(m_keyboard->keyName(vk::None), QString());
}

QTEST_GUILESS_MAIN(WaylandKeyboardTest)
#include "tst_wayland_keyboard.moc"
